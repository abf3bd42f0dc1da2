// The save of the user edit screen ("*", and before stepping away from a
// changed record or leaving it): "Save this line?" and, on Y, the record
// written through the user files with the system's notes stamped.
//
// When the board changed the record on disk since it was loaded, row 24
// asks whether to overwrite it; N shows the board's record and writes
// nothing. When another process keeps the user's record locked, row 24
// says so, nothing is written and the modified mark stays set.
#pragma once

#include "terminal/program_context.h"
#include "users/editor_outcome.h"
#include "users/user_editor_state.h"

namespace kav {

// Returns what the edit screen shows then: "Select:" on row 24, after the
// board's record (its values and LOCKED marker) where it was kept.
EditScreenShows SaveCurrentUser(ProgramContext& context, UserEditorState& state);

}  // namespace kav
