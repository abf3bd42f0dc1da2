// The answer a built program gives a shell's options, checked the same way
// for every program of the toolkit: each option of the table run for real in
// a pseudo-terminal in a folder, its exit code and text, and the folder's
// files byte for byte before and after (an option never reads or writes one).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kav::testing {

// Every file below `folder`: its path under it and its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder);

// A run of `binary` with `arguments` in `folder` that ends by itself: the
// exit code and what its console showed (standard output and error both go
// there).
struct ShellRun {
  int exit_code = -1;
  std::string console;
};
ShellRun RunFromShell(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& folder);

// Checks (gtest expectations) that `binary`, the program `name`, answers
// -h and --help with its usage text (`usage_line` among it), --version with
// its version, refuses --bogus, -x and --HELP with "<name>: unknown option
// ... (see <name> --help)" and exit code 2, and leaves `folder` as it was.
void ExpectShellOptionsAnswered(const std::string& binary, const std::string& name,
                                const std::string& usage_line, const std::string& folder);

}  // namespace kav::testing
