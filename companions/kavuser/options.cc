/*
 * Turns the argument list into an Options in two passes. The first splits command, operands and
 * options, and holds the options back, since they may stand before the command that decides
 * whether they are allowed. Once the command's row is found, the second pass checks each option
 * against it and sets the fields, and the operand count is tested last. The code relies on
 * UsageError and EndProgram not returning. A separate helper turns host paths into DOS names.
 */
#include "companions/kavuser/options.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "companions/kavuser/commands.h"
#include "companions/kavuser/kavuser.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/program_runner.h"

namespace kav::kavuser {
namespace {

struct OptionName {
  const char* name;
  bool takes_value;
};
// Every option of some command (commands.h says which takes which).
constexpr OptionName kOptionNames[] = {
    {"--users", true},
    {"--where", true},
    {"--output", true},
    {"--json", false},
    {"--apply", false},
    {"--repair-index", false},
    {"--dry-run", false},
    {"--deleted", false},
    {"--empty", false},
    {"--ignore-online", false},
    // Answered by the program's main before the command line is read.
    {"--help", false},
    {"--version", false},
};

// Matches the whole name only, so a shortened option is unknown. The pointer is into the static
// table and stays valid; null means no such option.
const OptionName* FindOption(std::string_view name) {
  for (const OptionName& option : kOptionNames) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

Options ParseOptions(ShellIo& io, const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::pair<std::string, std::string>> given;  // option, value
  bool operands_only = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as operands, because both are shorter than two
    // characters.
    if (operands_only || argument.size() < 2 || argument[0] != '-') {
      if (options.command.empty()) {
        options.command = argument;
      } else {
        options.operands.push_back(argument);
      }
      continue;
    }
    // Only the first "--" is dropped; a later one is an operand. The command itself may still
    // follow it.
    if (argument == "--") {
      operands_only = true;
      continue;
    }
    // As --help, which the program's main answers before anything else.
    if (argument == "-h") {
      io.Out(KavuserUsage());
      EndProgram(0);
    }
    std::string name = argument;
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--where=Name=Bob" gives the option "--where" and the value
    // "Name=Bob".
    if (const size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const OptionName* option = FindOption(name);
    // The next lines dereference option, so this call must end the run.
    if (option == nullptr) UsageError(io, "unknown option " + ShownArgument(name));
    if (option->takes_value && !value) {
      if (i + 1 >= arguments.size()) UsageError(io, "option " + name + " needs a value");
      // The next argument is taken whatever it looks like: "--output --json" makes "--json" the
      // file name. Moving i on keeps it from being read again as an option.
      value = arguments[++i];
    }
    // Tests whether a value is present, not whether it has text, so "--json=" is refused as well.
    if (!option->takes_value && value) UsageError(io, "option " + name + " takes no value");
    if (name == "--help") {
      io.Out(KavuserUsage());
      EndProgram(0);
    }
    if (name == "--version") {
      io.Out(AnswerAboutRequest(ProgramAbout{kProgram, "", true}, {name})->text);
      EndProgram(0);
    }
    given.emplace_back(name, value.value_or(""));
  }
  if (options.command.empty()) UsageError(io, "no command given");
  for (const Command& candidate : Commands()) {
    // The row is kept as a pointer, so the table behind Commands() must outlive the Options.
    if (options.command == candidate.name) options.row = &candidate;
  }
  if (options.row == nullptr) {
    UsageError(io, "unknown command " + ShownArgument(options.command));
  }
  const Command& row = *options.row;
  for (const auto& [name, value] : given) {
    // Taken before the row is consulted, so every command accepts it. When it is repeated, the
    // last value wins, as with --output, while each --where adds another rule.
    if (name == "--users") {
      options.users_folder = value;
      continue;
    }
    if (std::find(row.options.begin(), row.options.end(), name) == row.options.end()) {
      UsageError(io, options.command + " takes no option " + name);
    }
    if (name == "--json") options.json = true;
    if (name == "--apply") options.apply = true;
    if (name == "--repair-index") options.repair_index = true;
    if (name == "--where") options.where.push_back(value);
    if (name == "--output") options.output = value;
    if (name == "--dry-run") options.dry_run = true;
    if (name == "--deleted") options.deleted = true;
    if (name == "--empty") options.empty = true;
    if (name == "--ignore-online") options.ignore_online = true;
  }
  // Rules given with --where can choose the users instead of operands, so the row has a separate
  // minimum for that case; the maximum is the same for both.
  const size_t needed = options.where.empty() ? row.min_operands : row.min_operands_chosen;
  if (options.operands.size() < needed) {
    UsageError(io, options.command + " needs " + row.operand_names);
  }
  if (options.operands.size() > row.max_operands) {
    UsageError(io, "too many arguments for " + options.command);
  }
  return options;
}

std::string DosNameOfHostPath(ShellIo& io, const std::string& host_path, const char* what) {
  std::string dos = Utf8ToCp437(host_path);
  // Converting there and back shows whether anything was lost: "é" is in code page 437 and returns
  // unchanged, "€" is not and cannot. An empty path would pass that comparison, so it is refused
  // separately.
  if (Cp437ToUtf8(dos) != host_path || host_path.empty()) {
    UsageError(io, std::string(what) + " " + Shown(dos) +
                       ": a name of characters outside the board's code page");
  }
  return dos;
}

}  // namespace kav::kavuser
