// kavuser import FILE [--apply] [--ignore-online]: what an export document
// changes (the named fields and bits over the record's raw bytes, further
// users appended), shown; with --apply written.
//
// The document is read as a stream, three times at most, and never held:
// the first reading checks every entry and makes the plan, the entries that
// change something as their place in the document, their record number (or
// an addition) and a hash of the record they make; the second shows the
// plan or writes the records in place; the third appends the additions.
// Beside the plan the import keeps 16 bytes a record of the board (a hash
// of its upper-cased Name and one of its bytes) and the reader 16 bytes an
// entry that gives a record number; a document of more entries that change
// something than 262 144, or twice the board's users, is refused, so that
// no document can take more than some 15 MB beside the board's share.
//
// The whole document is refused, nothing written, with the reason of each
// entry, when it would leave two records with one Name (the board's
// upper-casing), a record without a Name, or add a record whose raw bytes
// are another record's; an entry that leaves its record as it is breaks no
// rule, so a backup restored onto its own records stays as it is. An
// import is all or nothing about locks: every record it writes in place is
// locked, and the end of USERS.BBS looked at, before the first write.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/user_index.h"
#include "companions/kavuser/user_json.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"
#include "records/user_files.h"
#include "records/name_case.h"
#include "platform/signal_ending.h"

namespace kav::kavuser {
namespace {

// The reasons shown of a refused document; the rest are counted.
constexpr size_t kReasonsShown = 1000;
// Entries that change something, at most, in one document: this many, or
// twice the board's users when that is more. The plan and the additions'
// Names then take some 15 MB beside the board's share.
constexpr size_t kFewestPlannedAllowed = size_t{1} << 18;
// Separate locks taken on runs of records at most; more runs are one lock
// from the first record written to the last.
constexpr size_t kMostLockRuns = 64;

// A document file read through the file layer in pieces.
class FileSource : public DocumentSource {
 public:
  explicit FileSource(std::unique_ptr<RecordFile> file) : file_(std::move(file)) {}
  size_t Read(char* into, size_t most) override {
    const size_t got = file_->ReadBytesTo(offset_, most, into);
    offset_ += static_cast<int64_t>(got);
    return got;
  }

 private:
  std::unique_ptr<RecordFile> file_;
  int64_t offset_ = 0;
};

struct Planned {
  size_t index = 0;      // the entry's place in the document
  int64_t number = -1;   // -1: appended
  uint64_t result = 0;   // BytesHash of the record it makes
  uint64_t on_disk = 0;  // and of the record it replaces
};

// What an entry makes of its record.
struct Outcome {
  bool existing = false;
  int64_t number = -1;
  UserRecord on_disk;
  UserRecord result;
};

class Import {
 public:
  explicit Import(CommandRun& run)
      : run_(run),
        io_(run.io),
        dos_name_(DosNameOfHostPath(run.io, run.options.operands[0], "import")),
        count_(run.users.RecordCount()),
        most_planned_(std::max(kFewestPlannedAllowed, 2 * static_cast<size_t>(count_))) {}

  int Run() {
    if (!run_.platform.files.Exists(dos_name_)) UsageError(io_, "no file " + Shown(dos_name_));
    try {
      LookAtBoard();
      Plan();
    } catch (const std::bad_alloc&) {
      Refuse(io_, Shown(dos_name_) + ": not enough memory to read it: nothing written");
    }
    RefuseBrokenRules();
    if (!run_.options.apply) return Preview();
    return Apply();
  }

 private:
  // Reads the document again from its start; `take` gets each entry.
  std::string Read(const UserTaker& take) {
    FileSource source(run_.platform.files.OpenForReading(dos_name_, 1));
    return StreamExportDocument(source, take);
  }

  std::string EntryName(size_t index, const ImportedUser& user) const {
    return "user " + std::to_string(index + 1) +
           (user.record ? " (record " + std::to_string(*user.record) + ")" : "");
  }

  // The record an entry makes; a usage error for a value its field's rule
  // refuses.
  Outcome Make(size_t index, const ImportedUser& user) {
    Outcome outcome;
    outcome.existing = user.record && *user.record < count_;
    UserRecord base{};
    if (outcome.existing) {
      outcome.number = *user.record;
      outcome.on_disk = run_.users.Load(outcome.number);
      base = outcome.on_disk;
    } else {
      SetNewUserValues(base);
    }
    if (user.raw) base = DecodeUserRecord(*user.raw);
    UserRecord result = base;
    for (const auto& [name, entry] : user.fields) {
      const NamedUserField& field = *FindNamedUserField(name);
      // The value the base holds already changes no byte, whatever the rule says.
      if (entry == NamedFieldText(base, field)) continue;
      if (std::optional<std::string> why = CheckNamedFieldEntry(field, entry, run_.board.release)) {
        Stop(io_, kUsageError,
             Shown(dos_name_) + ": " + EntryName(index, user) + ": " + Shown(*why) +
                 ": nothing written");
      }
      run_.SetEdited(result, field, entry);
    }
    for (const auto& [name, set] : user.bits) SetUserBit(result, *FindListedBit(name), set);
    outcome.result = result;
    return outcome;
  }

  // The hashes of every record's upper-cased Name and of its bytes.
  void LookAtBoard() {
    name_hashes_.reserve(static_cast<size_t>(count_));
    image_hashes_.reserve(static_cast<size_t>(count_));
    const NamedUserField& name_field = *FindNamedUserField("Name");
    ForEachRecord(*run_.scan, [&](int64_t number, std::string_view image) {
      if (number >= count_) return false;
      const std::string_view name = NamedFieldViewIn(image, name_field);
      name_hashes_.push_back(name.empty() ? 0 : UpperNameHash(name));
      image_hashes_.emplace_back(BytesHash(image), number);
      return true;
    });
    std::sort(image_hashes_.begin(), image_hashes_.end());
    renamed_.assign(name_hashes_.size(), false);
  }

  // The reason entry `index` breaks a rule.
  void Reason(size_t index, const std::string& reason) {
    if (reasons_.size() < kReasonsShown) reasons_.emplace_back(index, reason);
    ++broken_;
  }

  void Plan() {
    const std::string error = Read([&](size_t index, const ImportedUser& user) {
      const Outcome outcome = Make(index, user);
      const std::string image = EncodeUserRecord(outcome.result);
      if (outcome.existing && image == EncodeUserRecord(outcome.on_disk)) return;
      if (plan_.size() >= most_planned_) {
        Refuse(io_, Shown(dos_name_) + ": more than " + std::to_string(most_planned_) +
                        " entries that change something: import it in parts; nothing written");
      }
      plan_.push_back({index, outcome.existing ? outcome.number : -1, BytesHash(image),
                       outcome.existing ? BytesHash(EncodeUserRecord(outcome.on_disk)) : 0});
      const std::string_view name = outcome.result.Name.view();
      if (name.empty()) Reason(index, EntryName(index, user) + ": no Name");
      if (outcome.existing) {
        const size_t at = static_cast<size_t>(outcome.number);
        name_hashes_[at] = name.empty() ? 0 : UpperNameHash(name);
        renamed_[at] = !SameName(name, outcome.on_disk.Name.view());
        return;
      }
      if (!name.empty()) added_names_.emplace_back(UpperNameHash(name), index);
      if (user.raw) RefuseCopiedRaw(index, user, *user.raw);
    });
    if (!error.empty()) {
      Stop(io_, kUsageError, Shown(dos_name_) + ": " + error + ": nothing written");
    }
    FindSharedNames();
  }

  // An addition whose raw bytes are a record's of the board or another
  // addition's.
  void RefuseCopiedRaw(size_t index, const ImportedUser& user, std::string_view raw) {
    const uint64_t hash = BytesHash(raw);
    auto match = std::lower_bound(image_hashes_.begin(), image_hashes_.end(),
                                  std::pair<uint64_t, int64_t>{hash, INT64_MIN});
    for (; match != image_hashes_.end() && match->first == hash; ++match) {
      if (EncodeUserRecord(run_.users.Load(match->second)) == raw) {
        return Reason(index, EntryName(index, user) + ": its raw bytes are record " +
                                 std::to_string(match->second) + "'s");
      }
    }
    added_raws_.emplace_back(hash, index);
  }

  // Two records left with one Name where one of them is the document's
  // doing (an addition, or a record it renames).
  void FindSharedNames() {
    // Each Name: its hash and who carries it, a record (>= 0) or an
    // addition (-1 - its entry's place).
    std::vector<std::pair<uint64_t, int64_t>> names;
    for (size_t number = 0; number < name_hashes_.size(); ++number) {
      if (name_hashes_[number] != 0) {
        names.emplace_back(name_hashes_[number], static_cast<int64_t>(number));
      }
    }
    for (const auto& [hash, index] : added_names_) {
      names.emplace_back(hash, -1 - static_cast<int64_t>(index));
    }
    std::sort(names.begin(), names.end());
    // The entry that renames a record, or makes an addition.
    auto entry_of = [&](int64_t who) -> size_t {
      if (who < 0) return static_cast<size_t>(-1 - who);
      for (const Planned& planned : plan_) {
        if (planned.number == who) return planned.index;
      }
      return SIZE_MAX;
    };
    auto describe = [&](int64_t who) {
      const size_t index = entry_of(who);
      if (who >= 0 && !renamed_[static_cast<size_t>(who)]) return "record " + std::to_string(who);
      return "user " + std::to_string(index + 1) +
             (who >= 0 ? " (record " + std::to_string(who) + ")" : "");
    };
    for (size_t first = 0; first < names.size();) {
      size_t end = first + 1;
      while (end < names.size() && names[end].first == names[first].first) ++end;
      for (size_t i = first; end - first > 1 && i < end; ++i) {
        const int64_t who = names[i].second;
        if (who >= 0 && !renamed_[static_cast<size_t>(who)]) continue;
        const int64_t other = names[i == first ? first + 1 : first].second;
        Reason(entry_of(who), describe(who) + ": its Name would be " + describe(other) + "'s too");
      }
      first = end;
    }
    std::sort(added_raws_.begin(), added_raws_.end());
    for (size_t i = 1; i < added_raws_.size(); ++i) {
      if (added_raws_[i].first == added_raws_[i - 1].first) {
        Reason(added_raws_[i].second, "user " + std::to_string(added_raws_[i].second + 1) +
                                          ": its raw bytes are user " +
                                          std::to_string(added_raws_[i - 1].second + 1) + "'s");
      }
    }
  }

  void RefuseBrokenRules() {
    if (broken_ == 0) return;
    run_.out.Flush();
    std::stable_sort(reasons_.begin(), reasons_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, reason] : reasons_) {
      io_.Err(std::string(kProgram) + ": " + Shown(dos_name_) + ": " + reason + "\n");
    }
    std::string more;
    if (broken_ > reasons_.size()) {
      more = " (" + std::to_string(broken_ - reasons_.size()) + " more not shown)";
    }
    Refuse(io_, Shown(dos_name_) + ": " + std::to_string(broken_) +
                    (broken_ == 1 ? " entry breaks" : " entries break") + " the Name rules" + more +
                    ": nothing written");
  }

  // Walks the document once more with the plan: `step` gets each planned
  // entry's outcome, checked against the plan.
  void Replay(const std::function<void(const Planned&, const Outcome&)>& step) {
    size_t next = 0;
    const std::string error = Read([&](size_t index, const ImportedUser& user) {
      if (next >= plan_.size() || plan_[next].index != index) return;
      const Planned& planned = plan_[next++];
      const Outcome outcome = Make(index, user);
      if (BytesHash(EncodeUserRecord(outcome.result)) != planned.result) {
        Refuse(io_, Shown(dos_name_) + " or record " + std::to_string(planned.number) +
                        " changed while it was imported: stopped before " + EntryName(index, user));
      }
      step(planned, outcome);
    });
    if (!error.empty() || next != plan_.size()) {
      Refuse(io_, Shown(dos_name_) + " changed while it was imported: stopped");
    }
  }

  int Preview() {
    Output& out = run_.out;
    Replay([&](const Planned&, const Outcome& outcome) {
      if (!outcome.existing) {
        out.Line("add " + Shown(outcome.result.Name.view()));
        return;
      }
      const std::vector<Change> changes = ChangesBetween(outcome.on_disk, outcome.result);
      const std::string what =
          changes.empty() ? "bytes outside the named fields" : DescribeChanges(changes, Shown);
      out.Line("record " + std::to_string(outcome.number) + " " +
               Shown(outcome.on_disk.Name.view()) + ": " + what);
    });
    if (plan_.empty()) out.Line("no changes");
    return 0;
  }

  // The first name USERON.BBS holds, if any.
  std::optional<std::string> AnyoneOnLine() {
    const std::string online = run_.board.main_path + kUsersOnlineFileName;
    if (!run_.platform.files.Exists(online)) return std::nullopt;
    std::optional<std::string> found;
    run_.platform.files.ReadBlocks(online, 306 * kOnlineRecordSize, [&](std::string_view block) {
      for (size_t at = 0; !found && at + kOnlineRecordSize <= block.size();
           at += kOnlineRecordSize) {
        std::string name = OnlineRecordName(block.substr(at));
        if (!name.empty()) found = std::move(name);
      }
      return !found;
    });
    return found;
  }

  // Every record written in place locked, in runs of neighbours; refused,
  // nothing written, when another program holds one.
  std::vector<std::unique_ptr<RangeLock>> LockRecords() {
    std::vector<int64_t> numbers;
    for (const Planned& planned : plan_) {
      if (planned.number >= 0) numbers.push_back(planned.number);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::pair<int64_t, int64_t>> runs;  // first, last
    for (const int64_t number : numbers) {
      if (!runs.empty() && runs.back().second + 1 >= number) {
        runs.back().second = number;
      } else {
        runs.emplace_back(number, number);
      }
    }
    if (runs.size() > kMostLockRuns) runs = {{runs.front().first, runs.back().second}};
    std::vector<std::unique_ptr<RangeLock>> locks;
    const std::string users_name = run_.board.users_path + kUsersFileName;
    for (const auto& [first, last] : runs) {
      std::unique_ptr<RangeLock> lock = run_.platform.files.TryLockRange(
          users_name, first * kRecordSize, static_cast<size_t>((last - first + 1) * kRecordSize));
      if (lock == nullptr) {
        Refuse(io_, (first == last
                         ? "record " + std::to_string(first)
                         : "records " + std::to_string(first) + " to " + std::to_string(last)) +
                        " locked by another program: no user imported");
      }
      locks.push_back(std::move(lock));
    }
    return locks;
  }

  // Under the locks, before the first write: every record to be written in
  // place is still the one the plan was made from.
  void RefuseChangedMeanwhile() {
    std::vector<std::pair<int64_t, uint64_t>> expected;
    for (const Planned& planned : plan_) {
      if (planned.number >= 0) expected.emplace_back(planned.number, planned.on_disk);
    }
    std::sort(expected.begin(), expected.end());
    size_t next = 0;
    ForEachRecord(*run_.scan, [&](int64_t number, std::string_view image) {
      for (; next < expected.size() && expected[next].first == number; ++next) {
        if (BytesHash(image) != expected[next].second) {
          Refuse(io_, "record " + std::to_string(number) +
                          " was changed by another program meanwhile: no user imported");
        }
      }
      return next < expected.size();
    });
  }

  int Apply() {
    Output& out = run_.out;
    // The board's rule settled before the first lock and write: deciding it
    // may read the user files, and closing those descriptors would give up
    // the locks the import holds.
    run_.rules.Rule();
    const IndexState index = LookAtIndex(run_);
    if (plan_.empty()) {
      if (!index.InStep()) RebuildIndex(run_, "import");
      out.Line("no changes");
      return 0;
    }
    if (!run_.options.ignore_online) {
      if (const std::optional<std::string> on_line = AnyoneOnLine()) {
        Refuse(io_, Shown(*on_line) +
                        " is on line (USERON.BBS): no user imported (after a crash that left "
                        "callers there, --ignore-online imports all the same)");
      }
    }
    const bool adds =
        std::any_of(plan_.begin(), plan_.end(), [](const Planned& p) { return p.number < 0; });
    if (adds && run_.users.SizeInBytes() % kRecordSize != 0) {
      Refuse(io_, std::string(kUsersFileName) +
                      " ends in a partial record (the board may be writing it): nothing written");
    }
    run_.writer.RequireLog();
    const std::string users_name = run_.board.users_path + kUsersFileName;
    if (adds && run_.platform.files.TryLockRange(users_name, run_.users.SizeInBytes(),
                                                 kUserRecordSize) == nullptr) {
      Refuse(io_, "the user files are locked by another program: no user imported");
    }
    if (!index.InStep()) RebuildIndex(run_, "import");
    {
      // Held while the records are written in place; given up before the
      // additions, whose own locks take the file's end.
      const std::vector<std::unique_ptr<RangeLock>> locks = LockRecords();
      RefuseChangedMeanwhile();
      Replay([&](const Planned& planned, const Outcome& outcome) {
        if (planned.number < 0) return;
        const std::vector<Change> changes = ChangesBetween(outcome.on_disk, outcome.result);
        // A record and its index entry are written together: a signal waits.
        const SignalEndingsWait record_in_step;
        run_.writer.SaveOver(run_.users, planned.number, outcome.on_disk, outcome.result);
        run_.writer.Report(out, "import", planned.number, outcome.on_disk.Name.view(), changes,
                           changes.empty() ? "bytes outside the named fields" : "");
      });
    }
    if (!adds) return 0;
    Replay([&](const Planned& planned, const Outcome& outcome) {
      if (planned.number >= 0) return;
      UserRecord record = outcome.result;
      const int64_t number = run_.writer.Append(run_.users, record, run_.KeepsCenturyTexts());
      run_.writer.Report(out, "import", number, outcome.result.Name.view(), {}, "added");
    });
    return 0;
  }

  CommandRun& run_;
  ShellIo& io_;
  const std::string dos_name_;
  const int64_t count_;
  const size_t most_planned_;
  std::vector<Planned> plan_;
  // For each record of the board: the hash of the Name it will have (0:
  // none), whether the document renames it, and the hashes of the bytes.
  std::vector<uint64_t> name_hashes_;
  std::vector<bool> renamed_;
  std::vector<std::pair<uint64_t, int64_t>> image_hashes_;
  // The additions' Names and raw bytes, by hash, with their entry's place.
  std::vector<std::pair<uint64_t, size_t>> added_names_;
  std::vector<std::pair<uint64_t, size_t>> added_raws_;
  std::vector<std::pair<size_t, std::string>> reasons_;
  size_t broken_ = 0;
};

}  // namespace

int ImportCommand(CommandRun& run) { return Import(run).Run(); }

}  // namespace kav::kavuser
