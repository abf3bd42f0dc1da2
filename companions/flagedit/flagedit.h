// flagedit: the sysop's console program for the descriptions of the 32
// user flags in FLAGSTAT.KAV (in the working directory). Local console
// only: plain text in the text window, no ANSI, no serial link.
//
// A missing file is created first with 32 empty lines. The descriptions
// are read once (a shorter file gives empty ones for the rest, lines after
// the 32nd are not read) and edited in memory: the main screen picks a
// group A to D, the group screen a flag 1 to 8, whose new description
// replaces the old one (an empty line empties it). Nothing is written
// until Q on the main screen asks "Save? (Y/N)": Y rewrites the file with
// exactly 32 lines, N leaves it as it was.
#pragma once

#include <string>

namespace kav {

struct Platform;

// The whole run; the exit code (0, or the error number after a run-time
// error report, which is also shown on the console and left in `report`).
int RunFlagedit(Platform& platform, std::string* report = nullptr);

}  // namespace kav
