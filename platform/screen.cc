/*
 * Edits the cell grid and reads it back as text. Rows and columns come in counted from 1, so an
 * array index is one less. Only MoveCursor clamps its arguments; the row methods need a row from 1
 * to 25.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kav {

void Screen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void Screen::Clear(uint8_t attr) {
  for (int row = 1; row <= kRows; ++row) ClearRow(row, attr);
}

void Screen::ClearRow(int row, uint8_t attr) {
  for (Cell& cell : cells_[row - 1]) cell = Cell{' ', attr};
}

void Screen::ScrollUp(int first, int last, uint8_t attr) {
  // Index row is the line below, as row 2 has index 1. Going downwards copies each line before it
  // is overwritten.
  for (int row = first; row < last; ++row) cells_[row - 1] = cells_[row];
  ClearRow(last, attr);
}

std::string Screen::RowText(int row) const { return Text(row, 1, kColumns); }

std::string Screen::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    text += static_cast<char>(At(row, c).character);
  return text;
}

std::string Screen::ToUtf8() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out += Cp437ToUtf8(line) + "\n";
  }
  return out;
}

}  // namespace kav
