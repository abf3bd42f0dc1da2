// kavuser passwd USER: a new password from standard input (not echoed at a
// terminal), stored as the editor stores it; never logged or shown.
#include <algorithm>
#include <optional>
#include <string>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/visible_text.h"
#include "records/user_change_rules.h"

namespace kav::kavuser {

int PasswdCommand(CommandRun& run) {
  const int64_t number = run.Resolve(run.options.operands[0]);
  const UserRecord read = run.users.Load(number);
  run.writer.RefuseOnLine(number, read);
  run.writer.RefuseWithoutIndex();
  std::optional<std::string> line =
      run.io.ReadSecretLine("New password for " + Shown(read.Name.view()) + ": ");
  if (!line) Stop(run.io, kUsageError, "no password on standard input: nothing written");
  std::optional<std::string> entry = TextFromVisible(*line);
  std::fill(line->begin(), line->end(), '\0');
  if (!entry) Stop(run.io, kUsageError, "the password holds characters that are not the board's");
  if (entry->size() > 15) Stop(run.io, kUsageError, "a password is at most 15 characters");
  UserRecord changed = read;
  SetUserPassword(changed, *entry);
  std::fill(entry->begin(), entry->end(), '\0');
  run.writer.SaveOver(run.users, number, read, changed);
  run.writer.Report(run.out, "passwd", number, read.Name.view(), {}, "password changed");
  return 0;
}

}  // namespace kav::kavuser
