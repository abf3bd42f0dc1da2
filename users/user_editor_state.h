// The user editor's state for the whole run: its copy of the configuration,
// the board's rules for names and passwords (taken at each entry: the
// configuration menu may point the editor at another board), the
// locked-user list, and, while the editor runs, the open USERS.BBS, the
// current record and its number, the last record number, the modified mark
// (set by every field key, cleared by a confirmed save and by stepping) and
// the locked mark (the current user may not be changed), and the board's
// release as CONFIG.RA gives it.
//
// The locked-user list has 60 entries: 1 to 6 are the configuration's
// LockedUsers (refreshed at every entry), 7 to 60 the names of
// KAV-LOCK.DAT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "records/board_records.h"
#include "records/board_user_rules.h"
#include "records/config.h"
#include "records/user_files.h"
#include "records/user_record.h"

namespace kav {

inline constexpr size_t kLockedListSize = 60;
// Entries 1 to 6 come from the configuration, 7 to 60 from KAV-LOCK.DAT.
inline constexpr size_t kConfigLockedEntries = 6;

struct UserEditorState {
  ConfigRecord config;
  // The board's upper-casing of names and its kept passwords.
  std::optional<BoardUserRules> rules;
  std::array<std::string, kLockedListSize> locked_users;
  // KAV-LOCK.DAT has been read into entries 7 to 60 in this run.
  bool lock_file_read = false;

  std::unique_ptr<UsersFile> users;
  UserRecord current;
  int64_t current_number = 0;
  // Record `loaded_number` as it stood on disk when it was loaded (or last
  // saved): a save compares the disk with it, so that what the board wrote
  // meanwhile is never lost unasked.
  UserRecord loaded;
  int64_t loaded_number = -1;
  int64_t last_number = -1;
  bool modified = false;
  bool locked = false;
  // The board's release, from CONFIG.RA (and CONFIG.ELE) at the editor's entry: the date
  // formats the yes/no settings step through.
  BoardRelease release = BoardRelease::k250;
};

}  // namespace kav
