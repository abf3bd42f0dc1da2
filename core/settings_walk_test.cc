// The settings screens in whole kav-edit runs: back to the main menu after
// a missing SYSINFO.BBS and after a refused configuration password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/program_run.h"
#include "platform/file_layer.h"
#include "records/config.h"
#include "records/password.h"
#include "testing/config_file.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::RunKavEdit;
using testing::ScreenHas;
using testing::Session;

// Each test drives kav-edit from the banner into a settings screen that cannot be entered, checks
// what is shown, and then leaves by Q from the main menu. The scripts end with that Q, so a run
// that failed to return to the menu would not finish as expected. Afterwards the board's files and
// log are compared.
const std::string kSysInfo = "drive_c/RA/SYSINFO.BBS";

class SettingsWalkTest : public ::testing::Test {
 protected:
  SettingsWalkTest() { board_.WriteMinimalBoard(); }
  testing::TestBoard board_;
};

TEST_F(SettingsWalkTest, TheSystemInformationEditorsMissingFileIsReportedAndNothingIsMade) {
  Session session(board_);
  session.script()
      .Local("\r")
      .Local("S")
      .Then([&] {
        // The message gives the DOS path, while the board helper uses the host path for the same
        // file.
        EXPECT_EQ(RowAt(session.local(), 1), "C:\\RA\\SYSINFO.BBS does not exist!");
        EXPECT_TRUE(ScreenHas(session.local(), "Press Enter To Continue ..."));
      })
      .Local("\r")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "[S]ystem Info Editor")); })
      .Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  EXPECT_FALSE(board_.Has(kSysInfo));
  EXPECT_NE(board_.Log().find(" : System information editor entered"), std::string::npos);
}

TEST_F(SettingsWalkTest, ARefusedConfigurationPasswordGoesBackToTheMainMenu) {
  ConfigRecord config = testing::TestConfig();
  config.ConfigPassword = StorePassword("SECRET");
  testing::WriteConfig(board_, config);
  const std::string before = board_.Read(testing::kConfigFile);
  Session session(board_);
  // Refused for its length, not its case: folded to upper case it is SECRET!, seven characters
  // against the six stored.
  session.script().Caller("\r").Caller("C").Caller("secreT!").Caller("\r").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "[C]onfiguration")) << "back at the main menu";
    EXPECT_TRUE(ScreenHas(session.caller(), "[C]onfiguration"));
  });
  session.script().Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  // Byte for byte, so even a rewrite with changed formatting would fail.
  EXPECT_EQ(board_.Read(testing::kConfigFile), before) << "nothing is saved";
  EXPECT_NE(board_.Log().find(" : Configuration password failed"), std::string::npos);
}

}  // namespace
}  // namespace kav
