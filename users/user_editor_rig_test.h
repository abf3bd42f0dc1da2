// The user editor alone on the one-screen rig, on the board of
// testing/user_board_test.h: what the tests of the user editor's screens
// run. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "records/board_records.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "testing/user_board_test.h"
#include "users/user_edit_screen.h"
#include "users/user_editor.h"

namespace kav::testing {

namespace user_editor_rig {

inline int Run(ScreenRig& rig) {
  UserEditorState state;
  return rig.Run([&] {
    LoadUserEditor(rig.context, state);
    // The main menu takes its keys unseen and hands the flag on.
    const TerminalState terminal = rig.terminal.state();
    rig.terminal.SetTerminal(terminal.port, terminal.ansi, true);
    UserEditorEntry(rig.context, state);
  });
}

}  // namespace user_editor_rig

// The user editor as a local run (/L) hands it over from its main menu: the
// loading pass of the start-up, then the editor. The exit code the editor
// ended the run with, or kReturned (ScreenRig::Run).
inline int RunUserEditorLocal(ScreenRig& rig) {
  rig.arguments = {"/L"};
  return user_editor_rig::Run(rig);
}

// As a door run hands it over: the caller of the minimal board's
// DORINFO1.DEF on COM1 and the board's EXITINFO.BBS (a rig made with
// `door`).
inline int RunUserEditorDoor(ScreenRig& rig) {
  rig.arguments = {};
  rig.run.user_name = "John Smith";
  rig.exchange_record = rig.session.files().ReadAt("C:\\RA\\EXITINFO.BBS", 0, kExitInfoSize);
  return user_editor_rig::Run(rig);
}

class UserEditorTest : public UserBoardTest {
 protected:
  using UserBoardTest::UserBoardTest;

  // From the editor's first screen to record `record`: ">" once per record.
  static void Enter(Session& session, int record) {
    for (int i = 0; i < record; ++i) session.script().Local(">");
  }
  static int RunLocal(ScreenRig& rig) { return RunUserEditorLocal(rig); }
  static int RunDoor(ScreenRig& rig) { return RunUserEditorDoor(rig); }
};

}  // namespace kav::testing
