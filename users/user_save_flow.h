// The save of the user edit screen ("*", and before stepping away from a
// changed record or leaving it): "Save this line?" and, on Y, the record
// written through the user files with the system's notes stamped.
//
// When the board changed the record on disk since it was loaded, row 24
// asks whether to overwrite it; N shows the board's record and writes
// nothing. When another process keeps the user's record locked, row 24
// says so, nothing is written and the modified mark stays set.
//
// The save goes into the USERS.BBS the board reads: a copy renamed over
// the file the editor holds is taken in its place first, and the record is
// compared with the loaded one there. When nothing stands at the name, or
// the new file ends before the user's record, row 24 says so until a key,
// nothing is written (USERS.BBS, EXITINFO.BBS, the index; the notes too
// when it is found before the save's pause), the modified mark stays set,
// the activity log and the run's notes for standard error tell it. "Saved
// user:" is logged only once the record reached USERS.BBS. Ends with
// "Select:" on row 24.
#pragma once

#include "terminal/program_context.h"
#include "users/editor_outcome.h"
#include "users/user_editor_state.h"

namespace kav {

// Returns what the edit screen shows then: "Select:" on row 24, after the
// board's record (its values and LOCKED marker) where it was kept.
EditScreenShows SaveCurrentUser(ProgramContext& context, UserEditorState& state);

}  // namespace kav
