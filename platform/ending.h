// How a run of a program ends from any depth.
//
// Every ending (the normal exit, carrier loss, inactivity, the sysop's
// hang-up, a missing board file, a failed file operation) throws one
// ProgramEnding, which unwinds to the program's entry function. That function
// does what every ending does (kav-edit's: core/kav_edit.h), reports a
// run-time error if the ending carries one and returns the exit code, so a
// whole session can run inside a test and end without leaving the process.
//
// An ending carries its exit code, the run-time error report (empty for an
// orderly ending), the note for standard error, and its reason: what the
// activity log says of an ending that is not the normal exit ("carrier
// lost"; a run-time error's is "run-time error N at <what>"); the normal
// exit has none.
#pragma once

#include <string>

namespace kav {

class ProgramEnding {
 public:
  ProgramEnding(int exit_code, std::string report, std::string note = "", std::string reason = "")
      : exit_code_(exit_code),
        report_(std::move(report)),
        note_(std::move(note)),
        reason_(std::move(reason)) {}
  int exit_code() const { return exit_code_; }
  // The run-time error report ("Runtime error 2 at open KAV-EDIT.CFG"), or
  // empty for an orderly ending.
  const std::string& report() const { return report_; }
  // What the sysop can do about the ending (which folder is missing, which
  // setting named it, which variable is unset), CP437 lines ended by "\n";
  // empty when there is nothing to add. It goes to standard error once the
  // terminal is given back, never to either screen.
  const std::string& note() const { return note_; }
  // Why the run ended, or empty for the normal exit (see above).
  const std::string& reason() const { return reason_; }
  // The same ending with `note` in place of its own.
  ProgramEnding WithNote(std::string note) const {
    return ProgramEnding(exit_code_, report_, std::move(note), reason_);
  }

 private:
  int exit_code_;
  std::string report_;
  std::string note_;
  std::string reason_;
};

// Error numbers of the run-time error report that the operating system does
// not supply.
// DOS's "access denied": a read-only file (no write permission bit) that
// is not replaced, even by root.
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorReadPastEnd = 100;  // a read past the end, a short record
inline constexpr int kErrorWriteFailed = 101;  // a write that did not take every byte
inline constexpr int kErrorBadNumber = 106;    // a number line that holds no number

// The normal exit (and the usage and configuration runs): nothing is
// reported or logged; `note` as above.
[[noreturn]] void EndProgram(int exit_code, std::string note = "");

// An orderly ending that is not the normal exit, for `reason` ("carrier
// lost", "USERS.BBS missing"); nothing is reported on the screen.
[[noreturn]] void EndRun(std::string reason, int exit_code = 0, std::string note = "");

// Stops the run with the run-time error report "Runtime error N at <what>";
// N is also the exit code; the reason is "run-time error N at <what>".
[[noreturn]] void FailRuntime(int error_number, const std::string& what);

}  // namespace kav
