// kavuser's command line: the command, its operands and its options, each
// option checked against what the command's row takes (commands.h). Every
// fault is a usage error (exit 2) before any file is looked at.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav {
class ShellIo;
}

namespace kav::kavuser {

struct Command;

struct Options {
  std::string command;
  const Command* row = nullptr;  // the command's row of the table
  std::vector<std::string> operands;
  std::optional<std::string> users_folder;
  bool json = false;
  bool apply = false;
  bool repair_index = false;
  std::vector<std::string> where;
  std::optional<std::string> output;
  bool dry_run = false;
  bool deleted = false;
  bool empty = false;
  bool ignore_online = false;
};

// The parameters (without the program's name) read; "-h" answers with the
// usage text and ends the run.
Options ParseOptions(ShellIo& io, const std::vector<std::string>& arguments);

// The DOS name of a host path given on the command line (UTF-8), or a usage
// error when the file layer could not name it.
std::string DosNameOfHostPath(ShellIo& io, const std::string& host_path, const char* what);

}  // namespace kav::kavuser
