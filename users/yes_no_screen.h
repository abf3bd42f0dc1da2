// The yes/no settings of a user (the bar key of the user edit screen): the
// sixteen option bits of Options1 and Options2, A to P, each shown as "Yes"
// (set) or "No " (clear) and flipped by its key, and the date format
// stepped by Q. "Echomail Scan" says what its bit does: "Yes" while the bit
// (no echomail in the mailbox scan) is clear. Esc returns; the caller draws
// its own screen again.
//
// The date formats are the board's: 1 to 4 on 2.50, 1 to 8 on 2.6x and on
// EleBBS (the release from CONFIG.RA and the CONFIG.ELE beside it,
// records/board_records.h). Every one of the eight is shown by name, also on
// a 2.50 board whose record holds one of 5 to 8; Q steps within the board's.
// The names of 1 to 4 take nine cells, those of 5 to 8 up to eleven: once a
// longer name could have stood on the row (a board of eight formats, or a
// long name shown), every name is written in eleven cells.
#pragma once

#include "records/board_records.h"
#include "terminal/program_context.h"
#include "users/user_editor_state.h"

namespace kav {

// Runs the screen on the current record until Esc, then logs "Users flags
// (Yes/No Questions) changed".
void EditYesNoSettings(ProgramContext& context, UserEditorState& state);

// The date format as shown ("DD-MM-YY ", ..., "DD-Mmm-YYYY"), or nullptr
// for a value without a label.
const char* DateFormatLabel(uint8_t format);
// Up by one as a byte; past the board's last format (255 comes round to 0,
// which is not past it) back to 1.
uint8_t NextDateFormat(uint8_t format, BoardRelease release);

}  // namespace kav
