// kavuser's writes and what they leave in the activity log: a record saved
// in place under its lock after the record on disk was compared with the
// one read, an added user with its index entry and companion records, and
// one log line a change, "kavuser: <what> <record> <name>: <field> <old>
// -> <new>, ...", which never shows a password or its checksum.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_layer.h"
#include "records/board_user_rules.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"
#include "terminal/activity_log.h"

namespace kav {
struct Platform;
class ShellIo;
class FileLayer;
class UsersFile;
}  // namespace kav

namespace kav::kavuser {

struct Board;
class Output;

// One named field's change.
struct Change {
  std::string field;
  std::string before;  // CP437
  std::string after;
  bool secret = false;  // the password's checksum: named, never shown
};

// The named fields whose texts differ, in file order.
std::vector<Change> ChangesBetween(const UserRecord& before, const UserRecord& after);
// The same when the records' images are at hand (a pass over many records).
std::vector<Change> ChangesBetween(const UserRecord& before, std::string_view before_image,
                                   const UserRecord& after, std::string_view after_image);

// A record of a block to write: its place in the block, the record and its
// image.
struct RecordToWrite {
  size_t place;
  const UserRecord* record;
  std::string_view image;
};

// "Security 10 -> 20, Location A -> B"; each value through `show`. The
// password's checksum is named, never shown.
std::string DescribeChanges(const std::vector<Change>& changes,
                            const std::function<std::string(std::string_view)>& show);

class Writer {
 public:
  Writer(Platform& platform, ShellIo& io, const Board& board, BoardUserRules& rules);

  FileLayer& files();

  // The log line "kavuser: <what> <record> <name>: <text>" (CP437 values
  // with their control codes as stand-ins) and the same on standard output
  // without the program's name.
  void Report(Output& out, const std::string& what, int64_t number, std::string_view name,
              const std::vector<Change>& changes, const std::string& plain = "");
  // The same line on standard output alone, for a change not made (a dry
  // run).
  void Preview(Output& out, const std::string& what, int64_t number, std::string_view name,
               const std::vector<Change>& changes, const std::string& plain = "");

  // Refused when USERSIDX.BBS is missing.
  void RefuseWithoutIndex();

  // The activity log made ready for the lines of the changes to come;
  // refused, with nothing written, when it cannot be written. Every write
  // below asks for it first.
  void RequireLog();

  // Why record `number` may not be written because its user is on line
  // (USERON.BBS names them), or empty.
  std::string OnLineReason(int64_t number, const UserRecord& record);

  // Refused when USERON.BBS names record `number`.
  void RefuseOnLine(int64_t number, const UserRecord& record);

  // Record `number` replaced by `record`, when the record on disk is still
  // `read`; refused (after what was written before) otherwise.
  void SaveOver(UsersFile& users, int64_t number, const UserRecord& read, const UserRecord& record);
  // The same, giving back why it was not written (empty when it was)
  // instead of ending the run.
  std::string TrySaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                          const UserRecord& record);

  // `record` appended to USERS.BBS as the board appends, with its index
  // entry and a record in each companion file in step, its century texts
  // as the board keeps them (`board_keeps`); its number. Refused, with
  // nothing written, when the users' files cannot take it now.
  int64_t Append(UsersFile& users, UserRecord& record, const BoardKeepsCenturyTexts& board_keeps);

  // Refused when another record than `except` is named `name` already.
  void RefuseTakenName(RecordFile& users, std::string_view name, int64_t except);

  // --- A change of many records ---
  // The same locks, checks and log lines as SaveOver and Report for each
  // record, through USERS.BBS and USERSIDX.BBS held open for the whole
  // change and USERON.BBS read once, the log lines appended a block at a
  // time: a change of every record of a large board costs a few system
  // calls a record. BeginMany refuses when the index is missing (as
  // a dry run does too); EndMany appends the lines still to come.
  void BeginMany(bool dry_run);
  std::string OnLineReasonOfMany(int64_t number, const UserRecord& record);
  std::string TrySaveOneOfMany(UsersFile& users, int64_t number, const UserRecord& read,
                               const UserRecord& record);
  // The records to write of one block of a pass (record_scan.h): `first`
  // is the block's first record, `read` its images as read before, and
  // `changes` the records to write by their place in the block with their
  // new images. Under one lock on the block's records and one on their
  // index entries, each record to write is compared with the disk, and the
  // block (its other records as the disk holds them) and its index entries
  // go in one write each. A block with few records to write, a short one
  // or one where another program holds a lock is written a record at a
  // time (TrySaveOneOfMany). Gives back, for each record to write, why it
  // was not written (empty when it was).
  std::vector<std::string> TrySaveBlockOfMany(UsersFile& users, int64_t first,
                                              std::string_view read,
                                              const std::vector<RecordToWrite>& changes);
  void ReportOneOfMany(Output& out, const std::string& what, int64_t number, std::string_view name,
                       const std::vector<Change>& changes);
  void EndMany();

  ActivityLog& log() { return log_; }

 private:
  Platform& platform_;
  ShellIo& io_;
  const Board& board_;
  BoardUserRules& rules_;
  ActivityLog log_;
  bool log_ready_ = false;
  // A change of many records.
  std::unique_ptr<RecordFile> index_;
  std::unique_ptr<RecordFile> user_blocks_;
  std::unique_ptr<RecordFile> index_blocks_;
  std::string block_bytes_;
  std::string entry_bytes_;
  std::optional<std::vector<std::string>> on_line_;  // sorted; nullopt: asked each time
  std::vector<std::string> pending_lines_;
  // The board's name rule, settled before the change of many takes a lock.
  NameCase many_rule_ = NameCase::kAsciiOnly;
};

}  // namespace kav::kavuser
