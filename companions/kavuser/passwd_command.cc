// kavuser passwd USER [--empty]: a new password from standard input (not
// echoed at a terminal), stored as the editor stores it; never logged or
// shown. An empty line is refused unless --empty asks for no password.
//
// A board that keeps passwords as text marks it in each record by a kept
// copy of length 1 to 15 (records/user_change_rules.h); an empty password
// leaves the length 0, the mark of a board that keeps none. So that the
// empty password does not end the keeping, a record whose password is the
// empty one and that has no kept copy gets its copy back with its next
// password when another record of the board holds one.
#include <algorithm>
#include <optional>
#include <string>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/visible_text.h"
#include "records/user_change_rules.h"

namespace kav::kavuser {
namespace {

// Whether any record but `except` holds a kept copy of its password.
bool BoardKeepsPasswords(CommandRun& run, int64_t except) {
  const size_t at = UserFieldOffset(&UserRecord::KeptPassword);
  bool keeps = false;
  ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
    const auto length = static_cast<unsigned char>(image[at]);
    keeps = number != except && length >= 1 && length <= FixedText<15>::kCapacity;
    return !keeps;
  });
  return keeps;
}

}  // namespace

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
  if (entry->empty() && !run.options.empty) {
    Stop(run.io, kUsageError,
         "an empty password (give --empty for a user without one): nothing written");
  }
  const bool emptied = entry->empty();
  UserRecord changed = read;
  // Where CONFIG.RA does not say whether the board keeps passwords, the
  // other records do.
  if (!emptied && run.rules.kept_passwords() == KeptPasswords::kAsRecordShows &&
      read.KeptPassword.length_byte() == 0 && read.PasswordCrc == NameChecksum("") &&
      BoardKeepsPasswords(run, number)) {
    // Length 1: a kept copy again, which SetUserPassword fills.
    changed.KeptPassword.Set(" ");
  }
  SetUserPassword(changed, *entry, run.rules.PasswordRulesFor(*entry));
  std::fill(entry->begin(), entry->end(), '\0');
  run.writer.SaveOver(run.users, number, read, changed);
  run.writer.Report(run.out, "passwd", number, read.Name.view(), {},
                    emptied ? "password emptied" : "password changed");
  return 0;
}

}  // namespace kav::kavuser
