// kavuser show USER [--json]: every named field of one record, a line each
// ("Field: value"), or its user object.
#include <string>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/shell_messages.h"
#include "records/user_field_names.h"

namespace kav::kavuser {

int ShowCommand(CommandRun& run) {
  const int64_t number = run.Resolve(run.options.operands[0]);
  const UserRecord record = run.users.Load(number);
  if (run.options.json) {
    run.out.UserJson(number, EncodeUserRecord(record), false);
    run.out.Text("\n");
    return 0;
  }
  run.out.Line("Record: " + std::to_string(number));
  for (const NamedUserField& field : NamedUserFields()) {
    run.out.Line(std::string(field.name) + ": " + Shown(NamedFieldText(record, field)));
    // A byte of named bits: each bit a line (the flag groups show theirs
    // in their flag string).
    if (field.kind != NamedFieldKind::kNumber) continue;
    for (const FieldBit& bit : field.bits) {
      run.out.Line(std::string(bit.name) + ": " +
                   (UserBitIsSet(record, NamedUserBit{&field, bit}) ? "yes" : "no"));
    }
  }
  return 0;
}

}  // namespace kav::kavuser
