// The menu editor alone on the one-screen rig, on the board of
// testing/menu_board.h: what the tests of the menu editor's screens run.
// Test code only.
#pragma once

#include "menus/menu_editor.h"
#include "testing/menu_board.h"
#include "testing/screen_rig.h"
#include "testing/session.h"

namespace kav::testing {

class MenuEditorTest : public MenuBoardTest {
 protected:
  // The menu editor as a local run (/L /MENU) hands it over: the sysop of
  // KAV-EDIT.CFG at the console. The exit code the editor ended the run
  // with, or kReturned (ScreenRig::Run).
  static int RunLocal(ScreenRig& rig) {
    rig.arguments = {"/L", "/MENU"};
    rig.run.user_name = "Sysop Sam";
    return Run(rig);
  }
  // As a door run (/MENU) hands it over: the caller of the minimal board's
  // DORINFO1.DEF on COM1 (a rig made with `door`).
  static int RunDoor(ScreenRig& rig) {
    rig.arguments = {"/MENU"};
    rig.run.user_name = "John Smith";
    return Run(rig);
  }

 private:
  static int Run(ScreenRig& rig) {
    return rig.Run([&] { MenuEditor(rig.context); });
  }
};

}  // namespace kav::testing
