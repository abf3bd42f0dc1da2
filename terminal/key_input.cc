// The input half of the terminal layer: the key wait of every menu, the
// "Press Enter" pause, the idle watch and the carrier-loss endings.
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/input_waiter.h"
#include "platform/local_console.h"
#include "terminal/terminal.h"
#include "platform/text.h"

namespace kav {
namespace {

// No key yet; a caller's character of this value cannot be told from it.
constexpr int kNoKey = 250;
// How long a wait without a deadline blocks before looking again.
constexpr int kUntimedWaitMs = 60'000;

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
  if (idle_counter_ >= 2) {
    WriteLineBoth("");
    WriteLineBoth("\x1B[2J\x1B[31;1mInactivity Timeout - Returning To BBS\x1B[0m");
    EraseUnlockedMarker();
    platform_.console.ClearScreen();
    EndProgram(0);
  }
}

void Terminal::WaitForInput() {
  // A little past the minute, so the clock shows the new one when we look.
  int timeout = MillisecondsToNextMinute(platform_.clock.Now()) + 5;
  platform_.console.Present();
  platform_.waiter.WaitForInput(timeout, state_.port != 0 ? link_.open_port() : nullptr);
}

void Terminal::WaitForInputUntimed() {
  platform_.console.Present();
  platform_.waiter.WaitForInput(kUntimedWaitMs, state_.port != 0 ? link_.open_port() : nullptr);
}

void Terminal::EraseUnlockedMarker() { platform_.files.EraseIfExists(kUnlockedMarkerName); }

bool Terminal::TakeRedrawMarker() { return platform_.files.EraseIfExists(kRedrawMarkerName); }

void Terminal::CreateRedrawMarker() { platform_.files.CreateEmpty(kRedrawMarkerName); }

void Terminal::EndOnCarrierLoss(bool line_end_first) {
  if (line_end_first) platform_.console.DirectWrite("\r\n");
  platform_.console.DirectWrite("Carrier Lost!\r\n");
  Pause(2000);
  platform_.console.ClearScreen();
  EraseUnlockedMarker();
  EndProgram(0);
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
  const uint16_t port = state_.port;
  DiscardTypeAhead(port);
  int key = kNoKey;
  while (key == kNoKey) {
    CheckIdle();
    bool took_any = false;
    if (port != 0 && !link_.LinkCarrier(port)) EndOnCarrierLoss(false);
    if (LocalKeyReady()) {
      took_any = true;
      ResetIdle();
      KeyEvent event = ReadLocalKey();
      if (event.extended) {
        HandleExtendedKey(event.code);
        key = ' ';
      } else {
        key = event.code;
      }
    }
    if (port != 0 && link_.LinkCharReady(port)) {
      took_any = true;
      ResetIdle();
      key = link_.LinkReadChar(port);
    }
    if (!took_any) WaitForInput();
  }
  char result = UpperString(std::string(1, static_cast<char>(key)))[0];
  if (result != 12 && result != 1 && result != kKeyEscape && !state_.no_echo) {
    WriteBoth(std::string("\x1B[37;1m\x1B[24;8H") + result);
  }
  return result;
}

void Terminal::PressEnter() {
  WriteLineBoth("");
  WriteBoth("\x1B[37;1mPress Enter To Continue ...");
  const uint16_t port = state_.port;
  if (port == 0) {
    // A line read at the console: what is typed is echoed and dropped.
    for (;;) {
      if (!LocalKeyReady()) {
        WaitForInputUntimed();
        continue;
      }
      KeyEvent event = ReadLocalKey();
      if (event.extended) continue;
      if (event.code == kKeyEnter) {
        platform_.console.Write("\r\n");
        return;
      }
      if (event.code == kKeyBackspace) {
        platform_.console.Write("\b \b");
      } else if (event.code >= 32) {
        LocalPutChar(static_cast<char>(event.code));
      }
    }
  }
  bool entered = false;
  while (!entered) {
    if (!link_.LinkCarrier(port)) {
      platform_.console.DirectWrite("\r\nCarrier Lost ...");
      Pause(1000);
      EraseUnlockedMarker();
      EndProgram(0);
    }
    bool took_any = false;
    if (LocalKeyReady()) {
      took_any = true;
      ResetIdle();
      KeyEvent event = ReadLocalKey();
      if (!event.extended) {
        link_.LinkSendChar(port, static_cast<char>(event.code));
        entered = event.code == kKeyEnter;
      }
    }
    if (link_.LinkCharReady(port)) {
      took_any = true;
      ResetIdle();
      char c = static_cast<char>(link_.LinkReadChar(port));
      LocalPutChar(c);
      entered = entered || c == kKeyEnter;
    }
    if (!took_any && !entered) WaitForInputUntimed();
  }
  WriteLineBoth("");
}

}  // namespace kav
