// The main of a program made for the shell and for scripts rather than for
// the 80x25 screen: it never takes the terminal over, so its standard input,
// output and error stay the shell's (a pipe, a file, the sysop's terminal).
#pragma once

#include "platform/program_runner.h"

namespace kav {

// As HostMain (--help and --version answered first, a run-time error report
// with its note on standard error in its visible form, an unforeseen ending
// exit code 255), with the host platform headless: the program writes to
// standard output and reads standard input itself.
int CommandLineHostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run);

}  // namespace kav
