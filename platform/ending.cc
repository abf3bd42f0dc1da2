/*
 * Both ways of ending a run throw ProgramEnding; only the runtime error fills in its report.
 */
#include "platform/ending.h"

namespace kav {

void EndProgram(int exit_code, std::string note) {
  throw ProgramEnding(exit_code, "", std::move(note));
}

void FailRuntime(int error_number, const std::string& what) {
  throw ProgramEnding(error_number,
                      "Runtime error " + std::to_string(error_number) + " at " + what);
}

}  // namespace kav
