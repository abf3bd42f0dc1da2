// Whole-screen goldens of the companions: the console (text and colours) at
// every companion screen of the table of stops (testing/screen_stops.cc),
// each program run in-process on a fresh demo board.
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
#include "demo/demo_board.h"
#include "testing/golden.h"
#include "testing/screen_stops.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Golden;
using testing::ScreenStop;
using testing::Session;
using testing::TestBoard;

int RunCompanion(const std::string& program, Session& session) {
  if (program == "pwdedit") return RunPwdedit(session.platform());
  if (program == "accedit") return RunAccedit(session.platform());
  if (program == "flagedit") return RunFlagedit(session.platform());
  if (program == "kavsetup") return RunKavsetup(session.platform());
  ADD_FAILURE() << "no companion " << program;
  return -1;
}

class CompanionStop : public ::testing::TestWithParam<ScreenStop> {};

TEST_P(CompanionStop, TheConsoleMatchesTheGolden) {
  const ScreenStop& stop = GetParam();
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden(KAV_GOLDEN_DIR, stop.name);
  testing::RecordStop(
      stop, session, false, [&] { return RunCompanion(stop.program, session); }, golden);
  golden.Check();
}

std::vector<ScreenStop> CompanionStops() {
  std::vector<ScreenStop> stops;
  for (const ScreenStop& stop : testing::ScreenStops()) {
    if (stop.program != "kav-edit") stops.push_back(stop);
  }
  return stops;
}

INSTANTIATE_TEST_SUITE_P(ScreenGoldens, CompanionStop, ::testing::ValuesIn(CompanionStops()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

}  // namespace
}  // namespace kav
