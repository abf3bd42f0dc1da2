// The "." key of the edit screen: a second menu with the commands that do
// not fit on the edit screen. Each command ends by handing the edit screen
// back what to draw: all of it again (the key counts as a blank there).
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

#include "terminal/program_context.h"
#include "users/editor_outcome.h"
#include "users/user_editor_state.h"

namespace kav {

struct ExtraCommandsEnd {
  // What the edit screen draws: all of it, and a refusal for a template
  // that may not be applied to the user.
  EditScreenShows shows;
  // A: after `shows` (the edit screen's template), a user is added by
  // AddUser and what it returns is drawn.
  bool add_user = false;
};

// The menu and its commands; a chat or a shell draws the menu again.
ExtraCommandsEnd ExtraCommands(ProgramContext& context, UserEditorState& state);

// A: the current record becomes a new user (SetNewUserValues: nothing of
// the record on screen stays), added to the user files by AddUserRecord
// (records/user_addition.h: after the last whole record of USERS.BBS as it
// is under the lock on its end, with LASTREAD.BBS, USERSXI.BBS and the
// index entry); it becomes the current record, and a companion file not in
// step is named in the activity log. The modified mark is left as it was.
// When USERS.BBS ends in a partial record (a board writing at the same
// moment can leave one) or another program keeps the files locked, nothing
// is written, the record on screen stays and row 24 says why. A missing
// USERSIDX.BBS ends the run before the record is written. Returns what the
// edit screen draws: the values, and the new user's record line and no
// LOCKED marker, or the refusal.
EditScreenShows AddUser(ProgramContext& context, UserEditorState& state);

}  // namespace kav
