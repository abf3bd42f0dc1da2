// The two viewers in whole kav-edit runs: forced by their run modes and
// opened from the main menu, and back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/program_run.h"
#include "platform/text.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::TextAt;

using Lines = std::vector<std::string>;

const Lines kTitle = {"Log Viewer - Orvel Dansky", std::string(25, '\xC4'), ""};
const std::string kPrompt = "[N]ext [G]oto [I]nfo [S]earch [Q]uit ->";
// The row checks in the first test follow from this layout. The title takes rows 1 to 3 and the
// two header lines are not shown, so a1 lands on row 4 and a2 on row 5. The first empty line ends
// the page, which puts the prompt on row 7.
const Lines kSmallLog = {"HEADER", "======", "a1", "a2", "", "b1", "", "c1"};

std::string NumberedText(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

class ViewerWalkTest : public ::testing::Test {
 protected:
  void WriteLog(const Lines& lines) { board_.Write("drive_c/RA/RA.LOG", JoinDosLines(lines)); }

  testing::TestBoard board_;
};

TEST_F(ViewerWalkTest, TheLogRunModeAndTheMainMenuOpenIt) {
  board_.WriteMinimalBoard();
  std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
  // Pads a short file with empty lines or cuts a long one, so that index 28, the line for the
  // log's name, exists and is the last of exactly 29.
  config.resize(29);
  config[28] = "RA.LOG";
  board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
  WriteLog(kSmallLog);
  {
    testing::Session session(board_);
    // The script is queued before RunKavEdit plays it, so the checks in Then see the screen as it
    // stands at that point of the run, not at its end.
    session.script().Caller("\r").Caller("L").Then([&] {
      EXPECT_EQ(RowAt(session.caller(), 4), "a1");
      EXPECT_EQ(RowAt(session.caller(), 7), kPrompt);
    });
    session.script().Caller("q").Then([&] {
      // Index 32 in the row is column 33, the place the text test below reads with TextAt(caller,
      // 14, 33, 13).
      EXPECT_EQ(RowAt(session.caller(), 14).substr(32), "[Q]uit to BBS") << "the menu again";
    });
    session.script().Caller("Q");
    EXPECT_EQ(testing::RunKavEdit(session, {}), 0);
    EXPECT_NE(board_.Log().find(" : Log viewer loaded ...\r\n"), std::string::npos);
  }
  {
    testing::Session session(board_);
    session.script()
        .Local("\r")
        .Then([&] {
          EXPECT_EQ(RowAt(session.local(), 1), kTitle[0]);
          EXPECT_EQ(RowAt(session.local(), 4), "a1");
          EXPECT_EQ(RowAt(session.local(), 7), kPrompt);
        })
        .Local("q");
    // No Q for the main menu is scripted here: leaving the forced viewer with q is the last key,
    // and it has to end the whole run with code 0.
    EXPECT_EQ(testing::RunKavEdit(session, {"/L", "/log"}), 0);
    EXPECT_NE(board_.Log().find(" : Log Viewer forced\r\n"), std::string::npos);
    EXPECT_TRUE(
        testing::ScreenHas(session.local(), "Thanks for using The Kavorite User & Menu Editor!"));
  }
}

TEST_F(ViewerWalkTest, TheTextRunModeAndTheMainMenuOpenIt) {
  board_.WriteMinimalBoard();
  board_.Write("system/NOTES.TXT", NumberedText(5));
  {
    testing::Session session(board_);
    session.script().Local("\r").Local("NOTES.TXT\r").Local("\r").Local("\r");
    EXPECT_EQ(testing::RunKavEdit(session, {"/L", "/TEXT"}), 0);
    EXPECT_NE(board_.Log().find("Textfile viewer forced"), std::string::npos);
    EXPECT_NE(board_.Log().find("File Viewer: Loaded File - NOTES.TXT"), std::string::npos);
  }
  {
    testing::Session session(board_);
    const Screen& caller = session.caller();
    session.script()
        .Caller("\r")
        .Caller("F")
        .Caller("notes.txt\r")
        .Then([&] { EXPECT_EQ(RowAt(caller, 5), "Line 5"); })
        .Caller("\r")
        .Caller("\r")
        .Then([&] { EXPECT_EQ(TextAt(caller, 14, 33, 13), "[Q]uit to BBS"); })
        .Caller("Q");
    EXPECT_EQ(testing::RunKavEdit(session, {}), 0);
  }
}

}  // namespace
}  // namespace kav
