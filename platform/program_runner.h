// The one way every program of the system runs: its body runs on a
// platform, and every ending of it, from any depth, comes back here.
//
// RunProgram is the in-process half (what the tests call): it catches the
// ending, reports a run-time error on the local screen, lets the screen
// catch up and returns the exit code. HostMain is the half of a real
// program's main: it builds the host platform, runs, gives the terminal
// back, repeats the report on standard error, and turns an ending nothing
// foresaw (an exception from the library, out of memory) into exit code 255
// with its reason, the terminal still given back.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kav {

struct Platform;

// An ending nothing in the program foresaw.
inline constexpr int kUnforeseenEnding = 255;

// Runs `body`; returns 0 when it returns, else the ending's exit code. The
// run-time error report, if any, is shown on the console (a path's control
// codes as stand-ins, platform/safe_text.h) and left in `report` as it is.
int RunProgram(Platform& platform, const std::function<void()>& body,
               std::string* report = nullptr);

// What a program's main returns: `run` gets the host platform and the
// parameters and returns the exit code, leaving any report in its last
// argument. `name` prefixes the reason of an unforeseen ending. The report
// goes to standard error in its visible form (platform/visible_text.h): a
// path that holds control codes cannot drive the sysop's terminal. The files
// of the working directory named in `erased_on_signal` (DOS names) are
// erased when a signal ends the run (platform/signal_ending.h), as the
// program's other endings erase them.
using HostProgram =
    std::function<int(Platform&, const std::vector<std::string>& arguments, std::string* report)>;
int HostMain(const char* name, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal = {});

}  // namespace kav
