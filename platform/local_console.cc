/*
 * Turns two kinds of output into changes of one screen model. Write() runs bytes through a small
 * parser that hands finished escape sequences to RunSequence() and other bytes to Control();
 * DirectWrite() goes straight to Control() with the window's attribute. Control() acts on control
 * codes and leaves the rest to PutGlyph() and LineFeed(), which wrap and scroll. Calls that alter
 * the screen end in Changed(), which marks it dirty and may draw through Present().
 */
#include "platform/local_console.h"

#include <algorithm>
#include <vector>

namespace kav {
namespace {

// SGR colour numbers count black, red, green, yellow, blue, magenta, cyan,
// white; the PC's attribute counts black, blue, green, cyan, red, ...
constexpr uint8_t kAnsiToDos[8] = {kBlack, kRed,     kGreen, kBrown,
                                   kBlue,  kMagenta, kCyan,  kLightGrey};

// Gives at least one entry, so RunSequence() may read n[0] unchecked: "" becomes {-1} and ";9"
// becomes {-1, 9}. The marks = and ? are skipped.
std::vector<int> SplitNumbers(const std::string& parameters) {
  std::vector<int> numbers;
  int value = -1;  // -1: the parameter was left out
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // Capped after each digit, so a long run of digits cannot overflow the int: the largest
      // value in between is 99999.
      value = std::min(value, 9999);
    } else if (c == ';') {
      numbers.push_back(value);
      value = -1;
    }
  }
  numbers.push_back(value);
  return numbers;
}

// A left-out number (-1) and a written 0 both take the fallback, so ESC[A and ESC[0A move up one
// row.
int Or(int value, int fallback) { return value <= 0 ? fallback : value; }

}  // namespace

// The renderer is borrowed, not owned: it must outlive the console or be replaced through
// set_renderer().
LocalConsole::LocalConsole(ScreenRenderer* renderer, std::function<int64_t()> monotonic_ms)
    : renderer_(renderer), monotonic_ms_(std::move(monotonic_ms)) {}

uint8_t LocalConsole::ansi_attr() const {
  // Bold is kept apart from the colour and joined in only here, so 31;1 and 1;31 both give light
  // red.
  uint8_t foreground = static_cast<uint8_t>(ansi_foreground_ | (ansi_bold_ ? 8 : 0));
  return MakeAttr(foreground, ansi_background_, ansi_blink_);
}

// The parser state is kept in members, so a sequence may be split over several calls.
void LocalConsole::Write(std::string_view text) {
  for (unsigned char byte : text) {
    switch (parse_) {
      case Parse::kText:
        if (byte == 27) {
          parse_ = Parse::kEscape;
        } else {
          Control(byte, ansi_attr());
        }
        break;
      case Parse::kEscape:
        if (byte == '[') {
          parse_ = Parse::kParameters;
          parameters_.clear();
        } else {
          // Not a sequence the driver knows: the ESC is dropped and the byte shown.
          parse_ = Parse::kText;
          Control(byte, ansi_attr());
        }
        break;
      case Parse::kParameters:
        if ((byte >= '0' && byte <= '9') || byte == ';' || byte == '=' || byte == '?') {
          // Characters past 64 are dropped, but the state stays, so the final byte still ends the
          // sequence and the excess never shows on the screen.
          if (parameters_.size() < 64) parameters_ += static_cast<char>(byte);
        } else {
          parse_ = Parse::kText;
          RunSequence(static_cast<char>(byte));
        }
        break;
    }
  }
  // Once per call and not per byte, so a single Write() draws at most once.
  Changed();
}

void LocalConsole::RunSequence(char final_byte) {
  std::vector<int> n = SplitNumbers(parameters_);
  int row = screen_.cursor_row();
  int column = screen_.cursor_column();
  switch (final_byte) {
    case 'H':
    case 'f':
      // Row comes first. ESC[;9H gives {-1, 9}, which is row 1, column 9.
      screen_.MoveCursor(Or(n[0], 1), n.size() > 1 ? Or(n[1], 1) : 1);
      break;
    case 'A':
      screen_.MoveCursor(row - Or(n[0], 1), column);
      break;
    case 'B':
      screen_.MoveCursor(row + Or(n[0], 1), column);
      break;
    case 'C':
      screen_.MoveCursor(row, column + Or(n[0], 1));
      break;
    case 'D':
      screen_.MoveCursor(row, column - Or(n[0], 1));
      break;
    case 'J':
      // The parameter is not looked at: any sequence ending in J clears the whole screen.
      screen_.Clear(ansi_attr());
      screen_.MoveCursor(1, 1);
      break;
    case 'K':
      // Includes the cursor's own cell and writes the cells directly, so the cursor stays where it
      // is.
      for (int c = column; c <= Screen::kColumns; ++c) screen_.At(row, c) = Cell{' ', ansi_attr()};
      break;
    case 's':
      saved_row_ = row;
      saved_column_ = column;
      break;
    case 'u':
      screen_.MoveCursor(saved_row_, saved_column_);
      break;
    case 'm':
      // Applied from left to right: in 1;44;0;32 the 0 undoes bold and blue, and plain green
      // remains.
      for (int value : n) {
        if (value <= 0) {
          ansi_foreground_ = kLightGrey;
          ansi_background_ = kBlack;
          ansi_bold_ = false;
          ansi_blink_ = false;
        } else if (value == 1) {
          ansi_bold_ = true;
        } else if (value == 5) {
          ansi_blink_ = true;
        } else if (value >= 30 && value <= 37) {
          ansi_foreground_ = kAnsiToDos[value - 30];
        } else if (value >= 40 && value <= 47) {
          ansi_background_ = kAnsiToDos[value - 40];
        }
      }
      break;
    default:
      break;  // unknown sequences are swallowed
  }
}

void LocalConsole::Control(uint8_t byte, uint8_t attr) {
  switch (byte) {
    case '\r':
      screen_.MoveCursor(screen_.cursor_row(), 1);
      break;
    case '\n':
      LineFeed(attr);
      break;
    case 8:
      // Moves without erasing; the next glyph overwrites the cell.
      screen_.MoveCursor(screen_.cursor_row(), screen_.cursor_column() - 1);
      break;
    case 7:
      Beep();
      break;
    case '\t': {
      // Tab stops are columns 1, 9, 17 and so on: from column 2, (1 / 8 + 1) * 8 + 1 is 9. From
      // column 73 on, the result is 81, past the edge.
      int next = ((screen_.cursor_column() - 1) / 8 + 1) * 8 + 1;
      // Stops at column 80, because the glyph written there wraps to column 1 and the loop would
      // never reach 81. The line after it fills that last cell and wraps once.
      while (screen_.cursor_column() < next && screen_.cursor_column() < Screen::kColumns)
        PutGlyph(' ', attr);
      if (next > Screen::kColumns) PutGlyph(' ', attr);
      break;
    }
    default:
      PutGlyph(byte, attr);
      break;
  }
}

void LocalConsole::PutGlyph(uint8_t byte, uint8_t attr) {
  int row = screen_.cursor_row();
  int column = screen_.cursor_column();
  screen_.At(row, column) = Cell{byte, attr};
  if (column < Screen::kColumns) {
    screen_.MoveCursor(row, column + 1);
  } else {
    // Wraps at once, not when the next glyph comes, so a glyph in row 25, column 80 scrolls the
    // screen.
    screen_.MoveCursor(row, 1);
    LineFeed(attr);
  }
}

void LocalConsole::LineFeed(uint8_t attr) {
  if (screen_.cursor_row() < Screen::kRows) {
    screen_.MoveCursor(screen_.cursor_row() + 1, screen_.cursor_column());
  } else {
    // The new bottom row takes the background of the text that scrolled it.
    screen_.ScrollUp(1, Screen::kRows, MakeAttr(kLightGrey, Background(attr)));
  }
}

void LocalConsole::DirectWrite(std::string_view text) {
  // Leaves the driver's parser alone, so a sequence half read by Write() can still be finished by
  // a later Write().
  for (unsigned char byte : text) Control(byte, window_attr_);
  Changed();
}

void LocalConsole::SetTextColour(uint8_t foreground) {
  // Any colour from 16 up blinks, so White + Blink (128 + 15) does too.
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x70) | (foreground & 0x0F) |
                                      (foreground > 0x0F ? 0x80 : 0));
}

void LocalConsole::SetTextBackground(uint8_t background) {
  // Mask 0x8F keeps blink and foreground.
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x8F) | ((background & 0x07) << 4));
}

void LocalConsole::GotoXY(int column, int row) {
  // The column comes first here, but MoveCursor() takes the row first.
  screen_.MoveCursor(row, column);
  Changed();
}

void LocalConsole::ClearScreen() {
  screen_.Clear(window_attr_);
  screen_.MoveCursor(1, 1);
  Changed();
}

void LocalConsole::DeleteLine() {
  screen_.ScrollUp(screen_.cursor_row(), Screen::kRows, window_attr_);
  Changed();
}

void LocalConsole::Beep() {
  ++beeps_;
  if (renderer_ != nullptr) renderer_->Beep();
}

void LocalConsole::Changed() {
  dirty_ = true;
  // Without a clock nothing is drawn from here; the owner has to call Present().
  if (renderer_ == nullptr || !monotonic_ms_) return;
  int64_t now = monotonic_ms_();
  if (now - last_draw_ms_ >= 16) Present();
}

void LocalConsole::Present() {
  if (!dirty_ || renderer_ == nullptr) return;
  renderer_->Draw(screen_);
  dirty_ = false;
  // The clock is read again after drawing, so the 16 ms count from the end of a slow draw.
  if (monotonic_ms_) last_draw_ms_ = monotonic_ms_();
}

}  // namespace kav
