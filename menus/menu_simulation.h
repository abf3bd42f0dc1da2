// The simulation of a menu: every line's display text in its colours, the
// display files of its AutoExec lines, then the prompt, as a caller would
// see them.
//
// Menu texts: trailing blanks go; each "^" switches between the highlight
// colour (the prompt record's byte 0, an attribute) and the line's own
// colours, the first "^" to the highlight; a ";" as the last character
// keeps the cursor behind the text (the next text follows on the same
// row) and is not shown. Of the escape sequences in a text or a display
// file only the DOS console's display sequences pass (FilterDisplaySequences).
#pragma once

#include <string>
#include <string_view>

#include "menus/menu_session.h"

namespace kav {

struct MenuText {
  std::string shown;  // the text with its colour sequences
  bool ends_line;
};
MenuText MenuTextOf(std::string_view text, int foreground, int background, int highlight);

// Writes a menu text: the text, the line end (unless it ended in ";"), then
// "ESC[0m".
void WriteMenuText(Terminal& terminal, std::string_view text, int foreground, int background,
                   int highlight);

// A DOS text file line by line (an empty file shows one empty line).
void ShowTextFile(MenuSession& session, const std::string& name);

// Simulates the session's menu file (the caller logs it and checks that
// the file is there) up to its last whole record, then waits for Enter.
void SimulateMenu(MenuSession& session);

}  // namespace kav
