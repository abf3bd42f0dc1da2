// kavuser set USER FIELD=VALUE...: the fields of one record changed in
// place, refused while the user is on line, the index missing, the new Name
// taken, or the record locked or changed by another program meanwhile.
#include <string>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/text.h"

namespace kav::kavuser {

int SetCommand(CommandRun& run) {
  const Assignments assignments = run.ReadAssignments(1);
  const int64_t number = run.Resolve(run.options.operands[0]);
  const UserRecord read = run.users.Load(number);
  UserRecord changed = read;
  run.Apply(changed, assignments);
  const std::vector<Change> changes = ChangesBetween(read, changed);
  if (changes.empty()) {
    run.out.Line("set " + std::to_string(number) + " " + Shown(read.Name.view()) + ": no change");
    return 0;
  }
  run.writer.RefuseOnLine(number, read);
  run.writer.RefuseWithoutIndex();
  if (UpperString(changed.Name.view()) != UpperString(read.Name.view())) {
    run.writer.RefuseTakenName(*run.scan, changed.Name.view(), number);
  }
  run.writer.SaveOver(run.users, number, read, changed);
  run.writer.Report(run.out, "set", number, read.Name.view(), changes);
  return 0;
}

}  // namespace kav::kavuser
