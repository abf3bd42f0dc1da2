// The output half of the terminal layer: texts to the caller first, then the
// local screen.
#include "platform/clock.h"
#include "platform/local_console.h"
#include "terminal/ansi.h"
#include "terminal/caller_charset.h"
#include "terminal/terminal.h"

namespace kav {

// Copies plain text through and, from each ESC, skips to the first letter in kFinal and past it:
// ESC[1;37mHi gives Hi. A sequence cut off by the end of the text is dropped.
std::string StripAnsi(std::string_view text) {
  // A new kind of sequence needs its last letter here, or the skip runs on into the text behind
  // it.
  static constexpr std::string_view kFinal = "mHABCDJKsu";
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ESC) {
      result += text[i++];
      continue;
    }
    ++i;  // the ESC
    while (i < text.size() && kFinal.find(text[i]) == std::string_view::npos) ++i;
    if (i < text.size()) ++i;  // the final letter
  }
  return result;
}

// Unlisted rates give 0, which WriteLinePaced takes as no pause.
int PacingDelayMs(uint16_t line_rate) {
  switch (line_rate) {
    case 300:
      return 250;
    case 1200:
    case 1270:
      return 150;
    case 2400:
      return 75;
    case 4800:
      return 50;
    case 9600:
      return 25;
    default:
      return 0;
  }
}

Terminal::Terminal(Platform& platform)
    : platform_(platform),
      link_(platform.serial, platform.clock),
      start_attr_(platform.console.text_attr()),
      local_idle_minutes_(LocalIdleMinutesFrom(platform.environment)) {
  link_.set_charset(CallerCharsetFrom(platform.environment));
  // SendThrough calls back to this object when the line is full; without it the unsent rest would
  // be dropped.
  link_.set_room_wait(this);
}

void Terminal::SetTerminal(uint16_t port, bool ansi, bool no_echo) {
  state_ = TerminalState{port, ansi, no_echo};
}

void Terminal::LocalWrite(std::string_view text) { platform_.console.Write(text); }

void Terminal::LocalWriteLine(std::string_view text) { platform_.console.WriteLine(text); }

// Both sides get the same text, stripped once when `ansi` is false; with port 0 only the local
// screen is written.
void Terminal::WriteBoth(bool ansi, std::string_view text) {
  std::string shown = ansi ? std::string(text) : StripAnsi(text);
  if (state_.port != 0) link_.SendString(shown);
  LocalWrite(shown);
}

void Terminal::WriteLineBoth(bool ansi, std::string_view text) {
  std::string shown = ansi ? std::string(text) : StripAnsi(text);
  if (state_.port != 0) link_.SendLine(shown);
  LocalWriteLine(shown);
}

void Terminal::WriteLinePaced(bool ansi, std::string_view text) {
  WriteLineBoth(ansi, text);
  if (state_.port != 0) {
    int delay = PacingDelayMs(line_rate_);
    if (delay > 0) Pause(delay);
  }
}

// The caller is cleared only with ANSI on, while the local screen is cleared regardless.
void Terminal::ClearBoth() {
  if (state_.ansi && state_.port != 0) {
    link_.SendString(std::string(ansi::kReset) + ansi::kClearScreen);
  }
  platform_.console.ClearScreen();
}

void Terminal::GotoBoth(int column, int row, bool ansi) { WriteBoth(ansi, ansi::At(column, row)); }

void Terminal::LocalPutChar(char c) { platform_.console.Write(std::string_view(&c, 1)); }

// Presents the console first, so that text already written is visible during the wait.
void Terminal::Pause(int milliseconds) {
  platform_.console.Present();
  platform_.clock.Sleep(milliseconds);
}

}  // namespace kav
