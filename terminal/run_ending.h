// What every ending of the main program does on its way out, whichever
// screen it came from: an orderly one erases the users-unlocked marker (a
// run-time error leaves it, as the board's own programs do), and one that
// is not the normal exit writes "Ended: <reason>" to the activity log
// ("Ended: signal TERM" for a signal's, platform/signal_ending.h). It is the
// ending step the runner takes: the program's own run and a screen run alone
// on the test rig both hand FinishingEndings to RunProgram, so neither can
// end without it.
#pragma once

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/program_runner.h"
#include "terminal/activity_log.h"

namespace kav {

void FinishEnding(FileLayer& files, ActivityLog& log, const ProgramEnding& ending);

// FinishEnding as the ending step that RunProgram takes
// (platform/program_runner.h); `files` and `log` outlive the run.
EndingStep FinishingEndings(FileLayer& files, ActivityLog& log);

}  // namespace kav
