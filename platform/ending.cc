#include "platform/ending.h"

namespace kav {

void EndProgram(int exit_code) { throw ProgramEnding(exit_code, ""); }

void FailRuntime(int error_number, const std::string& what) {
  throw ProgramEnding(error_number,
                      "Runtime error " + std::to_string(error_number) + " at " + what);
}

}  // namespace kav
