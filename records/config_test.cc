#include "records/config.h"

#include <gtest/gtest.h>

#include "platform/ending.h"
#include "records/password.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Session;
using testing::TestBoard;

TEST(ConfigTest, NewFileLoadsAsEmptyNamesSentinelRootsAndZeros) {
  TestBoard board;
  Session session(board);
  CreateDefaultConfig(session.files());
  std::vector<std::string> lines = board.Lines("system/KAV-EDIT.CFG");
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[2], NoPasswordLine());

  // Empty directory lines load as a single backslash, so a loaded new file differs from a default
  // ConfigRecord.
  ConfigRecord config = LoadConfig(session.files());
  EXPECT_EQ(config.SysopName, "");
  EXPECT_TRUE(IsNoPasswordLine(config.ConfigPassword));
  EXPECT_EQ(config.UsersPath, "\\");
  EXPECT_EQ(config.MainPath, "\\");
  EXPECT_EQ(config.ConfigPath, "\\");
  EXPECT_EQ(config.Validated, AccessColumn{});
  EXPECT_EQ(config.LockedUsers[0], "");
  EXPECT_EQ(config.RaLogName, "");
}

TEST(ConfigTest, FieldsAreCutToTheirWidthsAndDirectoriesGetOneBackslash) {
  std::vector<std::string> lines(29);
  // 50 characters against a width of 35, so the last 15 must go.
  lines[0] = std::string(50, 'N');
  lines[3] = "C:\\RA";
  lines[4] = "C:\\RA\\";
  lines[6] = "70000";  // low 16 bits: 4464
  lines[9] = "129";    // flags 1 and 8 of group A
  lines[13] = "-1";    // low 8 bits: 255
  lines[28] = "RA.LOGXXXXXXXXXX";
  ConfigRecord config = ParseConfig(lines);
  EXPECT_EQ(config.SysopName, std::string(35, 'N'));
  EXPECT_EQ(config.UsersPath, "C:\\RA\\");
  EXPECT_EQ(config.MainPath, "C:\\RA\\");
  EXPECT_EQ(config.Validated.security, 4464);
  EXPECT_EQ(config.Validated.flags[0], 129);
  EXPECT_EQ(config.Alternate.flags[0], 255);
  EXPECT_EQ(config.RaLogName, "RA.LOGXXXXXX");
}

TEST(ConfigTest, SaveWritesTwentyNineLinesThatLoadBackTheSame) {
  TestBoard board;
  Session session(board);
  ConfigRecord config;
  config.SysopName = "Sam Sysop";
  // The directories already end in a backslash; without it the load would add one and the final
  // comparison would fail.
  config.UsersPath = "C:\\RA\\";
  config.MainPath = "D:\\MAIN\\";
  config.ConfigPath = "C:\\CFG\\";
  config.ConfigPassword = NoPasswordLine();
  config.Validated = {100, {1, 2, 3, 4}};
  config.Alternate = {200, {5, 6, 7, 8}};
  config.Lockout = {0, {0, 0, 0, 255}};
  config.LockedUsers = {"A", "B", "", "", "", "F"};
  config.Reserved = "keep me";
  config.RaLogName = "RA.LOG";
  SaveConfig(session.files(), config);
  std::vector<std::string> lines = board.Lines("system/KAV-EDIT.CFG");
  ASSERT_EQ(lines.size(), 29u);
  // Texts fill indexes 0 to 5 and securities 6 to 8. Flags follow in fours from 9, 13 and 17, so
  // index 20 is group D of Lockout.
  EXPECT_EQ(lines[6], "100");
  EXPECT_EQ(lines[13], "5");
  EXPECT_EQ(lines[20], "255");
  EXPECT_EQ(lines[27], "keep me");
  EXPECT_EQ(LoadConfig(session.files()), config);
}

TEST(ConfigTest, ShortFileReadsTheRestAsEmptyAndZero) {
  TestBoard board;
  // The name is spelled in mixed case and must still be found. The fifth and last line, "7", is
  // MainPath; everything after it is missing.
  board.Write("system/Kav-Edit.Cfg", "Sam\r\nBoard\r\npw\r\nC:\\RA\r\n7\r\n");
  Session session(board);
  ConfigRecord config = LoadConfig(session.files());
  EXPECT_EQ(config.SysopName, "Sam");
  EXPECT_EQ(config.MainPath, "7\\");
  EXPECT_EQ(config.ConfigPath, "\\");
  EXPECT_EQ(config.Validated.security, 0);
}

TEST(ConfigTest, NumberLineHoldingTextIsRuntimeError106) {
  std::vector<std::string> lines(29);
  // Index 7 is the Alternate security, the second number read.
  lines[7] = "ten";
  try {
    ParseConfig(lines);
    FAIL() << "expected a run-time error";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.exit_code(), 106);
    EXPECT_NE(ending.report().find("Runtime error 106 at"), std::string::npos);
  }
}

TEST(ControlFileTest, EntriesSwitchFeaturesOffOnlyWhenExactlyNo) {
  // Expected values follow the entry count: the indented semicolon uses up entry 1, so its NO
  // turns off the second feature. The blank line in the third case is entry 3, so "no" with
  // trailing spaces turns off the fourth. After seven "yes" lines a NO has no effect.
  struct Case {
    const char* text;
    FeatureSwitches expected;
  } cases[] = {
      {"; comment\r\nno\r\n  yes  \r\nNO\r\n", {false, true, false, true, true, true, true}},
      {"  ;not a comment\r\nNO\r\n", {true, false, true, true, true, true, true}},
      {"No thanks\r\nN\r\n\r\nno   \r\n", {true, true, true, false, true, true, true}},
      {"yes\r\nyes\r\nyes\r\nyes\r\nyes\r\nyes\r\nyes\r\nNO\r\nNO\r\n",
       {true, true, true, true, true, true, true}},
      {"\x01\x02\xFF\x00junk\r\n\x1B[2J\r\n", {true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    TestBoard board;
    // Stored in upper case although kControlFileName is lower case, so the lookup must ignore
    // case.
    board.Write("system/KAV-EDIT.CTL", c.text);
    Session session(board);
    EXPECT_EQ(ReadControlFile(session.files()), c.expected) << c.text;
  }
}

TEST(ControlFileTest, MissingFileLeavesEverythingOn) {
  TestBoard board;
  Session session(board);
  FeatureSwitches all_on;
  all_on.fill(true);
  EXPECT_EQ(ReadControlFile(session.files()), all_on);
}

}  // namespace
}  // namespace kav
