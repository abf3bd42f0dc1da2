// kavuser import FILE [--apply]: what an export document changes (the
// named fields over the record's raw bytes, further users appended), shown;
// with --apply written, refused while anyone is on line.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/user_json.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"
#include "records/user_files.h"

namespace kav::kavuser {
namespace {

struct Planned {
  int64_t number = -1;  // -1: appended
  UserRecord on_disk;
  UserRecord result;
  std::vector<Change> changes;
  bool other_bytes = false;  // bytes outside the named fields' texts differ
};

// The first name USERON.BBS holds, if any.
std::optional<std::string> AnyoneOnLine(CommandRun& run) {
  const std::string online = run.board.main_path + kUsersOnlineFileName;
  if (!run.platform.files.Exists(online)) return std::nullopt;
  std::optional<std::string> found;
  run.platform.files.ReadBlocks(online, 306 * kOnlineRecordSize, [&](std::string_view block) {
    for (size_t at = 0; !found && at + kOnlineRecordSize <= block.size(); at += kOnlineRecordSize) {
      std::string name = OnlineRecordName(block.substr(at));
      if (!name.empty()) found = std::move(name);
    }
    return !found;
  });
  return found;
}

}  // namespace

int ImportCommand(CommandRun& run) {
  ShellIo& io = run.io;
  Output& out = run.out;
  const std::string dos_name = DosNameOfHostPath(io, run.options.operands[0], "import");
  if (!run.platform.files.Exists(dos_name)) {
    UsageError(io, "no file " + Shown(dos_name));
  }
  const ImportedDocument document = ReadExportDocument(run.platform.files.ReadAll(dos_name));
  if (!document.error.empty()) {
    Stop(io, kUsageError, Shown(dos_name) + ": " + document.error + ": nothing written");
  }
  const int64_t count = run.users.RecordCount();
  std::vector<Planned> plan;
  for (size_t index = 0; index < document.users.size(); ++index) {
    const ImportedUser& user = document.users[index];
    Planned planned;
    const bool existing = user.record && *user.record < count;
    UserRecord base{};
    if (existing) {
      planned.number = *user.record;
      planned.on_disk = run.users.Load(planned.number);
      base = planned.on_disk;
    } else {
      SetNewUserValues(base);
    }
    if (user.raw) base = DecodeUserRecord(*user.raw);
    UserRecord result = base;
    for (const auto& [name, entry] : user.fields) {
      const NamedUserField& field = *FindNamedUserField(name);
      // The value the base holds already changes no byte, whatever the rule says.
      if (entry == NamedFieldText(base, field)) continue;
      if (std::optional<std::string> why = CheckNamedFieldEntry(field, entry)) {
        Stop(io, kUsageError,
             Shown(dos_name) + ": user " + std::to_string(index + 1) +
                 (user.record ? " (record " + std::to_string(*user.record) + ")" : "") + ": " +
                 Shown(*why) + ": nothing written");
      }
      run.SetEdited(result, field, entry);
    }
    planned.result = result;
    if (existing) {
      if (EncodeUserRecord(result) == EncodeUserRecord(planned.on_disk)) continue;
      planned.changes = ChangesBetween(planned.on_disk, result);
      planned.other_bytes = planned.changes.empty();
    }
    plan.push_back(std::move(planned));
  }
  if (!run.options.apply) {
    for (const Planned& planned : plan) {
      if (planned.number < 0) {
        out.Line("add " + Shown(planned.result.Name.view()));
        continue;
      }
      std::string what = DescribeChanges(planned.changes, Shown);
      if (planned.other_bytes) what = "bytes outside the named fields";
      out.Line("record " + std::to_string(planned.number) + " " +
               Shown(planned.on_disk.Name.view()) + ": " + what);
    }
    if (plan.empty()) out.Line("no changes");
    return 0;
  }
  if (plan.empty()) {
    out.Line("no changes");
    return 0;
  }
  if (const std::optional<std::string> on_line = AnyoneOnLine(run)) {
    Refuse(io, Shown(*on_line) + " is on line (USERON.BBS): no user imported");
  }
  run.writer.RefuseWithoutIndex();
  if (run.users.SizeInBytes() % kRecordSize != 0 &&
      std::any_of(plan.begin(), plan.end(), [](const Planned& p) { return p.number < 0; })) {
    Refuse(io, std::string(kUsersFileName) +
                   " ends in a partial record (the board may be writing it): nothing written");
  }
  for (const Planned& planned : plan) {
    if (planned.number >= 0) {
      run.writer.SaveOver(run.users, planned.number, planned.on_disk, planned.result);
      run.writer.Report(out, "import", planned.number, planned.on_disk.Name.view(), planned.changes,
                        planned.other_bytes ? "bytes outside the named fields" : "");
    } else {
      UserRecord record = planned.result;
      const int64_t number = run.writer.Append(run.users, record);
      run.writer.Report(out, "import", number, planned.result.Name.view(), {}, "added");
    }
  }
  return 0;
}

}  // namespace kav::kavuser
