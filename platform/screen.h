// The local screen as a value: 80 x 25 character cells, each a code page 437
// byte with a DOS text attribute, and the cursor.
//
// Attribute byte as the PC's text mode kept it: bits 0-3 the foreground
// (DOS colour numbers, 8-15 the bright ones), bits 4-6 the background,
// bit 7 blink. Rows and columns are counted from 1, as the screens address them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kav {

// DOS colour numbers.
enum DosColour : uint8_t {
  kBlack = 0,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

inline constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background, bool blink = false) {
  return static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                              (blink ? 0x80 : 0));
}
inline constexpr uint8_t Foreground(uint8_t attr) { return attr & 0x0F; }
inline constexpr uint8_t Background(uint8_t attr) { return (attr >> 4) & 0x07; }
inline constexpr bool Blinks(uint8_t attr) { return (attr & 0x80) != 0; }

inline constexpr uint8_t kDefaultAttr = MakeAttr(kLightGrey, kBlack);

struct Cell {
  uint8_t character = ' ';
  uint8_t attr = kDefaultAttr;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen() { Clear(kDefaultAttr); }

  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  Cell& At(int row, int column) { return cells_[row - 1][column - 1]; }

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Clamps to the screen.
  void MoveCursor(int row, int column);

  // Every cell blank in `attr`; the cursor stays where it is.
  void Clear(uint8_t attr);
  void ClearRow(int row, uint8_t attr);
  // Rows first..last move up one; `last` becomes blank in `attr`.
  void ScrollUp(int first, int last, uint8_t attr);

  // The characters of a row (CP437 bytes), all 80 or `length` from `column`.
  std::string RowText(int row) const;
  std::string Text(int row, int column, int length) const;
  // The whole screen as 25 lines of text without trailing blanks, each
  // ended by "\n", in UTF-8: handy for golden-screen comparisons.
  std::string ToUtf8() const;

  bool operator==(const Screen&) const = default;

 private:
  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
};

}  // namespace kav
