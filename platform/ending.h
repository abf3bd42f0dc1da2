// How a run of a program ends from any depth.
//
// Every ending (the normal exit, carrier loss, inactivity, the sysop's
// hang-up, a failed file operation) throws one ProgramEnding, which unwinds
// to the program's entry function. That function reports a run-time error if
// the ending carries one and returns the exit code, so a whole session can run
// inside a test and end without leaving the process.
#pragma once

#include <string>

namespace kav {

class ProgramEnding {
 public:
  ProgramEnding(int exit_code, std::string report, std::string note = "")
      : exit_code_(exit_code), report_(std::move(report)), note_(std::move(note)) {}
  int exit_code() const { return exit_code_; }
  // The run-time error report ("Runtime error 2 at open KAV-EDIT.CFG"), or
  // empty for an orderly ending.
  const std::string& report() const { return report_; }
  // What the sysop can do about the ending (which folder is missing, which
  // setting named it, which variable is unset), CP437 lines ended by "\n";
  // empty when there is nothing to add. It goes to standard error once the
  // terminal is given back, never to either screen.
  const std::string& note() const { return note_; }

 private:
  int exit_code_;
  std::string report_;
  std::string note_;
};

// Error numbers of the run-time error report that the operating system does
// not supply.
// DOS's "access denied": a read-only file (no write permission bit) that
// is not replaced, even by root.
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorReadPastEnd = 100;  // a read past the end, a short record
inline constexpr int kErrorWriteFailed = 101;  // a write that did not take every byte
inline constexpr int kErrorBadNumber = 106;    // a number line that holds no number

// An orderly ending: nothing is reported; `note` as above.
[[noreturn]] void EndProgram(int exit_code, std::string note = "");

// Stops the run with the run-time error report "Runtime error N at <what>";
// N is also the exit code.
[[noreturn]] void FailRuntime(int error_number, const std::string& what);

}  // namespace kav
