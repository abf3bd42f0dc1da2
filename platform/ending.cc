/*
 * Turns each way of ending a run into a thrown ProgramEnding; the three differ in which of its
 * texts they fill.
 */
#include "platform/ending.h"

namespace kav {

void EndProgram(int exit_code, std::string note) {
  throw ProgramEnding(exit_code, "", std::move(note));
}

void EndRun(std::string reason, int exit_code, std::string note) {
  throw ProgramEnding(exit_code, "", std::move(note), std::move(reason));
}

void FailRuntime(int error_number, const std::string& what) {
  const std::string at = std::to_string(error_number) + " at " + what;
  // The note stays empty here; whoever catches the ending can add one with WithNote.
  throw ProgramEnding(error_number, "Runtime error " + at, "", "run-time error " + at);
}

}  // namespace kav
