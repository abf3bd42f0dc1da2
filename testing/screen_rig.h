// One screen run in-process without starting the whole program: the fakes
// of a session, and the terminal, field editors, activity log and run state
// a screen works with, bundled as the ProgramContext the core would hand
// over. A test scripts the keys, calls the screen's entry, and looks at
// both screens and the files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/program_context.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"
#include "testing/session.h"

namespace kav::testing {

// The run went on after the screen returned (no ending).
inline constexpr int kReturned = -1;

struct ScreenRig {
  // Local mode (no caller) unless `door` opens COM1 on the session's link.
  explicit ScreenRig(TestBoard& board, bool door = false);

  // Runs `screen` (a screen's entry on `context`) as the program runs its
  // body: an ending from any depth comes back here, a run-time error is
  // reported on the local screen. The ending's exit code, or kReturned when
  // the screen returned; then the script is finished (FinishScript).
  int Run(const std::function<void()>& screen);

  // After the screen returned: runs the checks the script still holds
  // (where a whole run would run them at its next wait, back in the menu
  // that opened the screen) and fails the test on keys left over.
  void FinishScript();

  Session session;
  Terminal terminal;
  FieldEditors editors;
  ActivityLog log;
  RunState run;
  std::string exchange_record;
  std::vector<std::string> arguments;
  ProgramContext context;
};

}  // namespace kav::testing
