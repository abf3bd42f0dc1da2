/*
 * Assembles the parts of a screen run, context last because it is built from the others, then
 * opens port 1 only for a door.
 */
#include "testing/screen_rig.h"

namespace kav::testing {

ScreenRig::ScreenRig(TestBoard& board, bool door)
    : session(board),
      terminal(session.platform()),
      editors(terminal),
      log(session.files(), session.clock(), "Kav-Edit test rig"),
      context{terminal, editors, log, run, session.files(), exchange_record, arguments} {
  terminal.StartIdleWatch();
  run.LocalMode = !door;
  if (door) {
    terminal.link().LinkInit(1);
    terminal.SetTerminal(1, true, false);
  }
}

}  // namespace kav::testing
