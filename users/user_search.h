// Finding users: the "?" key of the edit screen goes to a record by its
// number, or searches USERS.BBS for a text in one of eight fields.
//
// The search goes through every record from the first to the last record
// number, loading each into the current record and flashing its name on
// row 24, and stops at each match to ask Goto / Continue / Abort. Goto
// makes the match the current record; Abort and the end of the file load
// the record that was current before the search again (as stored: edits not
// saved are lost) and show it. Neither asks to save first, and neither
// touches the modified mark. Record numbers are 64-bit like the rest of the
// editor's, and a goto entry takes as many digits as the last record
// number has (at least five).
//
// A match is the record matcher's (users/user_match.h).
//
// The records are read in blocks of whole records, and only the name and
// the field searched are looked at until a record matches. The caller gets
// every name flashed; the local screen, which the sysop sees at most once a
// refresh, gets one name a refresh (every name when the caller's terminal
// has no ANSI, where the names run on as plain text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/program_context.h"
#include "users/editor_outcome.h"
#include "users/user_editor_state.h"
#include "users/user_match.h"

namespace kav {

// "?" on the edit screen: "[S]earch - [G]oto Record - [Esc] Abort" on row
// 24. Returns what the edit screen shows then: "Select:" on row 24 and the
// record the goto or the search made current (or the one current before).
EditScreenShows SkipOrSearch(ProgramContext& context, UserEditorState& state);

}  // namespace kav
