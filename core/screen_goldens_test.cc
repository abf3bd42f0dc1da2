// Whole-screen goldens: both screens (text and colours) at every kav-edit
// screen of the table of stops (testing/screen_stops.cc) on a fresh demo
// board in door mode, with every byte the caller was sent on the way: each
// started at the entry its main-menu key hands it to, on the rig, past the
// banner and the main menu (the main menu's own stop and the stop drawn
// over it, the reset of locked users, run from the program's start); the
// console at every companion screen of the table; and two scripted walks
// (door and local) through the banner, the main menu, the user edit screen
// and the yes/no screen with chats and the exit, which keep the path from
// the banner. They pin down what each side sees, so a change of structure
// that changes a byte shows here, and a change of the banner or the main
// menu only in their own goldens and the walks.
//
// To write the goldens anew after an intended change of a screen:
//   KAVEDIT_UPDATE_GOLDENS=1 ctest -R ScreenGoldens
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/accedit/accedit.h"
#include "companions/flagedit/flagedit.h"
#include "companions/kavsetup/kavsetup.h"
#include "companions/pwdedit/pwdedit.h"
#include "core/board_context.h"
#include "core/testing/program_run.h"
#include "demo/demo_board.h"
#include "menus/menu_editor.h"
#include "records/config.h"
#include "settings/configuration_menu.h"
#include "settings/sysinfo_editor.h"
#include "testing/golden.h"
#include "testing/screen_rig.h"
#include "testing/screen_stops.h"
#include "testing/session.h"
#include "users/user_editor.h"
#include "users/user_editor_state.h"
#include "viewers/log_viewer.h"
#include "viewers/text_viewer.h"

namespace kav {
namespace {

using testing::Escaped;
using testing::Golden;
using testing::Picture;
using testing::RunKavEdit;
using testing::ScreenRig;
using testing::ScreenStop;
using testing::Session;
using testing::TestBoard;

// The walk: banner, main menu, a chat that leaves the redraw marker, the
// user editor at record 0, two steps, the yes/no screen and back, a chat on
// the edit screen, leaving with the save question answered N, the exit.
void Walk(Session& session, Golden& golden, bool door) {
  auto snap = [&](const std::string& title) {
    session.script().Then([&session, &golden, title, door] {
      golden.Add(title + " (local)", Picture(session.local()));
      if (door) golden.Add(title + " (caller)", Picture(session.caller()));
    });
  };
  snap("banner");
  session.script().Local("\r");
  snap("main menu");
  if (door) {
    session.script().AltC().Local("hi\x1B");
    snap("main menu after chat");
  }
  session.script().Local("U");
  snap("user edit screen");
  session.script().Local(">").Local(">");
  snap("record 2");
  session.script().Local("|");
  snap("yes/no screen");
  session.script().Local("A").Local("Q");
  snap("yes/no values changed");
  session.script().Local("\x1B");
  snap("back on the edit screen");
  if (door) {
    session.script().AltC().Local("\x1B").Local(" ");
    snap("edit screen after chat");
  }
  session.script().Local("\x1B");
  snap("save question");
  session.script().Local("N");
  snap("main menu again");
  session.script().Local("Q");
}

TEST(ScreenGoldens, DoorWalkThroughTheMainScreens) {
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden(KAV_GOLDEN_DIR, "door_walk");
  Walk(session, golden, true);
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  golden.Add("final (local)", Picture(session.local()));
  golden.Add("final (caller)", Picture(session.caller()));
  golden.Add("sent to the caller", Escaped(session.link().sent()) + "\n");
  golden.Check();
}

TEST(ScreenGoldens, LocalWalkThroughTheMainScreens) {
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden(KAV_GOLDEN_DIR, "local_walk");
  Walk(session, golden, false);
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  golden.Add("final (local)", Picture(session.local()));
  golden.Check();
}

// The stop's program run in-process to its exit code: kav-edit in door mode,
// or a companion at the console.
int RunProgramOf(const ScreenStop& stop, Session& session) {
  if (stop.program == "kav-edit") return RunKavEdit(session, {});
  if (stop.program == "pwdedit") return RunPwdedit(session.platform());
  if (stop.program == "accedit") return RunAccedit(session.platform());
  if (stop.program == "flagedit") return RunFlagedit(session.platform());
  if (stop.program == "kavsetup") return RunKavsetup(session.platform());
  ADD_FAILURE() << "no program " << stop.program;
  return -1;
}

// The entry that the main menu's `key` hands its screen to, on the rig.
void RunActivityEntry(char key, ProgramContext& context, UserEditorState& state) {
  switch (key) {
    case 'U':
      UserEditorEntry(context, state);
      return;
    case 'M':
      MenuEditor(context);
      return;
    case 'S':
      SysinfoEditor(context);
      return;
    case 'C':
      ConfigurationMenu(context);
      return;
    case 'L':
      BoardLogViewer(context);
      return;
    case 'F':
      TextFileViewer(context);
      return;
    default:
      ADD_FAILURE() << "no entry for the main menu's key " << key;
  }
}

// A kav-edit stop from the entry of its screen on the rig: the door
// start-up's steps on the demo board (the door file, CONFIG.RA, the log's
// start, EXITINFO.BBS, the user editor's loading pass), then the main menu's
// hand-over (its keys taken unseen) to the entry of the stop's second key.
// The banner and the main menu on the way are the walks' (below) and the
// main menu's own stop.
int RunAtEntry(const ScreenStop& stop, ScreenRig& rig, size_t* sent_before_entry) {
  UserEditorState state;
  return rig.Run([&] {
    FileLayer& files = rig.session.files();
    rig.run.local_mode = false;
    rig.run.switches = ReadControlFile(files);
    rig.terminal.SetTerminal(0, true, false);
    const ConfigRecord config = LoadConfig(files);
    rig.run.user_name = config.SysopName;
    ReadDoorFile(rig.terminal, rig.log, rig.run, config.ConfigPath);
    CheckBbsConfig(rig.terminal, config.ConfigPath);
    rig.log.OpenActivityLog(rig.run.user_name);
    rig.exchange_record = ReadExitInfo(rig.terminal, config.ConfigPath);
    rig.terminal.SetTerminal(rig.terminal.state().port, rig.terminal.state().ansi, false);
    if (rig.run.switches[kFeatureUserEditor]) LoadUserEditor(rig.context, state);
    rig.terminal.SetNoEcho(true);
    *sent_before_entry = rig.session.link().sent().size();
    RunActivityEntry(stop.keys.at(1).at(0), rig.context, state);
  });
}

// Whether the stop's screen starts at an entry of the main menu: not the
// main menu itself, nor a screen drawn over it.
bool StartsAtEntry(const ScreenStop& stop) {
  return stop.program == "kav-edit" && stop.keys.size() >= 2 && stop.keys[0] == "\r" &&
         stop.keys[1] != "R";
}

class StopGolden : public ::testing::TestWithParam<ScreenStop> {};

// kav-edit's stops hold both screens and the caller's bytes from the entry
// of their screen on; the companions, local programs, the console alone.
TEST_P(StopGolden, TheScreensAndTheCallersBytesMatchTheGolden) {
  const ScreenStop& stop = GetParam();
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Golden golden(KAV_GOLDEN_DIR, stop.name);
  if (StartsAtEntry(stop)) {
    ScreenRig rig(board);
    size_t sent_before_entry = 0;
    testing::RecordStop(stop, rig.session, true,
                        [&] { return RunAtEntry(stop, rig, &sent_before_entry); }, golden,
                        {2, &sent_before_entry});
  } else {
    Session session(board);
    testing::RecordStop(
        stop, session, stop.program == "kav-edit", [&] { return RunProgramOf(stop, session); },
        golden);
  }
  golden.Check();
}

INSTANTIATE_TEST_SUITE_P(ScreenGoldens, StopGolden, ::testing::ValuesIn(testing::ScreenStops()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

}  // namespace
}  // namespace kav
