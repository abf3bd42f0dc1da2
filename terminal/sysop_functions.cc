// The sysop's three hot keys: chat with the caller, shell to the operating
// system, hang up.
#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/system_services.h"
#include "terminal/terminal.h"

namespace kav {

void Terminal::SysopChat() {
  const uint16_t port = state_.port;
  ClearBoth();
  CreateRedrawMarker();
  WriteLineBoth("");
  WriteLineBoth("\x1B[0m\x1B[37;1mSysop Has Broken Into Chat!");
  LocalWriteLine("\x1B[37;1mSYSOP! Press Escape To Terminate Chat Mode!!");
  if (!link_.LinkCarrier(port)) {
    platform_.console.DirectWrite("\r\n");
    LocalWriteLine("\x1B[37;1mNo User On-Line!!");
    Pause(1000);
    return;
  }
  auto echo = [this](const char* colour, char c) {
    WriteBoth(std::string(colour) + c + "\x1B[0m");
    if (c == kKeyEnter) WriteLineBoth("");
    if (c == kKeyBackspace) WriteBoth(std::string(" ") + '\b');
  };
  while (link_.LinkCarrier(port)) {
    bool took_any = false;
    bool escape = false;
    if (LocalKeyReady()) {
      took_any = true;
      KeyEvent event = ReadLocalKey();
      if (!event.extended) {
        escape = event.code == kKeyEscape;
        if (!escape) echo("\x1B[36;1m", static_cast<char>(event.code));
      }
    }
    if (link_.LinkCharReady(port)) {
      took_any = true;
      char c = static_cast<char>(link_.LinkReadChar(port));
      // The caller cannot end the chat, and an Escape would only garble both screens.
      if (c != kKeyEscape) echo("\x1B[37;1m", c);
    }
    if (escape) {
      WriteLineBoth("");
      WriteLineBoth("\x1B[37;1mSysop Chat Mode Ended ...\x1B[0m");
      Pause(2000);
      return;
    }
    if (!took_any) WaitForInputUntimed();
  }
  platform_.console.DirectWrite("\r\nCarrier Lost ...");
  Pause(2000);
  platform_.console.GotoXY(1, 25);
  platform_.console.SetTextBackground(kBlack);
  platform_.console.ClearScreen();
  EraseUnlockedMarker();
  EndProgram(0);
}

void Terminal::SysopShell() {
  CreateRedrawMarker();
  WriteLineBoth("");
  WriteLineBoth("");
  WriteBoth("\x1B[0m\x1B[37;1mSysop has shelled to DOS ... Please wait ...");
  platform_.console.ClearScreen();
  platform_.console.Present();
  platform_.shell.RunInteractive();
  WriteLineBoth("");
  WriteBoth("\x1B[0m\x1B[37;1mThanks for waiting ...\x1B[0m");
  Pause(1000);
}

void Terminal::HangUpAndExit() {
  link_.LinkHangUp(state_.port);
  platform_.console.ClearScreen();
  EraseUnlockedMarker();
  EndProgram(0);
}

}  // namespace kav
