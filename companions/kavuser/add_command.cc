// kavuser add NAME [FIELD=VALUE...]: a new user with the board's new-user
// values, appended with its index entry and companion records.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/visible_text.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"

namespace kav::kavuser {

// The name is checked first, then the other operands, and the record is built in memory; the file
// is untouched until Append.
int AddCommand(CommandRun& run) {
  const std::optional<std::string> name = TextFromVisible(run.options.operands[0]);
  const NamedUserField& name_field = *FindNamedUserField("Name");
  if (!name) Stop(run.io, kUsageError, "Name: characters that are not the board's");
  if (std::optional<std::string> why = CheckNamedFieldEntry(name_field, *name)) {
    Stop(run.io, kUsageError, Shown(*why));
  }
  const Assignments assignments = run.ReadAssignments(1);
  UserRecord record{};
  SetNewUserValues(record);
  // Copied after the new-user values but before the name and operands, so the comparison below
  // lists what was asked for and not the defaults.
  const UserRecord fresh = record;
  SetNamedField(record, name_field, *name);
  run.Apply(record, assignments);
  run.writer.RefuseWithoutIndex();
  // Looked up after Apply, because a Name=VALUE operand replaces the name given first and the
  // final name is the one that must be free. The -1 is no record's number, as the new user has
  // none yet.
  run.writer.RefuseTakenName(*run.scan, record.Name.view(), -1);
  std::vector<Change> changes = ChangesBetween(fresh, record);
  // Preview and Report get the name as an argument of its own. When nothing else differs the list
  // ends empty, and "new user" is passed instead.
  changes.erase(std::remove_if(changes.begin(), changes.end(),
                               [](const Change& change) { return change.field == "Name"; }),
                changes.end());
  if (run.options.dry_run) {
    // The number it would take, unless another program adds one first.
    run.writer.Preview(run.out, "add", run.users.RecordCount(), record.Name.view(), changes,
                       changes.empty() ? "new user" : "");
    run.out.Line("dry run: nothing written");
    return 0;
  }
  const int64_t number = run.writer.Append(run.users, record, run.KeepsCenturyTexts());
  run.writer.Report(run.out, "add", number, record.Name.view(), changes,
                    changes.empty() ? "new user" : "");
  return 0;
}

}  // namespace kav::kavuser
