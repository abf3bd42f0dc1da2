// The system's own notes about a user (KAV-EDIT.USR): the screen of the
// extra commands that shows them and edits the two comment lines, and the
// stamp of every confirmed save.
//
// A user's entry is the first record whose AccountName is the user's Name
// with case ignored; the first showing or save of a user makes one (and the
// file, when it is missing). Dates are MM-DD-YY, times HH:MM, and the
// person is the one using the program, in proper case.
#pragma once

#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

// "Extra User Account Information For Kav-Edit": A and B edit the comments
// (up to 60 characters typed), Q writes them back with the person who
// closed the screen (the date and time stay). A chat or a shell starts the
// screen again from the file, dropping comments not yet written.
void ShowExtraInfo(ProgramContext& context, const UserEditorState& state);

// Called by a confirmed save before the record is written: the user's
// entry gets today's date, the time and the person.
void StampExtraInfo(ProgramContext& context, const UserEditorState& state);

}  // namespace kav
