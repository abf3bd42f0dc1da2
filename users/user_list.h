// The paged user list of the extra commands: record number, name, location
// and security of every user, twenty-odd to a page, with Edit / Next /
// Previous / Abort after each page and at the end.
//
// The list loads each record it shows into the current record, and loads
// the record that was current before it again at every prompt, so leaving
// with Abort (or Next at the end) keeps that record, as stored: edits not
// saved are lost, the modified mark is left alone. Edit makes the typed
// record number the current record (0 for a number that is out of range
// or not a number). The first page holds records 0 to 20, every later page
// twenty; Previous goes back forty records (to the start at the least).
// Record numbers are 64-bit.
#pragma once

#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

// Returns with the chosen or the previous record in the current record; the
// caller draws the edit screen again.
void ListUsers(ProgramContext& context, UserEditorState& state);

}  // namespace kav
