// The one place where a line read from a viewed file goes to both screens.
//
// What a file holds is whatever its owner put there (escape sequences,
// control codes, binary). Each line goes out through the display filter
// (terminal/display_filter.h): a file may colour and place its text as
// the DOS console does, but no sequence of it can drive the caller's
// terminal, and none is left half sent.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal/terminal.h"

namespace kav {

// A stretch of the line set off by two colour sequences: `before` right
// in front of it, `after` right behind it.
struct Highlight {
  size_t at = 0;
  size_t length = 0;
  std::string_view before;
  std::string_view after;
};

// Writes `colour` (a sequence of the viewer's own) followed by `line`, as
// one line on both sides.
void WriteFileLine(Terminal& terminal, std::string_view colour, std::string_view line);

// The same with a highlight put into the line. The line with the two
// sequences in it keeps to the 255 characters of a text; a sequence that
// would be cut there is left out whole, so no half sequence is sent.
void WriteFileLine(Terminal& terminal, std::string_view colour, std::string_view line,
                   const Highlight& highlight);

}  // namespace kav
