// The access templates of ACCESS.KAV applied to the user on screen, and
// their list.
//
// A template sets Security and FlagsA to FlagsD of the current record
// after a Y; it does not set the modified mark, so it reaches USERS.BBS
// only through an explicit save. A user who may not be changed (locked, or
// on line on another node) is refused the template, as every change on the
// edit screen is.
#pragma once

#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

// "Enter alternate access number from 0 - 100 (L=List) ->": a number shows
// that template and asks to apply it; L lists the templates and asks
// again; an empty entry or a number outside 0 to 100 returns at once. The
// caller draws the edit screen again.
void ApplyTemplate(ProgramContext& context, UserEditorState& state);

// "Access Levels": every template with a name, with its number, 22 to a
// pause. Nothing when ACCESS.KAV is missing.
void ListTemplates(ProgramContext& context);

}  // namespace kav
