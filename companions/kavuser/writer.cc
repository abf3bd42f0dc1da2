/*
 * Compares two states of a user record, writes the new one to the user files together with its
 * index entry, and words the change for the screen and the activity log. A single change goes
 * through TrySaveOver or SaveOver and a new user through Append. A change of many records starts
 * with BeginMany, which opens the index and block views and keeps the names on line; then
 * TrySaveBlockOfMany writes, ReportOneOfMany gathers log lines, and EndMany must come last to
 * append those still waiting. The saving methods prepare the log before they touch a record, so a
 * change that could not be logged is not made.
 */
#include "companions/kavuser/writer.h"

#include <algorithm>

#include "companions/kavuser/board.h"
#include "companions/kavuser/output.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/ending.h"
#include "platform/clock.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"
#include "records/user_files.h"

namespace kav::kavuser {

std::vector<Change> ChangesBetween(const UserRecord& before, const UserRecord& after) {
  return ChangesBetween(before, EncodeUserRecord(before), after, EncodeUserRecord(after));
}

// The images must be the encodings of the two records: they decide which fields are looked at,
// while the texts come from the records. When only the deleted bit is set, the list holds its byte
// as 0 -> 1 and then Deleted as no -> yes.
std::vector<Change> ChangesBetween(const UserRecord& before, std::string_view before_image,
                                   const UserRecord& after, std::string_view after_image) {
  std::vector<Change> changes;
  // Only the fields whose bytes differ are looked at as texts: a change of
  // many records asks this of every one.
  for (const NamedUserField& field : NamedUserFields()) {
    if (before_image.substr(field.offset, field.size) ==
        after_image.substr(field.offset, field.size)) {
      continue;
    }
    std::string old_value = NamedFieldText(before, field);
    std::string new_value = NamedFieldText(after, field);
    // Bytes may differ where the text does not, and such a field is no change to tell of.
    if (old_value == new_value) continue;
    // The last member marks the field as secret; DescribeChanges then leaves both values out of
    // the screen and the log.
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

// Puts both values through `show`, so one list can be worded for the log and for the screen. A
// security change and a password change give "Security 10 -> 50, PasswordCrc changed"; an empty
// list gives an empty text.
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

Writer::Writer(Platform& platform, ShellIo& io, const Board& board, BoardUserRules& rules)
    : platform_(platform),
      io_(io),
      board_(board),
      rules_(rules),
      log_(platform.files, platform.clock, ProgramVersionLine()) {}

FileLayer& Writer::files() { return platform_.files; }

// A `plain` text that is not empty takes the place of the list of changes. The same line is made
// twice, with SafeText for the log and Shown for `out`. The log is not prepared here: the save
// before it has done that through RequireLog.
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

// Words the line as Report does but leaves the log alone, so a dry run leaves no trace there.
void Writer::Preview(Output& out, const std::string& what, int64_t number, std::string_view name,
                     const std::vector<Change>& changes, const std::string& plain) {
  const std::string shown = plain.empty() ? DescribeChanges(changes, Shown) : plain;
  out.Line(what + " " + std::to_string(number) + " " + Shown(name) + ": " + shown);
  out.Flush();
}

// Comes back only if the index exists at this moment. A caller that was told of a missing index
// may therefore still get control back, when another program has made the file since.
void Writer::RefuseWithoutIndex() {
  if (!files().Exists(board_.users_path + kUsersIndexFileName)) {
    Refuse(io_, Shown(board_.users_path) + kUsersIndexFileName + " is missing (" + kProgram +
                    " check --repair-index makes it): nothing written");
  }
}

// Prepares the log once for this Writer; later calls return at once. The flag is set only after
// Prepare succeeds, and a ProgramEnding from it becomes a refusal while nothing has been written
// yet.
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

// `read` is the record as the caller first saw it, handed on so that a change made on disk since
// then is noticed. A locked or changed record comes back as a reason, which lets the caller go on
// with other records; user files that are gone end the run through Refuse.
std::string Writer::TrySaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                                const UserRecord& record) {
  RequireLog();
  std::string no_exchange;
  SaveTarget target{users, board_.users_path, "", false, no_exchange,
                    rules_.NameCaseForRecord(record)};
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
    case SaveOutcome::kUsersGone:
      // There is no break here because Refuse does not return.
      Refuse(io_, std::string(kUsersFileName) +
                      " went meanwhile (erased or renamed away): record " +
                      std::to_string(number) + " not written");
    case SaveOutcome::kRecordGone:
      Refuse(io_, "record " + std::to_string(number) + " is no longer in the " + kUsersFileName +
                      " another program put in its place: not written");
  }
  return "";
}

// For a caller with one record to save: the reason that TrySaveOver would hand back ends the run
// instead.
void Writer::SaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                      const UserRecord& record) {
  const std::string reason = TrySaveOver(users, number, read, record);
  if (!reason.empty()) Refuse(io_, reason + ": not written");
}

int64_t Writer::Append(UsersFile& users, UserRecord& record,
                       const BoardKeepsCenturyTexts& board_keeps) {
  RequireLog();
  // The clock's year is cut to two digits, so 1994 is passed as 94 and 2005 as 5.
  const AddedUser added =
      AddUserRecord(files(), users, board_.users_path, record, rules_.NameCaseForRecord(record),
                    platform_.clock.Now().year % 100, board_keeps);
  switch (added.outcome) {
    case AddOutcome::kAdded:
      break;
    case AddOutcome::kPartialRecord:
      Refuse(io_, std::string(kUsersFileName) +
                      " ends in a partial record (the board may be writing it): no user added");
    case AddOutcome::kIndexMissing:
      RefuseWithoutIndex();
      // Reached when the index has appeared again since AddUserRecord missed it. The user was not
      // added all the same, so the run still ends here.
      Refuse(io_, std::string(kUsersIndexFileName) + " is missing: no user added");
    case AddOutcome::kBusy:
      Refuse(io_, "the user files are locked by another program: no user added");
  }
  // The user is in the files by now, so a notice is logged and shown but does not stop the run.
  for (const std::string& notice : added.notices) {
    log_.LogLine(std::string(kProgram) + ": " + notice);
    io_.Err(std::string(kProgram) + ": " + notice + "\n");
  }
  return added.number;
}

// `except` is the record that may hold the name, such as the one being edited; a number no record
// has makes every holder of the name a reason to refuse.
void Writer::RefuseTakenName(RecordFile& users, std::string_view name, int64_t except) {
  for (int64_t other : RecordsNamed(users, name)) {
    if (other != except) {
      Refuse(io_, "record " + std::to_string(other) + " is named " + Shown(name) +
                      " already: nothing written");
    }
  }
}

// The users on line kept once for a change of many records: at most this
// many names (a USERON.BBS of more is asked again for each record).
constexpr size_t kMostOnLineKept = 4096;
// Records of one block to write at the least for the block's one write.
constexpr size_t kFewestForOneWrite = 8;
// Log lines of a change of many records appended at a time.
constexpr size_t kLogLinesPerAppend = 256;

// Must run before the other methods for many records. A dry run still needs the index to exist,
// but leaves the rule, index_ and the block views unset, so no save may follow it.
void Writer::BeginMany(bool dry_run) {
  RefuseWithoutIndex();
  if (!dry_run) {
    // Settled now: deciding it later may read the user files, and closing
    // those descriptors would give up the locks the change holds.
    many_rule_ = rules_.Rule();
    const std::string users_name = board_.users_path + kUsersFileName;
    const std::string index_name = board_.users_path + kUsersIndexFileName;
    index_ = files().OpenRecordFile(index_name, kIndexRecordSize);
    // The same two files with a block of records as their "record": one
    // lock and one write a block.
    user_blocks_ =
        files().OpenRecordFile(users_name, static_cast<size_t>(kRecordsPerBlock) * kUserRecordSize);
    index_blocks_ = files().OpenRecordFile(
        index_name, static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize);
  }
  const std::string online = board_.main_path + kUsersOnlineFileName;
  std::vector<std::string> names;
  bool all = true;
  if (files().Exists(online)) {
    files().ReadBlocks(online, 306 * kOnlineRecordSize, [&](std::string_view block) {
      // Only whole records are read; a shorter piece at the end of a block is passed over.
      for (size_t at = 0; at + kOnlineRecordSize <= block.size(); at += kOnlineRecordSize) {
        std::string name = OnlineRecordName(block.substr(at));
        if (!name.empty()) names.push_back(std::move(name));
      }
      // Exactly 4096 names are still kept; with 4097 the list is given up.
      all = names.size() <= kMostOnLineKept;
      return all;
    });
  }
  // OnLineReasonOfMany searches by halves, which needs sorted names.
  std::sort(names.begin(), names.end());
  // An empty list and an unset one differ: without a USERON.BBS the list is empty and nobody is on
  // line, while an unset list sends each record through OnLineReason.
  if (all) on_line_ = std::move(names);
}

std::string Writer::OnLineReasonOfMany(int64_t number, const UserRecord& record) {
  if (!on_line_) return OnLineReason(number, record);
  const std::string name(record.Name.view());
  if (!std::binary_search(on_line_->begin(), on_line_->end(), name)) return "";
  return "record " + std::to_string(number) + " " + Shown(record.Name.view()) +
         " is on line (USERON.BBS names them)";
}

// Needs BeginMany without dry_run, for index_ and many_rule_. Both locks are held until return,
// and nothing is written unless both were had and the record still equals `read`.
std::string Writer::TrySaveOneOfMany(UsersFile& users, int64_t number, const UserRecord& read,
                                     const UserRecord& record) {
  RequireLog();
  // As SaveUserRecord: the record and its index entry locked before the
  // first byte goes, the record compared under its lock.
  const std::unique_ptr<RangeLock> record_lock = users.TryLock(number);
  if (record_lock == nullptr) {
    return "record " + std::to_string(number) + " is locked by another program";
  }
  if (!(users.Load(number) == read)) {
    return "record " + std::to_string(number) + " was changed by another program meanwhile";
  }
  const std::unique_ptr<RangeLock> index_lock = index_->TryLock(number);
  if (index_lock == nullptr) {
    return "record " + std::to_string(number) + " is locked by another program";
  }
  users.Write(number, record);
  index_->Write(number, EncodeIndexRecord(IndexRecordFor(record, many_rule_)));
  return "";
}

// `first` is the number of the record at the start of `read`, and a change's place counts records
// from there. The reasons stand in the order of `changes`, empty for a record that was written.
// The block is written whole where that is possible, else record by record.
std::vector<std::string> Writer::TrySaveBlockOfMany(UsersFile& users, int64_t first,
                                                    std::string_view read,
                                                    const std::vector<RecordToWrite>& changes) {
  std::vector<std::string> reasons(changes.size());
  if (changes.empty()) return reasons;
  RequireLog();
  const auto per_block = static_cast<size_t>(kRecordsPerBlock);
  // With blocks of 100 records, say, first 300 gives block 3. So would 350, but its remainder of
  // 50 keeps it from counting as whole.
  const int64_t block = first / kRecordsPerBlock;
  // A whole block, with its whole run of index entries, and enough records
  // to write that one write is cheaper than one a record. An index shorter
  // than the block is extended by its own entries only, as a single save
  // extends it.
  const bool whole = first % kRecordsPerBlock == 0 && read.size() == per_block * kUserRecordSize &&
                     index_->SizeInBytes() >=
                         (first + kRecordsPerBlock) * static_cast<int64_t>(kIndexRecordSize) &&
                     changes.size() >= kFewestForOneWrite;
  std::unique_ptr<RangeLock> users_lock = whole ? user_blocks_->TryLock(block) : nullptr;
  std::unique_ptr<RangeLock> index_lock =
      users_lock == nullptr ? nullptr : index_blocks_->TryLock(block);
  // One test covers three cases: the block is not whole, its records are locked elsewhere, or its
  // index entries are.
  if (index_lock == nullptr) {
    // The block's lock covers the records about to be locked singly, so it goes first. A lock held
    // elsewhere on one record then costs that record alone, not the block.
    users_lock.reset();
    for (size_t i = 0; i < changes.size(); ++i) {
      const RecordToWrite& change = changes[i];
      reasons[i] = TrySaveOneOfMany(users, first + static_cast<int64_t>(change.place),
                                    DecodeUserRecord(read.substr(change.place * kUserRecordSize)),
                                    *change.record);
    }
    return reasons;
  }
  // Read again under the locks, because `read` is older: writing it back would undo what another
  // program has since done to the block's other records.
  user_blocks_->ReadBytesInto(block * static_cast<int64_t>(per_block * kUserRecordSize),
                              per_block * kUserRecordSize, block_bytes_);
  index_blocks_->ReadBytesInto(block * static_cast<int64_t>(per_block * kIndexRecordSize),
                               per_block * kIndexRecordSize, entry_bytes_);
  bool any = false;
  for (size_t i = 0; i < changes.size(); ++i) {
    const size_t place = changes[i].place;
    const size_t at = place * kUserRecordSize;
    // A record that differs from what the caller saw is left as it is on disk, and the rest of the
    // block still goes ahead.
    if (block_bytes_.compare(at, kUserRecordSize, read.substr(at, kUserRecordSize)) != 0) {
      reasons[i] = "record " + std::to_string(first + static_cast<int64_t>(place)) +
                   " was changed by another program meanwhile";
      continue;
    }
    // The image must be exactly kUserRecordSize bytes; another length would shift every record
    // after it in the block.
    block_bytes_.replace(at, kUserRecordSize, changes[i].image);
    entry_bytes_.replace(place * kIndexRecordSize, kIndexRecordSize,
                         EncodeIndexRecord(IndexRecordFor(*changes[i].record, many_rule_)));
    any = true;
  }
  if (!any) return reasons;
  // The records and entries not changed go back as they were read under
  // the lock.
  user_blocks_->Write(block, block_bytes_);
  index_blocks_->Write(block, entry_bytes_);
  return reasons;
}

// The line goes to `out` at once, but its log line waits in pending_lines_. Of 600 changes, 256
// are appended at the 256th and again at the 512th, and the last 88 wait for the caller's EndMany.
void Writer::ReportOneOfMany(Output& out, const std::string& what, int64_t number,
                             std::string_view name, const std::vector<Change>& changes) {
  const std::string head = what + " " + std::to_string(number) + " ";
  pending_lines_.push_back(std::string(kProgram) + ": " + head + SafeText(name) + ": " +
                           DescribeChanges(changes, SafeText));
  out.Line(head + Shown(name) + ": " + DescribeChanges(changes, Shown));
  if (pending_lines_.size() >= kLogLinesPerAppend) EndMany();
}

// May be called more than once. The lines are dropped only after LogLines has returned, so an
// exception from it leaves them waiting.
void Writer::EndMany() {
  log_.LogLines(pending_lines_);
  pending_lines_.clear();
}

}  // namespace kav::kavuser
