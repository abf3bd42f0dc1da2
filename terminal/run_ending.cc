#include "terminal/run_ending.h"

#include <string>

#include "platform/safe_text.h"
#include "records/marker_files.h"

namespace kav {

void FinishEnding(FileLayer& files, ActivityLog& log, const ProgramEnding& ending) {
  if (ending.report().empty()) EraseUnlockedMarker(files);
  if (ending.reason().empty()) return;
  const std::string line = "Ended: " + SafeText(ending.reason());
  if (ending.report().empty()) {
    // A failed write of the line is a run-time error, as any other log line's.
    log.LogLine(line);
    return;
  }
  try {
    log.LogLine(line);
  } catch (const ProgramEnding&) {
    // The log may be what failed first; the run-time error stands as it came.
  }
}

EndingStep FinishingEndings(FileLayer& files, ActivityLog& log) {
  return [&files, &log](const ProgramEnding& ending) { FinishEnding(files, log, ending); };
}

}  // namespace kav
