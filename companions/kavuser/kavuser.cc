// The command table of kavuser and the run over it: the command line read
// against the table, the board found, the row's run.
#include "companions/kavuser/kavuser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/options.h"
#include "platform/program_runner.h"
#include "records/user_field_names.h"

namespace kav {
namespace kavuser {

// Keeps the commands in one table and runs the row a command line chooses. The help text is built
// from the same rows, so a new row shows up in the help without further work. A run parses the
// arguments into options, moves them into a CommandRun and calls the function of the chosen row.
// That function's result becomes the exit code unless RunProgram returns a nonzero ending.
std::span<const Command> Commands() {
  // Static because the returned span owns nothing: it still points into this array after the call
  // has returned.
  static const Command commands[] = {
      {"list",
       0,
       0,
       0,
       {"--json", "--where", "--deleted"},
       "",
       {{"list [--json] [--where RULE]...", "one line per user"},
        {"list --deleted ...", "only the users marked deleted"}},
       ListCommand},
      {"show",
       1,
       1,
       1,
       {"--json"},
       "USER",
       {{"show USER [--json]", "every field of one user"}},
       ShowCommand},
      {"set",
       2,
       SIZE_MAX,
       1,
       {"--where", "--dry-run"},
       "USER FIELD=VALUE...",
       {{"set USER FIELD=VALUE...", "change fields"},
        {"set --where RULE... FIELD=VALUE...", "change every user the rules choose"}},
       SetCommand},
      {"add",
       1,
       SIZE_MAX,
       1,
       {"--dry-run"},
       "NAME [FIELD=VALUE...]",
       {{"add NAME [FIELD=VALUE...]", "add a user"}},
       AddCommand},
      {"passwd",
       1,
       1,
       1,
       {"--empty"},
       "USER",
       {{"passwd USER [--empty]", "a new password from standard input"}},
       PasswdCommand},
      {"delete", 1, 1, 1, {}, "USER", {{"delete USER", "mark a user deleted"}}, DeleteCommand},
      {"undelete", 1, 1, 1, {}, "USER", {{"undelete USER", "take the mark away"}}, UndeleteCommand},
      {"export",
       0,
       0,
       0,
       {"--output"},
       "",
       {{"export [--output FILE]", "every user as one JSON document"}},
       ExportCommand},
      {"import",
       1,
       1,
       1,
       {"--apply", "--ignore-online"},
       "FILE",
       {{"import FILE [--apply]", "what a document changes; --apply writes it"},
        {"import FILE --apply --ignore-online", "the same while USERON.BBS names callers"}},
       ImportCommand},
      {"check",
       0,
       0,
       0,
       {"--repair-index"},
       "",
       {{"check [--repair-index]", "problems of the user files"}},
       CheckCommand},
  };
  return commands;
}

}  // namespace kavuser

std::string KavuserUsage() {
  // The commands' synopses in one column, their summaries in the next.
  size_t width = 0;
  // The longest synopsis sets the column. "import FILE --apply --ignore-online" has 35 characters,
  // so width is 37 and summaries start after two leading spaces and 37 more.
  for (const kavuser::Command& command : kavuser::Commands()) {
    for (const auto& [synopsis, summary] : command.usage) {
      width = std::max(width, std::string_view(synopsis).size() + 2);
    }
  }
  std::string usage =
      "Usage: kavuser [--users FOLDER] COMMAND [ARGUMENTS]\n"
      "\n"
      "The board's users from the shell. Run in the folder that holds KAV-EDIT.CFG:\n"
      "the users folder is its line 4 (through the drive mapping), or the host\n"
      "folder given with --users.\n"
      "\n"
      "Commands:\n";
  for (const kavuser::Command& command : kavuser::Commands()) {
    for (const auto& [synopsis, summary] : command.usage) {
      std::string line = synopsis;
      line.resize(width, ' ');
      usage += "  " + line + summary + "\n";
    }
  }
  usage +=
      "\n"
      "USER is a record number (from 0) or a Name (case ignored). A RULE is\n"
      "FIELD=TEXT (holds it), FIELD==VALUE, FIELD!=VALUE, FIELD<VALUE, FIELD<=VALUE,\n"
      "FIELD>VALUE, FIELD>=VALUE, or a bit by name: A1 (flag 1 of A set), !D8 (not\n"
      "set), Deleted; any of them for set as BIT=yes or BIT=no.\n"
      "set and add take --dry-run: what would change is shown, nothing written.\n"
      "Exit codes: 0 done, 1 refused or a problem found, 2 a usage error or a bad value.\n"
      "\n"
      "Fields:";
  // "Fields:" already takes 7 columns of this line. Each name then costs its length and one space.
  size_t column = 7;
  for (const NamedUserField& field : NamedUserFields()) {
    const size_t width = std::string_view(field.name).size() + 1;
    // A name that would end past column 78 starts a new line. The break writes one space and the
    // name brings its own, so continued lines are indented by two, and column restarts at 1 for
    // the space already there.
    if (column + width > 78) {
      usage += "\n ";
      column = 1;
    }
    usage += " ";
    usage += field.name;
    column += width;
  }
  const std::string bits_heading = "\n\nBits (and the flags A1 to D8):";
  usage += bits_heading;
  // The two line breaks at the front take no columns, so the 32 characters of the heading count as
  // 30.
  column = bits_heading.size() - 2;
  for (const NamedUserField& field : NamedUserFields()) {
    // Bits are listed for number fields only; a field of another kind adds nothing here.
    if (field.kind != NamedFieldKind::kNumber) continue;
    for (const FieldBit& bit : field.bits) {
      const size_t width = std::string_view(bit.name).size() + 1;
      if (column + width > 78) {
        usage += "\n ";
        column = 1;
      }
      usage += " ";
      usage += bit.name;
      column += width;
    }
  }
  usage += "\n\nSee the manual page: man kavuser\n";
  return usage;
}

int RunKavuser(Platform& platform, ShellIo& io, const std::vector<std::string>& arguments,
               std::string* report) {
  int exit_code = 0;
  // Parsing and the command both run inside the callback, so an ending raised by either one goes
  // through RunProgram.
  const int ending = RunProgram(
      platform,
      [&] {
        kavuser::Options options = kavuser::ParseOptions(io, arguments);
        kavuser::CommandRun run(platform, io, std::move(options));
        // The options were moved into run, so the row has to be read from run.options and not from
        // the local variable.
        exit_code = run.options.row->run(run);
      },
      NothingMoreOnEnding, report);
  // A nonzero ending wins over the command's own code, which may still be 0 if the run was cut
  // short.
  return ending != 0 ? ending : exit_code;
}

}  // namespace kav
