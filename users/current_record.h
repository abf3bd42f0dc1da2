// The current record of the user editor apart from its drawing: loading a
// record into it, and whether its user may be changed now. The edit screen
// and its sub-screens share these.
#pragma once

#include <cstdint>

#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

// Why a key that changes the record is refused.
inline constexpr char kLockedUserRefusal[] = "User is locked, only Sysop can edit this user";
inline constexpr char kOnLineUserRefusal[] = "User is online, you can not edit this user right now";

// Reads record `number` into the current record, and remembers it as
// loaded (a save compares the disk with it).
void LoadCurrentRecord(UserEditorState& state, int64_t number);

// Whether the current user is on line on another node.
bool CurrentUserOnLine(ProgramContext& context, const UserEditorState& state);

// The edit screen's refusal for the current user (locked, or on line), or
// nullptr when the user may be changed.
const char* ChangeRefusal(ProgramContext& context, const UserEditorState& state);

}  // namespace kav
