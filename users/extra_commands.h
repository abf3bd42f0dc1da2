// The "." key of the edit screen: a second menu with the commands that do
// not fit on the edit screen. Each command ends with the edit screen drawn
// again and returns to it (the key counts as a blank there).
//
//   A  add a user: a new record with the values of a new user, written at
//      the end of USERS.BBS with its index entry
//   D  the paged user list (user_list.h)
//   K  the system's own notes about the user (extra_info.h)
//   S  the descriptions of the flags the user has (flag_texts.h)
//   F  the descriptions of all 32 flags
//   T  an access template applied to the user (access_templates.h)
//   Q  back to the edit screen
#pragma once

#include "users/user_edit_screen.h"

namespace kav {

// The menu and its commands; a chat or a shell draws the menu again.
void ExtraCommands(UserEditScreen& screen);

// A: the current record becomes a new user (SetNewUserValues: nothing of
// the record on screen stays), added to the user files by AddUserRecord
// (records/user_addition.h: after the last whole record of USERS.BBS as it
// is under the lock on its end, with LASTREAD.BBS, USERSXI.BBS and the
// index entry); it becomes the current record, and a companion file not in
// step is named in the activity log. The modified mark is left as it was.
// When USERS.BBS ends in a partial record (a board writing at the same
// moment can leave one) or another program keeps the files locked, nothing
// is written, the record on screen stays and row 24 says why. A missing
// USERSIDX.BBS ends the run before the record is written.
void AddUser(UserEditScreen& screen);

}  // namespace kav
