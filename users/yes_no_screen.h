// The yes/no settings of a user (the bar key of the user edit screen): the
// sixteen option bits of Options1 and Options2, A to P, each shown as "Yes"
// (set) or "No " (clear) and flipped by its key, and the date format
// stepped by Q. "Echomail Scan" says what its bit does: "Yes" while the bit
// (no echomail in the mailbox scan) is clear. Esc returns; the caller draws
// its own screen again.
#pragma once

#include "records/user_record.h"
#include "terminal/program_context.h"

namespace kav {

// Runs the screen on `record` until Esc, then logs "Users flags (Yes/No
// Questions) changed".
void EditYesNoSettings(ProgramContext& context, UserRecord& record);

// The date format as shown, or nullptr for a value without a label.
const char* DateFormatLabel(uint8_t format);
// Up by one as a byte; past 4 (255 comes round to 0, which is not above 4) back to 1.
uint8_t NextDateFormat(uint8_t format);

}  // namespace kav
