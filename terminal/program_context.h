// What every activity of the main program works with, handed down by the
// program's core: the terminal (both sides), the field editors, the activity
// log, the run state, the file layer, the EXITINFO.BBS record read at
// start-up (door mode; empty in local mode) and the command line. The
// subsystems take this and never reach up into the core.
#pragma once

#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"

namespace kav {

struct ProgramContext {
  Terminal& terminal;
  FieldEditors& editors;
  ActivityLog& log;
  RunState& run;
  FileLayer& files;
  // EXITINFO.BBS as last read (door mode); empty in local mode. The user
  // editor keeps it in step with the caller's own record.
  std::string& exchange_record;
  // The parameters the program was started with.
  const std::vector<std::string>& arguments;
};

// The local status line (row 25 of the console only): black on light grey,
// "Name: <user name> - Com Port: <port>"; the console's colours are given
// back as they were when the program started, the cursor to row 1, column 1.
// A console that only watches (Platform::console_watches_only) gets no
// status line, the colours and the cursor all the same.
void ShowStatusLine(Terminal& terminal, const RunState& run);

}  // namespace kav
