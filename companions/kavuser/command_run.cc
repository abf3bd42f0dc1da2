/*
 * Holds the steps that kavuser's commands share once the options are read. The constructor finds
 * the board and opens its user file, Resolve turns a user argument into a record number, and
 * ReadAssignments turns operands into checked assignments without touching a record. Apply then
 * puts them on a record in memory, and saving it is left to the caller. The century-text answer is
 * kept between calls.
 */
#include "companions/kavuser/command_run.h"

#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/user_json.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "platform/visible_text.h"
#include "records/user_change_rules.h"
#include "records/user_field_names.h"
#include "records/user_files.h"

namespace kav::kavuser {

std::optional<bool> YesOrNo(std::string_view text) {
  const std::string upper = UpperString(text);
  if (upper == "YES" || upper == "1" || upper == "TRUE") return true;
  if (upper == "NO" || upper == "0" || upper == "FALSE") return false;
  return std::nullopt;
}

// Members are built in the order the class declares them, and that order matters: board needs
// platform, io and options, its paths go into rules, users and scan, and writer takes board and
// rules.
CommandRun::CommandRun(Platform& platform_in, ShellIo& io_in, Options options_in)
    : platform(platform_in),
      io(io_in),
      options(std::move(options_in)),
      board(FindBoard(platform, io, options)),
      rules(platform.files, platform.environment,
            BoardFolders{board.users_path, board.config_paths}),
      users(platform.files, board.users_path),
      scan(platform.files.OpenRecordFile(board.users_path + kUsersFileName, kUserRecordSize)),
      writer(platform, io, board, rules),
      out(io) {}

// A number is tried before a name, so an argument that reads as a number is not looked up as a
// name. Numbers start at 0: with 5 users, 4 is the last accepted and 5 is refused.
int64_t CommandRun::Resolve(const std::string& argument) {
  const int64_t count = users.RecordCount();
  if (std::optional<int64_t> number = RecordNumberOf(argument)) {
    if (*number >= count) {
      Refuse(io, "no record " + argument + ": " + kUsersFileName + " holds " +
                     std::to_string(count) + " users");
    }
    return *number;
  }
  // Names are stored without trailing blanks.
  const std::optional<std::string> name = TextFromVisible(TrimRight(argument));
  // A name that has no form in the board's characters matches nobody and gets the same refusal as
  // an unknown one.
  const std::vector<int64_t> found = name ? RecordsNamed(*scan, *name) : std::vector<int64_t>{};
  if (found.empty()) Refuse(io, "no user named " + ShownArgument(argument));
  if (found.size() > 1) {
    std::string message = std::to_string(found.size()) + " users are named " +
                          ShownArgument(argument) + "; give a record number:";
    for (int64_t number : found) {
      const UserRecord record = users.Load(number);
      message += "\n  " + std::to_string(number) + "  " + Shown(record.Name.view());
      if (!record.Location.empty()) message += "  " + Shown(record.Location.view());
    }
    Refuse(io, message);
  }
  return found.front();
}

Assignments CommandRun::ReadAssignments(size_t from) {
  Assignments assignments;
  for (size_t i = from; i < options.operands.size(); ++i) {
    const std::string& operand = options.operands[i];
    // The first equals sign splits the operand, so a value may hold more of them: FIELD=A=B gives
    // the value A=B.
    const size_t equals = operand.find('=');
    if (equals == std::string::npos) UsageError(io, ShownArgument(operand) + " is not FIELD=VALUE");
    const std::string name = operand.substr(0, equals);
    Assignment assignment;
    // Fields are tried before bits, so a name known as both sets the field.
    assignment.field = FindNamedUserField(name);
    if (assignment.field == nullptr) {
      assignment.bit = FindListedBit(name);
      if (!assignment.bit) UsageError(io, "unknown field " + ShownArgument(name));
      const std::optional<bool> set = YesOrNo(operand.substr(equals + 1));
      if (!set) Stop(io, kUsageError, std::string(assignment.bit->bit.name) + ": yes or no");
      assignment.bit_set = *set;
      assignments.push_back(std::move(assignment));
      continue;
    }
    const NamedUserField& field = *assignment.field;
    const std::optional<std::string> value = TextFromVisible(operand.substr(equals + 1));
    if (!value) {
      Stop(io, kUsageError,
           std::string(field.name) +
               ": characters that are not the board's (control codes, "
               "or outside code page 437)");
    }
    if (std::optional<std::string> why = CheckNamedFieldEntry(field, *value, board.release)) {
      Stop(io, kUsageError, Shown(*why));
    }
    assignment.value = *value;
    assignments.push_back(std::move(assignment));
  }
  return assignments;
}

int CommandRun::ThisYear() { return platform.clock.Now().year % 100; }

// Assignments run in the order typed, so when a field is given twice the later value stands.
void CommandRun::Apply(UserRecord& record, const Assignments& assignments) {
  for (const Assignment& assignment : assignments) {
    if (assignment.bit) {
      SetUserBit(record, *assignment.bit, assignment.bit_set);
    } else {
      SetEdited(record, *assignment.field, assignment.value);
    }
  }
}

void CommandRun::SetEdited(UserRecord& record, const NamedUserField& field,
                           std::string_view value) {
  const uint32_t password_key = record.PasswordCrc;
  SetEditedNamedField(record, field, value, ThisYear(), KeepsCenturyTexts());
  // A checksum set directly can no longer match a kept copy.
  if (record.PasswordCrc != password_key) ForgetKeptPassword(record);
}

// The returned function reads the users only when first called, and the optional tells "not read
// yet" from a "no" already found. It captures this object, so it must not outlive the run.
BoardKeepsCenturyTexts CommandRun::KeepsCenturyTexts() {
  return [this] {
    if (!keeps_century_texts_) keeps_century_texts_ = AnyUserHasCenturyText(users);
    return *keeps_century_texts_;
  };
}

}  // namespace kav::kavuser
