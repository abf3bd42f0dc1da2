// The text file viewer: any DOS text file by name, twenty lines a page,
// with a prompt between pages that offers search, skip, goto, a choice of
// text colour, a non-stop mode and a help screen. The caller, in door mode,
// sees what the sysop sees.
//
// Data model (one file at a time, nothing kept from one file to the next):
// the file open for reading and a streaming reader over it; the total of
// its lines, counted when it is opened; the current line (lines read from
// the top, the "Lines Read" figure); the page countdown; the non-stop
// flag; the text colour written in front of every line; the search text;
// and, for the whole visit, whether some file was shown to its end (which
// ends the unlocked state of the locked users on leaving). Counts are
// 64-bit, so a file of any length counts, pages and goes to any line.
#pragma once

#include "terminal/program_context.h"

namespace kav {

// Returns when the sysop gives an empty file name.
void TextFileViewer(ProgramContext& context);

}  // namespace kav
