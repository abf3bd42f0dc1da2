// The keyboard of the companion programs: the local console alone, as a
// DOS program's ReadKey and ReadLn had it. No caller, no inactivity limit,
// no hot keys.
#pragma once

#include <cstddef>
#include <string>

#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {

// One key typed at the console, as typed; an extended key (Alt, cursor and
// function keys) comes back as the code 0.
char ReadConsoleKey(Terminal& terminal);

// The same upper-cased (the companions' menus take either case).
char ReadConsoleKeyUpper(Terminal& terminal);

// A yes/no question's answer typed at the console: Y or N in either case,
// every other key passed over; true for Y.
bool AnswerYesOrNoAtConsole(Terminal& terminal);

// A line typed at the console, at most `max_length` characters (a key past
// them beeps), echoed in the text window; Backspace takes the last one
// back. Enter ends it and is not echoed: the cursor stays behind the text.
std::string ReadConsoleLine(FieldEditors& editors, size_t max_length);
// The same for a value saved as a line of a text file: CR, LF and Ctrl-Z
// beep as refused keys (TextLineCharacters).
std::string ReadConsoleTextLine(FieldEditors& editors, size_t max_length);

}  // namespace kav
