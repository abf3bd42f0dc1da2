// kavuser delete USER and undelete USER: the record's "deleted" bit (bit 0
// of Options1) set or cleared in place, as the board marks a user it is to
// pack away at its next maintenance; refused as `set` refuses.
#include <string>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/shell_messages.h"

namespace kav::kavuser {
namespace {

int MarkDeleted(CommandRun& run, bool deleted) {
  const char* what = deleted ? "delete" : "undelete";
  const int64_t number = run.Resolve(run.options.operands[0]);
  const UserRecord read = run.users.Load(number);
  UserRecord changed = read;
  changed.Options1 =
      static_cast<uint8_t>(deleted ? read.Options1 | kOptDeleted : read.Options1 & ~kOptDeleted);
  if (changed.Options1 == read.Options1) {
    run.out.Line(std::string(what) + " " + std::to_string(number) + " " + Shown(read.Name.view()) +
                 ": " + (deleted ? "marked deleted already" : "not marked deleted"));
    return 0;
  }
  run.writer.RefuseOnLine(number, read);
  run.writer.RefuseWithoutIndex();
  run.writer.SaveOver(run.users, number, read, changed);
  run.writer.Report(run.out, what, number, read.Name.view(), ChangesBetween(read, changed));
  return 0;
}

}  // namespace

int DeleteCommand(CommandRun& run) { return MarkDeleted(run, true); }
int UndeleteCommand(CommandRun& run) { return MarkDeleted(run, false); }

}  // namespace kav::kavuser
