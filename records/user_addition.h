// Adding a user to the board's user files, with no terminal: the one way
// the editor and the companions append a user.
//
// In the users path, beside USERS.BBS (1016 bytes a user) and its index
// USERSIDX.BBS (8 bytes a user), the board keeps one record per user, in
// the order of USERS.BBS, in LASTREAD.BBS (the message base's last-read
// pointers, 400 bytes a user), in USERSXI.BBS (200 bytes a user; the user
// record's XiRecord holds its number) and, on a board run by ProBoard, in
// USERSPB.BBS (711 bytes a user, ProBoard's own fields; its first 36 bytes
// hold the user's name as a C string, so that a userfile packed by a
// program that does not know the file can be matched up again). Any of
// them may be missing.
//
// The new record goes to the end of USERS.BBS as the board appends one:
// with one write at the file's end as it is at the moment of the write,
// its number learnt from where it landed, so two programs appending at
// once never write one place, whether or not the other takes locks. A
// program that does lock is kept out meanwhile by a lock on the end of
// USERS.BBS (the size is taken, the file is locked from there to the end
// and beyond, the size is taken again) and on the ends of the companion
// files and the index, taken before anything is written.
//
// The companion files and the index follow the number the record landed
// at: each gets the new user's record at that number, in this order after
// USERS.BBS: LASTREAD.BBS, USERSXI.BBS, USERSPB.BBS, USERSIDX.BBS. A file
// that ends there is extended by it; one that is longer (records left
// over from users no longer in USERS.BBS) gets it written over what is
// there, as the board's own programs do, so the new user inherits nothing
// of a former one; one that holds fewer records than USERS.BBS held whole
// users before the add is not in step with it and is left as it is (named
// in the notices), and a missing one is left alone. When another program
// appended users in between without a lock, their records in the
// companion files stay zero until it writes them (the new user's come
// after them, at its number).
// The new record of LASTREAD.BBS and USERSXI.BBS is zeroed, USERSPB.BBS's
// holds the name and zeros.
//
// Nothing is left half done. Before the first write, each file's room is
// taken (FileLayer::ReserveRoom: the process's file-size limit, the disk's
// blocks), so a full disk or a file-size limit refuses the add with
// nothing written. Should a write still fail, what the add wrote before it
// is taken back (every file cut back to its old size, a record written
// over given its old bytes, the new user record cut off the end of
// USERS.BBS unless the board has appended after it) and the failure ends
// the run with the file layer's report; only when the taking back did not
// succeed whole does the ending get a note: which record needs a look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/name_case.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"

namespace kav {

class FileLayer;
class UsersFile;

inline constexpr char kLastReadFileName[] = "LASTREAD.BBS";
inline constexpr size_t kLastReadRecordSize = 400;
inline constexpr char kUsersXiFileName[] = "USERSXI.BBS";
inline constexpr size_t kUsersXiRecordSize = 200;
inline constexpr char kUsersPbFileName[] = "USERSPB.BBS";
inline constexpr size_t kUsersPbRecordSize = 711;

enum class AddOutcome {
  // Every file written: the user is on the board (whatever the caller's
  // log says afterwards).
  kAdded,
  // Nothing written: USERS.BBS ends in a partial record (the new record,
  // which landed after it, is taken back at once).
  kPartialRecord,
  // Nothing written: USERSIDX.BBS is not in the users path.
  kIndexMissing,
  // Nothing written: another process kept its lock on the end of one of
  // the files for the whole wait.
  kBusy,
};

struct AddedUser {
  AddOutcome outcome = AddOutcome::kAdded;
  // The new record's number (kAdded; -1 otherwise).
  int64_t number = -1;
  // Lines for the activity log, one per companion file not in step:
  // "LASTREAD.BBS not in step with USERS.BBS: not extended" (the same for
  // USERSXI.BBS and USERSPB.BBS).
  std::vector<std::string> notices;
};

// The bytes of USERSPB.BBS's record for a new user named `name`.
std::string NewUsersPbRecord(std::string_view name);

// Appends `record` to the user files of `users_path` (ending in a
// separator; `users` is its USERS.BBS, open) as the file comment says.
// The caller puts the new user's values in first (SetNewUserValues); then
// its century texts follow the board's (FollowNewUserCenturies, with
// `this_year` the current year's two digits; `board_keeps` says whether the
// board keeps century texts, empty: AnyUserHasCenturyText is asked), and
// when USERSXI.BBS gets a record, `record.XiRecord` becomes that record's
// number; no other field is touched. The index entry holds the keys of
// the record's name and handle by the board's rule `name_case` (settled
// before the call: BoardUserRules::NameCaseForRecord). A failing file operation ends the run
// with the file layer's report, the files as they were (the file comment).
AddedUser AddUserRecord(FileLayer& files, UsersFile& users, const std::string& users_path,
                        UserRecord& record, NameCase name_case, int this_year,
                        const BoardKeepsCenturyTexts& board_keeps = {});

}  // namespace kav
