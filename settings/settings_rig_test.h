// The two settings screens alone on the one-screen rig, on the minimal
// board of testing/session.h. Test code only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/screen_rig.h"

namespace kav::testing {

// Runs `screen` as kav-edit's main menu hands it over (ScreenRig::Run): in
// a door (a rig made with `door`) for the caller of the minimal board's
// DORINFO1.DEF on COM1, else for the sysop of a local run (/L); the main
// menu's keys were taken unseen. `arguments` are the program's parameters.
inline int RunFromTheMainMenu(ScreenRig& rig, bool door, const std::function<void()>& screen) {
  rig.arguments = door ? std::vector<std::string>{} : std::vector<std::string>{"/L"};
  rig.run.user_name = door ? "John Smith" : "Sysop Sam";
  const TerminalState terminal = rig.terminal.state();
  rig.terminal.SetTerminal(terminal.port, terminal.ansi, true);
  return rig.Run(screen);
}

}  // namespace kav::testing
