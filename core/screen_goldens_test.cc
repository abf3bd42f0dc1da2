// Whole-screen goldens: both screens (text and colours) at every kav-edit
// screen of the table of stops (testing/screen_stops.cc), each reached from
// the banner on a fresh demo board in door mode, with every byte the caller
// was sent on the way; the console at every companion screen of the table; and two scripted walks
// (door and local) through the banner, the main menu, the user edit screen and the yes/no screen
// with chats and the exit. They pin down what each side sees, so a change of structure that changes
// a byte shows here.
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
#include "core/testing/program_run.h"
#include "demo/demo_board.h"
#include "testing/golden.h"
#include "testing/screen_stops.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Escaped;
using testing::Golden;
using testing::Picture;
using testing::RunKavEdit;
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

class StopGolden : public ::testing::TestWithParam<ScreenStop> {};

// kav-edit's stops hold both screens and the caller's bytes; the
// companions, local programs, the console alone.
TEST_P(StopGolden, TheScreensAndTheCallersBytesMatchTheGolden) {
  const ScreenStop& stop = GetParam();
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden(KAV_GOLDEN_DIR, stop.name);
  testing::RecordStop(
      stop, session, stop.program == "kav-edit", [&] { return RunProgramOf(stop, session); },
      golden);
  golden.Check();
}

INSTANTIATE_TEST_SUITE_P(ScreenGoldens, StopGolden, ::testing::ValuesIn(testing::ScreenStops()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

}  // namespace
}  // namespace kav
