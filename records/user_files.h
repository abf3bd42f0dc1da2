// The user editor's operations on the board's user files.
//
// USERS.BBS (in the users directory) is opened when the editor is entered
// and stays open until it is left; a record is read with one seek and one
// read and written back in place with one seek and one write, under a lock
// on the record's bytes, because the board may have the file open at the
// same time (see UsersFile::Write and TryLock). Only
// whole records count: a last record shorter than 1016 bytes is neither
// counted nor ever written.
//
// A save keeps the other files in step, in this order: the record goes into
// the exchange record (EXITINFO.BBS in memory) when it is the caller's own,
// then to USERS.BBS, then EXITINFO.BBS is rewritten whole (door mode only),
// then the user's USERSIDX.BBS entry gets the checksums of the name and the
// handle. USERSIDX.BBS must exist; it is never created.
//
// USERON.BBS (in the main directory, read only, optional) names the users on
// line on the board's nodes; the on-line test keeps the editor off a user
// that the board is serving elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/name_case.h"
#include "records/user_record.h"

namespace kav {

class FileLayer;
class RangeLock;
class RecordFile;
enum class HeldFile;

// USERS.BBS, open for record reads and writes.
class UsersFile {
 public:
  // Opens `users_path` + "USERS.BBS"; a failure ends the run (run-time error).
  UsersFile(FileLayer& files, const std::string& users_path);
  ~UsersFile();

  // Whole records in the file, from its size (no read).
  int64_t RecordCount();
  // The file's size in bytes: more than RecordCount() records' worth when
  // it ends in a partial record (what a board writing at the same moment
  // can leave).
  int64_t SizeInBytes();
  // The images of records `first` to `first + count - 1`, one after the
  // other, in one read; a record missing or short is a run-time error, as
  // for Load.
  std::string ReadRecords(int64_t first, int64_t count);
  // Record `number` (a missing or short record is a run-time error).
  UserRecord Load(int64_t number);
  // Writes `record` over record `number`: one seek, one write, under a
  // lock on the record's bytes (see FileLayer).
  void Write(int64_t number, const UserRecord& record);
  // A lock on record `number`, or nullptr when another process holds one
  // after the file layer's wait.
  std::unique_ptr<RangeLock> TryLock(int64_t number);
  // Whether "USERS.BBS" in the users directory is still the file held, and
  // the file at the name taken in its place (RecordFile::FollowName): a copy
  // renamed over it by a packer or a restore is what the board reads.
  HeldFile AtItsName();
  HeldFile FollowName();
  // Appends `record` with one write at the file's end as it is at that
  // moment, as the board appends (RecordFile::Append); the offset where it
  // landed.
  int64_t Append(const UserRecord& record);
  // Takes an Append that landed at `offset` back, when nothing came after
  // it (RecordFile::TakeBackAppend); true when taken back.
  bool TakeBackAppend(int64_t offset);

 private:
  std::unique_ptr<RecordFile> file_;
};

// Whole records in `users_path` + "USERS.BBS", from the file's size; 0 when
// the file is missing.
int64_t CountUserRecords(FileLayer& files, const std::string& users_path);

// The first whole record of `users_path` + "USERS.BBS" whose Name equals
// `name` with case ignored (both upper-cased), or nullopt (also without the
// file). Read in blocks up to the match, so the file's size costs no memory.
std::optional<UserRecord> FindUserNamed(FileLayer& files, const std::string& users_path,
                                        std::string_view name);
// Whether the board keeps century texts: some record of `users` holds one
// (IsCenturyText) at any of its four dates. The records are read from the
// last one back, in blocks, up to the first that holds one (on a board that
// keeps them, one of its newest), so only a board without them is read
// whole.
bool AnyUserHasCenturyText(UsersFile& users);

// Writes index entry `number` of `users_path` + "USERSIDX.BBS" with the
// keys of `record`'s name and handle by the board's rule `name_case`
// (records/name_case.h). The file must exist; an entry past its end
// extends it.
void WriteIndexEntry(FileLayer& files, const std::string& users_path, int64_t number,
                     const UserRecord& record, NameCase name_case);

// Where a save goes.
struct SaveTarget {
  UsersFile& users;
  std::string users_path;
  std::string config_path;
  // Door mode: EXITINFO.BBS is rewritten with the exchange record.
  bool door_mode = false;
  std::string& exchange_record;
  // The board's rule for the index entry (BoardUserRules::NameCaseForRecord
  // of the record saved, settled before the save takes its locks).
  NameCase name_case;
};

enum class SaveOutcome {
  kSaved,
  kIndexMissing,
  // Nothing written: nothing stands at USERS.BBS's name any more (erased,
  // renamed away); the file held is no longer the board's.
  kUsersGone,
  // Nothing written: the USERS.BBS now at the name (a copy renamed over the
  // one held) ends before the user's record.
  kRecordGone,
  // Nothing written: another process held its lock on the user's record or
  // index entry for the whole wait.
  kBusy,
  // Nothing written: the record on disk is no longer the one expected.
  kChangedOnDisk,
};

// The save of record `number`, in the order of the file's comment. With
// USERSIDX.BBS missing the record and EXITINFO.BBS are written and the index
// is not: the caller ends the run.
//
// USERS.BBS is looked at before anything is written: a file renamed over
// the one held is taken in its place (FollowName) and the record compared,
// locked and written there; nothing at the name is kUsersGone. The look is
// made again once the record's lock is held, since the lock may have been
// awaited while the file was replaced.
//
// Before anything is written, the user's record and index entry are locked
// (kBusy when another process keeps either), and, when `expected` is given
// (the record as it was on disk when loaded), the record on disk is read
// again under the lock and compared byte for byte: a record the board
// changed meanwhile is left alone, handed back in `on_disk`
// (kChangedOnDisk).
SaveOutcome SaveUserRecord(FileLayer& files, SaveTarget& target, int64_t number,
                           const UserRecord& record, const UserRecord* expected = nullptr,
                           UserRecord* on_disk = nullptr);

// Whether `name` (the record on screen, number `number`) is on line on
// another node: never for the caller's own record (`caller_record`, -1 for
// none), never for the person using the program (`user_name`, one name by
// SameName of records/name_case.h), never without USERON.BBS in `main_path`; otherwise when a
// non-empty entry of USERON.BBS equals `name` exactly (case counts). A
// short last entry of USERON.BBS is not read. The file is read in blocks up
// to the first match, so its size costs no memory.
bool IsOnLine(FileLayer& files, const std::string& main_path, std::string_view name,
              std::string_view user_name, int64_t number, int caller_record);

}  // namespace kav
