// Adding a user to the board's user files, with no terminal: the one way
// the editor and the companions append a user.
//
// In the users path, beside USERS.BBS (1016 bytes a user) and its index
// USERSIDX.BBS (8 bytes a user), the board keeps one record per user, in
// the order of USERS.BBS, in LASTREAD.BBS (the message base's last-read
// pointers, 400 bytes a user) and in USERSXI.BBS (200 bytes a user; the
// user record's XiRecord holds its number). Either may be missing.
//
// The new record's place is decided under a lock on the end of USERS.BBS,
// so that a user the board appends at the same moment is never written
// over: the size is taken, the file is locked from there to the end and
// beyond, the size is taken again, and the record goes after the last whole
// record that is there now. The writes then go in this order, each through
// the file layer: USERS.BBS, LASTREAD.BBS, USERSXI.BBS, USERSIDX.BBS. A
// companion file that held exactly one record per user before the add gets
// one zeroed record appended; one that did not is not in step with
// USERS.BBS and is left as it is, and a missing one is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/name_case.h"
#include "records/user_record.h"

namespace kav {

class FileLayer;
class UsersFile;

inline constexpr char kLastReadFileName[] = "LASTREAD.BBS";
inline constexpr size_t kLastReadRecordSize = 400;
inline constexpr char kUsersXiFileName[] = "USERSXI.BBS";
inline constexpr size_t kUsersXiRecordSize = 200;

enum class AddOutcome {
  kAdded,
  // Nothing written: USERS.BBS ends in a partial record (the board may be
  // writing one).
  kPartialRecord,
  // Nothing written: USERSIDX.BBS is not in the users path.
  kIndexMissing,
  // Nothing written: another process kept its lock on the end of one of
  // the files, or on the new index entry, for the whole wait.
  kBusy,
};

struct AddedUser {
  AddOutcome outcome = AddOutcome::kAdded;
  // The new record's number (kAdded; -1 otherwise).
  int64_t number = -1;
  // Lines for the activity log, one per companion file not in step:
  // "LASTREAD.BBS not in step with USERS.BBS: not extended" (the same for
  // USERSXI.BBS).
  std::vector<std::string> notices;
};

// Appends `record` to the user files of `users_path` (ending in a
// separator; `users` is its USERS.BBS, open) as the file comment says. When
// USERSXI.BBS gets a record, `record.XiRecord` becomes that record's number
// before anything is written; no other field is touched, so the caller puts
// the new user's values in first (SetNewUserValues). The index entry holds
// the keys of the record's name and handle by the board's rule `name_case`
// (settled before the call: BoardUserRules::NameCaseForRecord). A failing file operation
// ends the run with the file layer's report, leaving the files written
// before it.
AddedUser AddUserRecord(FileLayer& files, UsersFile& users, const std::string& users_path,
                        UserRecord& record, NameCase name_case);

}  // namespace kav
