#include "companions/kavuser/writer.h"

#include "companions/kavuser/board.h"
#include "companions/kavuser/output.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"
#include "records/user_files.h"

namespace kav::kavuser {

std::vector<Change> ChangesBetween(const UserRecord& before, const UserRecord& after) {
  std::vector<Change> changes;
  for (const NamedUserField& field : NamedUserFields()) {
    std::string old_value = NamedFieldText(before, field);
    std::string new_value = NamedFieldText(after, field);
    if (old_value == new_value) continue;
    changes.push_back({field.name, std::move(old_value), std::move(new_value),
                       std::string_view(field.name) == "PasswordCrc"});
    // A byte of named bits: each bit that changed by its name too.
    if (field.kind != NamedFieldKind::kNumber) continue;
    for (const FieldBit& bit : field.bits) {
      const NamedUserBit named{&field, bit};
      const bool was = UserBitIsSet(before, named);
      const bool is = UserBitIsSet(after, named);
      if (was != is) changes.push_back({bit.name, was ? "yes" : "no", is ? "yes" : "no", false});
    }
  }
  return changes;
}

std::string DescribeChanges(const std::vector<Change>& changes,
                            const std::function<std::string(std::string_view)>& show) {
  std::string text;
  for (const Change& change : changes) {
    if (!text.empty()) text += ", ";
    text += change.field;
    text += change.secret ? " changed" : " " + show(change.before) + " -> " + show(change.after);
  }
  return text;
}

Writer::Writer(Platform& platform, ShellIo& io, const Board& board)
    : platform_(platform),
      io_(io),
      board_(board),
      log_(platform.files, platform.clock, ProgramVersionLine()) {}

FileLayer& Writer::files() { return platform_.files; }

void Writer::Report(Output& out, const std::string& what, int64_t number, std::string_view name,
                    const std::vector<Change>& changes, const std::string& plain) {
  const std::string head = what + " " + std::to_string(number) + " ";
  const std::string logged = plain.empty() ? DescribeChanges(changes, SafeText) : plain;
  const std::string shown = plain.empty() ? DescribeChanges(changes, Shown) : plain;
  log_.LogLine(std::string(kProgram) + ": " + head + SafeText(name) + ": " + logged);
  out.Line(head + Shown(name) + ": " + shown);
  // Before any refusal that may follow on standard error.
  out.Flush();
}

void Writer::Preview(Output& out, const std::string& what, int64_t number, std::string_view name,
                     const std::vector<Change>& changes, const std::string& plain) {
  const std::string shown = plain.empty() ? DescribeChanges(changes, Shown) : plain;
  out.Line(what + " " + std::to_string(number) + " " + Shown(name) + ": " + shown);
  out.Flush();
}

void Writer::RefuseWithoutIndex() {
  if (!files().Exists(board_.users_path + kUsersIndexFileName)) {
    Refuse(io_, Shown(board_.users_path) + kUsersIndexFileName + " is missing (" + kProgram +
                    " check --repair-index makes it): nothing written");
  }
}

void Writer::RequireLog() {
  if (log_ready_) return;
  try {
    log_.Prepare();
  } catch (const ProgramEnding& ending) {
    Refuse(io_, std::string(kActivityLogName) + " cannot be written (" + ending.report() +
                    "): nothing written");
  }
  log_ready_ = true;
}

std::string Writer::OnLineReason(int64_t number, const UserRecord& record) {
  if (!IsOnLine(files(), board_.main_path, record.Name.view(), "", number, -1)) return "";
  return "record " + std::to_string(number) + " " + Shown(record.Name.view()) +
         " is on line (USERON.BBS names them)";
}

void Writer::RefuseOnLine(int64_t number, const UserRecord& record) {
  const std::string reason = OnLineReason(number, record);
  if (!reason.empty()) Refuse(io_, reason + ": nothing written");
}

std::string Writer::TrySaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                                const UserRecord& record) {
  RequireLog();
  std::string no_exchange;
  SaveTarget target{users, board_.users_path, "", false, no_exchange};
  switch (SaveUserRecord(files(), target, number, record, &read)) {
    case SaveOutcome::kSaved:
      break;
    case SaveOutcome::kBusy:
      return "record " + std::to_string(number) + " is locked by another program";
    case SaveOutcome::kChangedOnDisk:
      return "record " + std::to_string(number) + " was changed by another program meanwhile";
    case SaveOutcome::kIndexMissing:
      RefuseWithoutIndex();
      break;
  }
  return "";
}

void Writer::SaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                      const UserRecord& record) {
  const std::string reason = TrySaveOver(users, number, read, record);
  if (!reason.empty()) Refuse(io_, reason + ": not written");
}

int64_t Writer::Append(UsersFile& users, UserRecord& record) {
  RequireLog();
  const AddedUser added = AddUserRecord(files(), users, board_.users_path, record);
  switch (added.outcome) {
    case AddOutcome::kAdded:
      break;
    case AddOutcome::kPartialRecord:
      Refuse(io_, std::string(kUsersFileName) +
                      " ends in a partial record (the board may be writing it): no user added");
    case AddOutcome::kIndexMissing:
      RefuseWithoutIndex();
      Refuse(io_, std::string(kUsersIndexFileName) + " is missing: no user added");
    case AddOutcome::kBusy:
      Refuse(io_, "the user files are locked by another program: no user added");
  }
  for (const std::string& notice : added.notices) {
    log_.LogLine(std::string(kProgram) + ": " + notice);
    io_.Err(std::string(kProgram) + ": " + notice + "\n");
  }
  return added.number;
}

void Writer::RefuseTakenName(RecordFile& users, std::string_view name, int64_t except) {
  for (int64_t other : RecordsNamed(users, name)) {
    if (other != except) {
      Refuse(io_, "record " + std::to_string(other) + " is named " + Shown(name) +
                      " already: nothing written");
    }
  }
}

}  // namespace kav::kavuser
