// accedit: the sysop's console program for the access templates of
// ACCESS.KAV (in the working directory). Local console only: plain text in
// the text window, no ANSI, no serial link.
//
// A missing file is created first, holding 101 empty templates (7777
// bytes). The program edits one record at a time in an edit buffer, shown
// after every key on a cleared screen: A the name (up to 70 characters), B
// the security level (0 to 32767; anything else sets 0), C to F the flag
// groups A to D (asked again until exactly eight characters of "X" and "-"
// are typed). "<" and ">" write the buffer to its record and step to the
// previous or next one (never below 0 or above 100); Escape writes it and
// ends. There is no way to leave a record without writing it.
//
// A file that does not hold a record whole (short, or ending in a partial
// record) shows that record empty; leaving it writes the record at its
// place and nothing more.
#pragma once

#include <string>

namespace kav {

struct Platform;

// The whole run; the exit code (0, or the error number after a run-time
// error report, which is also shown on the console and left in `report`).
int RunAccedit(Platform& platform, std::string* report = nullptr);

}  // namespace kav
