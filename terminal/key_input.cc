// The input half of the terminal layer: the key wait of every menu, the
// "Press Enter" pause, the idle watch and the carrier-loss endings.
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/input_waiter.h"
#include "platform/local_console.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "terminal/ansi.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

// How long a wait without a deadline blocks before looking again.
constexpr int kUntimedWaitMs = 60'000;

// The wait's own mark for "no key yet": a key of this code, from either
// side, cannot be told from it and is passed over.
constexpr uint8_t kNoKeyYet = 250;

// Local keys kept from the waits for room; more are dropped, as a full
// keyboard buffer drops them.
constexpr size_t kHeldKeysLimit = 16;

}  // namespace

void Terminal::StartIdleWatch() {
  idle_time_ = TimeString(platform_.clock.Now());
  idle_counter_ = 0;
}

void Terminal::CheckIdle() {
  std::string now = TimeString(platform_.clock.Now());
  if (now != idle_time_) {
    ++idle_counter_;
    idle_time_ = now;
  }
  if (idle_limit_ != 0 && idle_counter_ >= idle_limit_) EndForInactivity();
}

void Terminal::EndForInactivity() {
  ending_ = true;
  WriteLineBoth("");
  WriteLineBoth(std::string(ansi::kClearScreen) + ansi::kBrightRed +
                "Inactivity Timeout - Returning To BBS" + ansi::kReset);
  platform_.console.ClearScreen();
  EndRun("inactivity");
}

bool Terminal::AwaitRoom(SerialPort& line, bool progressed) {
  if (ending_) return false;
  const WallTime now = platform_.clock.Now();
  const std::string minute = TimeString(now);
  if (progressed) {
    stall_time_ = minute;
    stall_changes_ = 0;
  } else if (minute != stall_time_) {
    ++stall_changes_;
    stall_time_ = minute;
  }
  if (stall_changes_ >= kBoardIdleMinuteChanges) EndForInactivity();
  if (!line.Carrier()) EndOnCarrierLoss(CarrierLoss::kEnd);
  while (platform_.keyboard.KeyReady()) {
    const KeyEvent key = platform_.keyboard.ReadKey();
    if (key.extended && key.code == kScanAltH) HangUpAndExit();
    if (held_keys_.size() < kHeldKeysLimit) held_keys_.push_back(key);
  }
  platform_.waiter.WaitForRoom(MillisecondsToNextMinute(now) + 5, line);
  // A line that went meanwhile would take the rest at once, and the program
  // would go on until its next wait.
  if (!line.Carrier()) EndOnCarrierLoss(CarrierLoss::kEnd);
  return true;
}

std::optional<KeyEvent> Terminal::TakeLocalKey() {
  if (!held_keys_.empty()) {
    const KeyEvent key = held_keys_.front();
    held_keys_.pop_front();
    return key;
  }
  if (!platform_.keyboard.KeyReady()) return std::nullopt;
  return platform_.keyboard.ReadKey();
}

void Terminal::Wait(bool timed, bool caller) {
  // A little past the minute, so the clock shows the new one when we look.
  const int timeout = timed ? MillisecondsToNextMinute(platform_.clock.Now()) + 5 : kUntimedWaitMs;
  platform_.console.Present();
  platform_.waiter.WaitForInput(timeout, caller && state_.port != 0 ? link_.open_port() : nullptr);
}

InputPolicy Terminal::MenuKeyPolicy() const {
  const bool door = state_.port != 0;
  return InputPolicy{.idle_watch = true,
                     .keys_reset_idle = true,
                     .carrier = door ? CarrierLoss::kEnd : CarrierLoss::kNotWatched,
                     .take_caller = door,
                     .hot_keys = true};
}

InputPolicy Terminal::FieldKeyPolicy() const {
  const bool door = state_.port != 0;
  return InputPolicy{.idle_watch = true,
                     .keys_reset_idle = true,
                     .carrier = door ? CarrierLoss::kEndAfterLineEnd : CarrierLoss::kNotWatched,
                     .take_caller = door,
                     .hot_keys = false};
}

InputPass Terminal::NextInput(const InputPolicy& policy) {
  const uint16_t port = state_.port;
  const bool caller = policy.take_caller && port != 0;
  for (;;) {
    if (policy.idle_watch) CheckIdle();
    if (policy.carrier != CarrierLoss::kNotWatched && port != 0 && !link_.Carrier()) {
      EndOnCarrierLoss(policy.carrier);
    }
    InputPass pass;
    pass.local = TakeLocalKey();
    if (pass.local) {
      if (policy.keys_reset_idle) ResetIdle();
      if (pass.local->extended && policy.hot_keys) HandleExtendedKey(pass.local->code);
      if (pass.local->extended && pass.local->code == kScanAltH && caller) HangUpAndExit();
    }
    if (caller && link_.CharReady()) {
      if (policy.keys_reset_idle) ResetIdle();
      pass.caller = link_.ReadChar();
    }
    if (pass.local || pass.caller) return pass;
    Wait(policy.idle_watch, caller);
  }
}

bool Terminal::TakeRedrawMarker() { return platform_.files.EraseIfExists(kRedrawMarkerName); }

void Terminal::CreateRedrawMarker() { platform_.files.CreateIfMissing(kRedrawMarkerName); }

void Terminal::EndOnCarrierLoss(CarrierLoss how) {
  ending_ = true;
  LocalConsole& console = platform_.console;
  switch (how) {
    case CarrierLoss::kNotWatched:
    case CarrierLoss::kEnd:
    case CarrierLoss::kEndAfterLineEnd:
      // kNotWatched never reaches here: NextInput looks only when watched.
      if (how == CarrierLoss::kEndAfterLineEnd) console.DirectWrite("\r\n");
      console.DirectWrite("Carrier Lost!\r\n");
      Pause(2000);
      console.ClearScreen();
      break;
    case CarrierLoss::kEndAfterOneSecond:
      console.DirectWrite("\r\nCarrier Lost ...");
      Pause(1000);
      break;
    case CarrierLoss::kEndChat:
      console.DirectWrite("\r\nCarrier Lost ...");
      Pause(2000);
      console.GotoXY(1, 25);
      console.SetTextBackground(kBlack);
      console.ClearScreen();
      break;
  }
  EndRun("carrier lost");
}

void Terminal::HandleExtendedKey(uint8_t scan_code) {
  switch (scan_code) {
    case kScanAltC:
      SysopChat();
      break;
    case kScanAltH:
      HangUpAndExit();
    case kScanAltJ:
      SysopShell();
      break;
    default:
      break;
  }
}

char Terminal::WaitKey() {
  DiscardTypeAhead();
  uint8_t key = kNoKeyYet;
  while (key == kNoKeyYet) {
    const InputPass pass = NextInput(MenuKeyPolicy());
    // A hot key has been carried out and counts as a blank; a character from
    // the caller taken in the same pass replaces the local key.
    key = ' ';
    if (pass.local && !pass.local->extended) key = pass.local->code;
    if (pass.caller) key = *pass.caller;
  }
  const char result = UpperString(std::string(1, static_cast<char>(key)))[0];
  if (result != 12 && result != 1 && result != kKeyEscape && !state_.no_echo) {
    WriteBoth(std::string(ansi::kBrightWhite) + ansi::At(8, 24) + result);
  }
  return result;
}

void Terminal::PressEnter() {
  WriteLineBoth("");
  WriteBoth(std::string(ansi::kBrightWhite) + "Press Enter To Continue ...");
  const uint16_t port = state_.port;
  if (port == 0) {
    // A line read at the console: what is typed is echoed and dropped, and
    // Backspace goes back over the typed text only, never into the prompt.
    size_t typed = 0;
    for (;;) {
      const KeyEvent event = *NextInput(LocalOnlyPolicy()).local;
      if (event.extended) continue;
      if (event.code == kKeyEnter) {
        platform_.console.Write("\r\n");
        return;
      }
      if (event.code == kKeyBackspace) {
        if (typed == 0) continue;
        --typed;
        platform_.console.Write("\b \b");
      } else if (event.code >= 32) {
        ++typed;
        LocalPutChar(static_cast<char>(event.code));
      }
    }
  }
  const InputPolicy policy{.idle_watch = false,
                           .keys_reset_idle = true,
                           .carrier = CarrierLoss::kEndAfterOneSecond,
                           .take_caller = true,
                           .hot_keys = false};
  bool entered = false;
  while (!entered) {
    const InputPass pass = NextInput(policy);
    if (pass.local && !pass.local->extended) {
      link_.SendChar(static_cast<char>(pass.local->code));
      entered = pass.local->code == kKeyEnter;
    }
    if (pass.caller) {
      const char c = static_cast<char>(*pass.caller);
      // An Escape from the line would start a sequence on the sysop's screen:
      // a caller's arrow key would move its cursor, a clear would wipe it.
      if (c != kKeyEscape) LocalPutChar(c);
      entered = entered || c == kKeyEnter;
    }
  }
  WriteLineBoth("");
}

}  // namespace kav
