// What every ending of the main program does on its way out, whichever
// screen it came from: an orderly one erases the users-unlocked marker (a
// run-time error leaves it, as the board's own programs do), and one that
// is not the normal exit writes "Ended: <reason>" to the activity log.
// The program's own run and a screen run alone in a test both end this way.
#pragma once

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "terminal/activity_log.h"

namespace kav {

void FinishEnding(FileLayer& files, ActivityLog& log, const ProgramEnding& ending);

}  // namespace kav
