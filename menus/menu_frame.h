// The framed screens of the menu editor (the line editor and the prompt
// editor): a 79-column box with the title in its top edge, labels of the
// form "[A] Display  :" (brackets and name bright blue, the key bright
// white) and the row-24 texts the two screens share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav {

// One piece of a framed row: text starting at `column`.
struct FramePiece {
  int column;
  std::string text;  // with its colours
  int width;         // cells it takes on screen
};

// A label piece: "[", the key, "]" and the name ("[A] Display  :").
FramePiece FrameLabel(int column, char key, std::string_view name);
// Plain bright white text ("*Day Times*", a bracket).
FramePiece FrameText(int column, std::string_view text);

// A row from column 1 to 79: the side bars in `frame_colour`, the pieces at
// their columns, blanks between them.
std::string FrameRow(const std::string& frame_colour, const std::vector<FramePiece>& pieces);
// The top edge with the title; `frame_colour` is the whole colour text put
// before the frame characters ("ESC[0mESC[36m").
std::string FrameTop(const std::string& frame_colour, const std::string& after_title);
std::string FrameBottom(const std::string& frame_colour);
// The rows of a text over two rows (3-4 or 6-7): "[" at column 6, 70
// blanks, "]"; then "[", 65 blanks, "]".
std::string FrameLongTextRow(const std::string& frame_colour, int width);
// The characters of a long text on its first row.
inline constexpr int kFrameLongTextFirstRow = 70;
// A text over two rows from column 7: characters 1-70 on `row`, the rest on
// the next, each part blanked first.
std::string FrameLongText(int row, std::string_view text);

// Where a value of `cells` cells is blanked and drawn anew.
std::string BlankAt(int column, int row, int cells);

}  // namespace kav
