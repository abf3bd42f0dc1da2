// The board log viewer: the board's activity log a block at a time, the
// log-ons of a user by name, any text with the block around it, a jump to
// a line, and six kinds of events counted over the whole log.
//
// Data model: the log's place, read afresh from KAV-EDIT.CFG at each
// entry (line 5, the main directory, with its "\", and line 29, the log's
// name); the log, open from the opening display until Quit, with a
// streaming reader whose position is the viewer's current position; the
// total of its lines, counted when it is opened; the last search text.
// The log is never held in memory: every command reads it from where the
// reader stands or from its top, a block at a time. Counts are 64-bit.
#pragma once

#include "terminal/program_context.h"

namespace kav {

// The opening display, then the command loop until Q. A missing log is
// reported and ends the run.
void BoardLogViewer(ProgramContext& context);

}  // namespace kav
