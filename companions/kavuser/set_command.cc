// kavuser set USER FIELD=VALUE... and set --where RULE... FIELD=VALUE...:
// the fields of one record, or of every record the rules choose, changed in
// place. A record is refused while its user is on line, its new Name taken,
// or it is locked or changed by another program meanwhile; a missing index
// or a log that cannot be written refuses the command before anything is
// written. --dry-run shows the same lines and writes nothing.
#include <string>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/where_filter.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "records/name_case.h"
#include "records/user_field_names.h"

namespace kav::kavuser {
namespace {

constexpr char kDryRunNote[] = "dry run: nothing written";

bool ChangesName(const Assignments& assignments) {
  for (const Assignment& assignment : assignments) {
    if (assignment.field != nullptr && std::string_view(assignment.field->name) == "Name") {
      return true;
    }
  }
  return false;
}

// The records the rules choose, each changed as one `set` changes it;
// refusals of single records are named and the others go on.
int SetChosen(CommandRun& run) {
  const std::vector<Filter> filters = ParseFilters(run.io, run.options.where, run.ThisYear());
  const Assignments assignments = run.ReadAssignments(0);
  const bool dry_run = run.options.dry_run;
  if (ChangesName(assignments)) {
    int64_t chosen = 0;
    ForEachRecord(*run.scan, [&](int64_t, std::string_view image) {
      chosen += Keeps(filters, image) ? 1 : 0;
      return chosen < 2;
    });
    if (chosen > 1) {
      UsageError(run.io, "set --where would give several users one Name: give one USER");
    }
  }
  run.writer.BeginMany(dry_run);
  int64_t chosen = 0;
  int64_t changed_count = 0;
  std::vector<int64_t> refused;
  // A block of records at a time: the chosen records that change are
  // written together (Writer::TrySaveBlockOfMany), then reported in order.
  struct Chosen {
    size_t place;  // in the block
    UserRecord read;
    UserRecord changed;
    std::string image;  // of `changed`
    std::vector<Change> changes;
    std::string reason;  // why it is not written
  };
  // Kept from block to block, so that a pass makes no allocation a block.
  std::vector<Chosen> those;
  std::vector<RecordToWrite> to_write;
  std::vector<Chosen*> written;
  auto block_of = [&](int64_t first, std::string_view block) {
    those.clear();
    for (size_t place = 0; place * kUserRecordSize < block.size(); ++place) {
      const std::string_view image = block.substr(place * kUserRecordSize, kUserRecordSize);
      if (!Keeps(filters, image)) continue;
      ++chosen;
      const int64_t number = first + static_cast<int64_t>(place);
      Chosen one{place, DecodeUserRecord(image), {}, {}, {}, {}};
      one.changed = one.read;
      run.Apply(one.changed, assignments);
      one.image = EncodeUserRecord(one.changed);
      one.changes = ChangesBetween(one.read, image, one.changed, one.image);
      if (one.changes.empty()) continue;
      one.reason = run.writer.OnLineReasonOfMany(number, one.read);
      if (one.reason.empty() && !SameName(one.changed.Name.view(), one.read.Name.view())) {
        for (int64_t other : RecordsNamed(*run.scan, one.changed.Name.view())) {
          if (other != number) {
            one.reason = "record " + std::to_string(other) + " is named " +
                         Shown(one.changed.Name.view()) + " already";
          }
        }
      }
      those.push_back(std::move(one));
    }
    if (!dry_run) {
      to_write.clear();
      written.clear();
      for (Chosen& one : those) {
        if (!one.reason.empty()) continue;
        to_write.push_back({one.place, &one.changed, one.image});
        written.push_back(&one);
      }
      const std::vector<std::string> reasons =
          run.writer.TrySaveBlockOfMany(run.users, first, block, to_write);
      for (size_t i = 0; i < written.size(); ++i) written[i]->reason = reasons[i];
    }
    for (const Chosen& one : those) {
      const int64_t number = first + static_cast<int64_t>(one.place);
      if (!one.reason.empty()) {
        run.out.Flush();
        run.io.Err(std::string(kProgram) + ": " + one.reason + ": not written\n");
        refused.push_back(number);
        continue;
      }
      ++changed_count;
      if (dry_run) {
        run.writer.Preview(run.out, "set", number, one.read.Name.view(), one.changes);
      } else {
        run.writer.ReportOneOfMany(run.out, "set", number, one.read.Name.view(), one.changes);
      }
    }
  };
  try {
    ForEachBlock(*run.scan, block_of);
  } catch (...) {
    // What was written is logged, whatever ended the change.
    try {
      run.writer.EndMany();
    } catch (...) {
    }
    throw;
  }
  run.writer.EndMany();
  std::string summary =
      "set: " + std::to_string(chosen) + " chosen, " + std::to_string(changed_count) +
      (dry_run ? " would change" : " changed") + ", " +
      std::to_string(chosen - changed_count - static_cast<int64_t>(refused.size())) +
      " unchanged, " + std::to_string(refused.size()) + " refused";
  if (!refused.empty()) {
    summary += " (";
    for (size_t i = 0; i < refused.size(); ++i) {
      if (i > 0) summary += ", ";
      summary += std::to_string(refused[i]);
    }
    summary += ")";
  }
  if (dry_run) summary += std::string(": ") + kDryRunNote;
  run.out.Line(summary);
  return refused.empty() ? 0 : kRefused;
}

}  // namespace

int SetCommand(CommandRun& run) {
  if (!run.options.where.empty()) return SetChosen(run);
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
  if (!SameName(changed.Name.view(), read.Name.view())) {
    run.writer.RefuseTakenName(*run.scan, changed.Name.view(), number);
  }
  if (run.options.dry_run) {
    run.writer.Preview(run.out, "set", number, read.Name.view(), changes);
    run.out.Line(kDryRunNote);
    return 0;
  }
  run.writer.SaveOver(run.users, number, read, changed);
  run.writer.Report(run.out, "set", number, read.Name.view(), changes);
  return 0;
}

}  // namespace kav::kavuser
