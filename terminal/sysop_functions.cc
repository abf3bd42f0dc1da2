// The sysop's three hot keys: chat with the caller, shell to the operating
// system, hang up.
#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/system_services.h"
#include "terminal/ansi.h"
#include "terminal/terminal.h"

namespace kav {

void Terminal::SysopChat() {
  ClearBoth();
  CreateRedrawMarker();
  WriteLineBoth("");
  WriteLineBoth(std::string(ansi::kReset) + ansi::kBrightWhite + "Sysop Has Broken Into Chat!");
  LocalWriteLine(std::string(ansi::kBrightWhite) + "SYSOP! Press Escape To Terminate Chat Mode!!");
  if (state_.port == 0 || !link_.Carrier()) {
    platform_.console.DirectWrite("\r\n");
    LocalWriteLine(std::string(ansi::kBrightWhite) + "No User On-Line!!");
    Pause(1000);
    return;
  }
  auto echo = [this](const char* colour, char c) {
    WriteBoth(colour + std::string(1, c) + ansi::kReset);
    if (c == kKeyEnter) WriteLineBoth("");
    if (c == kKeyBackspace) WriteBoth(std::string(" ") + '\b');
  };
  // No idle watch: a chat lasts as long as the sysop wants.
  const InputPolicy policy{.idle_watch = false,
                           .keys_reset_idle = false,
                           .carrier = CarrierLoss::kEndChat,
                           .take_caller = true,
                           .hot_keys = false};
  for (;;) {
    const InputPass pass = NextInput(policy);
    bool escape = false;
    if (pass.local && !pass.local->extended) {
      escape = pass.local->code == kKeyEscape;
      if (!escape) echo(ansi::kBrightCyan, static_cast<char>(pass.local->code));
    }
    // The caller cannot end the chat, and an Escape would only garble both screens.
    if (pass.caller && *pass.caller != kKeyEscape) {
      echo(ansi::kBrightWhite, static_cast<char>(*pass.caller));
    }
    if (escape) {
      WriteLineBoth("");
      WriteLineBoth(std::string(ansi::kBrightWhite) + "Sysop Chat Mode Ended ..." + ansi::kReset);
      Pause(2000);
      return;
    }
  }
}

void Terminal::SysopShell() {
  CreateRedrawMarker();
  WriteLineBoth("");
  WriteLineBoth("");
  WriteBoth(std::string(ansi::kReset) + ansi::kBrightWhite +
            "Sysop has shelled to DOS ... Please wait ...");
  // Cleared after the message went to both sides: the caller keeps reading it while the shell
  // starts on an empty local screen.
  platform_.console.ClearScreen();
  platform_.console.Present();
  platform_.shell.RunInteractive();
  WriteLineBoth("");
  WriteBoth(std::string(ansi::kReset) + ansi::kBrightWhite + "Thanks for waiting ..." +
            ansi::kReset);
  Pause(1000);
}

void Terminal::HangUpAndExit() {
  // At once: what the caller has not taken yet is dropped, and nothing
  // sent from here on waits for room.
  ending_ = true;
  if (state_.port != 0) {
    link_.PurgeOutput();
    link_.HangUp();
  }
  platform_.console.ClearScreen();
  EndRun("hang-up");
}

}  // namespace kav
