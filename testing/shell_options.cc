/*
 * Runs a program's binary on a pseudo-terminal with one option at a time and checks its exit code,
 * what it showed, and that it left its folder alone. ExpectShellOptionsAnswered compares
 * FolderFiles snapshots taken before and after each RunFromShell.
 */
#include "testing/shell_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/pty_runner.h"

namespace kav::testing {

std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The key is the path below the folder and the value the file's bytes, so added, removed and
    // changed files all make two maps differ. Empty folders and file times don't count.
    files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

ShellRun RunFromShell(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& folder) {
  PtyRunner run({.binary = binary, .arguments = arguments, .working_directory = folder});
  ShellRun result;
  // A run that yields no exit code becomes -1, which matches none of the expected codes.
  result.exit_code = run.WaitForExit().value_or(-1);
  // Pumped once more after the exit, before the console's bytes are copied, to take in late
  // output.
  run.Pump(20);
  result.console = run.console_bytes();
  return result;
}

void ExpectShellOptionsAnswered(const std::string& binary, const std::string& name,
                                const std::string& usage_line, const std::string& folder) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string shown;
  } cases[] = {
      {{"-h"}, 0, usage_line},
      {{"--help"}, 0, usage_line},
      {{"--version"}, 0, name + " (Kavorite toolkit for RemoteAccess) "},
      {{"--bogus"}, 2, name + ": unknown option --bogus (see " + name + " --help)"},
      {{"-x"}, 2, name + ": unknown option -x (see " + name + " --help)"},
      {{"--HELP"}, 2, name + ": unknown option --HELP (see " + name + " --help)"},
  };
  for (const Case& c : cases) {
    const auto before = FolderFiles(folder);
    const ShellRun run = RunFromShell(binary, c.arguments, folder);
    EXPECT_EQ(run.exit_code, c.exit_code) << name << " " << c.arguments[0];
    EXPECT_NE(run.console.find(c.shown), std::string::npos)
        << name << " " << c.arguments[0] << " showed:\n"
        << run.console;
    EXPECT_EQ(FolderFiles(folder), before) << name << " " << c.arguments[0];
  }
}

}  // namespace kav::testing
