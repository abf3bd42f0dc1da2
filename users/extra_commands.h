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

// A: the current record becomes a new user ("New User", empty texts, blank
// dates, zero numbers; the two large uninterpreted ranges keep what the
// record on screen held), written after the last whole record of
// USERS.BBS, then its index entry; it becomes the current record. The
// modified mark is left as it was. When USERS.BBS ends in a partial record
// (a board writing at the same moment can leave one) nothing is written
// and row 24 says so. A missing USERSIDX.BBS ends the run before the
// record is written.
void AddUser(UserEditScreen& screen);

}  // namespace kav
