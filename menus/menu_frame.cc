/*
 * Builds the framed screens as strings; sending them is left to the caller. A piece carries its
 * coloured text and, apart from it, the cells it takes, so rows are padded by cells and not by
 * string length.
 */
#include "menus/menu_frame.h"

#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/ansi.h"
#include "terminal/key_label.h"

namespace kav {
namespace {

constexpr char kVertical[] = "\xB3";
constexpr char kHorizontal[] = "\xC4";

}  // namespace

FramePiece FrameLabel(int column, char key, std::string_view name) {
  std::string text = KeyInBrackets(key, ansi::kBrightBlue) + std::string(name);
  // Colour codes take no cells: "[A]" and the 11 characters of " Display  :" make 14.
  return {column, text, 3 + static_cast<int>(name.size())};
}

FramePiece FrameText(int column, std::string_view text) {
  return {column, ansi::kBrightWhite + std::string(text), static_cast<int>(text.size())};
}

std::string FrameRow(const std::string& frame_colour, const std::vector<FramePiece>& pieces) {
  std::string row = frame_colour + kVertical;
  // Column 1 holds the bar. Pieces must come from left to right, as one that starts too far left
  // gets no blanks and is just appended.
  int column = 2;
  for (const FramePiece& piece : pieces) {
    if (piece.column > column) row += std::string(static_cast<size_t>(piece.column - column), ' ');
    row += piece.text;
    column = piece.column + piece.width;
  }
  if (column < 79) row += std::string(static_cast<size_t>(79 - column), ' ');
  return row + frame_colour + kVertical;
}

std::string FrameTop(const std::string& frame_colour, const std::string& after_title) {
  // 22 cells stand before the title, 36 are the title and 21 follow, 79 in all if after_title adds
  // none.
  return frame_colour + "\xDA" + Repeat(kHorizontal, 19) + "\xB4 " + ansi::kBrightRed +
         "Kavorite Menu Editor - Orvel Dansky " + after_title + "\xC3" + Repeat(kHorizontal, 19) +
         "\xBF";
}

std::string FrameBottom(const std::string& frame_colour) {
  return frame_colour + "\xC0" + Repeat(kHorizontal, 77) + "\xD9";
}

std::string FrameLongTextRow(const std::string& frame_colour, int width) {
  return FrameRow(frame_colour, {FrameText(6, "["), FrameText(7 + width, "]")});
}

std::string FrameLongText(int row, std::string_view text) {
  const std::string first = SafeText(Cut(text, kFrameLongTextFirstRow));
  const std::string rest =
      text.size() > kFrameLongTextFirstRow ? SafeText(text.substr(kFrameLongTextFirstRow)) : "";
  // Both rows are blanked even when the rest is empty, so a shorter text leaves nothing of a
  // longer one.
  return ansi::kBrightWhite + BlankAt(7, row, 70) + first + ansi::kBrightWhite +
         BlankAt(7, row + 1, 65) + rest;
}

std::string BlankAt(int column, int row, int cells) {
  return ansi::At(column, row) + std::string(static_cast<size_t>(cells), ' ') +
         ansi::At(column, row);
}

}  // namespace kav
