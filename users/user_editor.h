// The frame of the user editor: the loading pass at start, the entry with
// its checks of the board's files, the protection of locked users and the
// reset that lifts it for the rest of the run.
//
// Data model. The locked-user list has 60 entries: 1 to 6 are the
// configuration's LockedUsers (refreshed at every entry), 7 to 60 the names
// of KAV-LOCK.DAT (read by the loading pass): DOS text in the working
// directory, one name a line (cut to 35 characters), ";" lines are comments,
// at most 54 names. Names compare with case ignored. A locked user can be
// changed only when the person using the program is the configured sysop,
// or while the users-unlocked marker exists: an empty file in the working
// directory made by the reset (after the password of PASSWORD.KAV, when one
// is set) and erased at start and at every ending, so it lasts one run.
#pragma once

#include <string>

#include "platform/file_layer.h"
#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

inline constexpr char kLockFileName[] = "KAV-LOCK.DAT";

// The loading pass: the marker erased, the configuration and KAV-LOCK.DAT
// read, "Loading ... Please Wait ...", the users counted from the file's
// size. Ends the run when USERS.BBS is missing.
void LoadUserEditor(ProgramContext& context, UserEditorState& state);

// Entries 7 to 60 from KAV-LOCK.DAT (all empty without the file).
void ReadLockFile(FileLayer& files, UserEditorState& state);

// Checks CONFIG.RA, EXITINFO.BBS (door mode) and USERS.BBS (each missing one
// ends the run), opens USERS.BBS and runs the edit screen until Esc. A
// USERS.BBS without a single whole record is reported and the editor
// returns at once, writing nothing.
void UserEditorEntry(ProgramContext& context, UserEditorState& state);

// The main menu's reset of locked users.
void ResetLockedUsers(ProgramContext& context);

void CreateUnlockedMarker(FileLayer& files);

// The configuration the editor takes at the loading pass and at each entry:
// the record, the locked entries 1 to 6, and in local mode the sysop as the
// person using the program.
void TakeConfiguration(ProgramContext& context, UserEditorState& state);

}  // namespace kav
