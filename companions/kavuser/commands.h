// kavuser's commands: one row each, with its operands, the options it
// takes, its line of the usage text and its run. The command line is read
// against this table (options.h) and the row's run is the command.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kav::kavuser {

class CommandRun;

struct Command {
  const char* name;
  size_t min_operands;
  size_t max_operands;               // SIZE_MAX: any number
  size_t min_operands_chosen;        // the same when --where chooses the users
  std::vector<std::string> options;  // besides --users
  const char* operand_names;         // in "<name> needs <operand_names>"
  // The usage text's lines: what to type and what it does.
  std::vector<std::pair<const char*, const char*>> usage;
  // The command over the board; returns the exit code.
  int (*run)(CommandRun& run);
};

// Every command, in the usage text's order.
std::span<const Command> Commands();

// The runs of the rows, one file each (<command>_command.cc).
int ListCommand(CommandRun& run);
int ShowCommand(CommandRun& run);
int SetCommand(CommandRun& run);
int AddCommand(CommandRun& run);
int PasswdCommand(CommandRun& run);
int ExportCommand(CommandRun& run);
int ImportCommand(CommandRun& run);
int CheckCommand(CommandRun& run);
int DeleteCommand(CommandRun& run);
int UndeleteCommand(CommandRun& run);

}  // namespace kav::kavuser
