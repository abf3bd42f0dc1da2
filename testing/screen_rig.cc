/*
 * Puts a session's fakes and the objects a screen works with into one context, runs the screen
 * under RunProgram, and then checks that its script was used up.
 */
#include "testing/screen_rig.h"

#include <gtest/gtest.h>

#include "platform/ending.h"
#include "platform/program_runner.h"
#include "terminal/run_ending.h"

namespace kav::testing {

ScreenRig::ScreenRig(TestBoard& board, bool door)
    : session(board),
      terminal(session.platform()),
      editors(terminal),
      log(session.files(), session.clock(), "Kav-Edit test rig"),
      context{terminal, editors, log, run, session.files(), exchange_record, arguments} {
  terminal.StartIdleWatch();
  run.local_mode = !door;
  if (door) {
    terminal.link().Open(1);
    terminal.SetTerminal(1, true, false);
  }
}

int ScreenRig::Run(const std::function<void()>& screen) {
  // Tells a screen that returned from one that ended the run, whatever exit code the ending gave.
  // The script is checked only after a return.
  bool returned = false;
  const int code = RunProgram(
      session.platform(),
      [&] {
        screen();
        returned = true;
      },
      FinishingEndings(session.files(), log));
  if (!returned) return code;
  FinishScript();
  return kReturned;
}

void ScreenRig::FinishScript() {
  while (!session.script().done()) {
    Script::Step step = session.script().Take();
    if (step.kind != Script::Step::kAction) {
      // Stops at the first leftover key, so the checks scripted behind it don't run.
      ADD_FAILURE() << "the screen returned before its script's keys were all taken";
      return;
    }
    step.action();
  }
}

}  // namespace kav::testing
