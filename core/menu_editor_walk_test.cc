// The menu editor in whole kav-edit runs: from the main menu and back, the
// exit after a forced editor, the configuration read again after start-up,
// and the demo board's menus of both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/program_run.h"
#include "demo/demo_board.h"
#include "platform/file_layer.h"
#include "platform/screen.h"
#include "testing/menu_board.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TextAt;

// Adds a new, unedited MAIN.MNU to the board of the base class, so that the walks have a menu to
// open by name.
class MenuEditorWalkTest : public testing::MenuBoardTest {
 protected:
  MenuEditorWalkTest() { WriteMenu("MAIN.MNU", NewMenuFile()); }

  // /L has to come first to count, and /MENU goes directly to the menu editor. The scripts
  // therefore need no main menu key, and leaving the editor ends the run.
  static int RunLocal(Session& session) { return testing::RunKavEdit(session, {"/L", "/MENU"}); }
};

TEST_F(MenuEditorWalkTest, BlanksOrNothingLeaveTheMenuEditor) {
  Session session(board_);
  // The first Enter answers the banner and the second takes the default at the language question.
  // The four blanks are then given as the menu's name and count as no name.
  session.script().Local("\r").Local("\r").Local("    \r");
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(),
                        "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"));
  EXPECT_EQ(board_.Log().find("Editing menu"), std::string::npos);
}

TEST_F(MenuEditorWalkTest, ALanguageFileWithoutALanguageSaysSoAndReturns) {
  // The file exists with zero bytes, so this is not the case of a missing file but of one without
  // a single record.
  board_.Write("drive_c/RA/LANGUAGE.RA", "");
  Session session(board_);
  session.script().Local("\r").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\LANGUAGE.RA holds no language!"));
    EXPECT_TRUE(ScreenHas(session.local(), "Press Enter To Continue ..."));
  });
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "Thanks for using"));
}

TEST_F(MenuEditorWalkTest, TheConfigurationIsReadAgainAndItsBoardMustBeThere) {
  Session session(board_);
  // The first step runs while the banner waits for its key. Start-up has read the good
  // configuration by then, so only a second reading can find the changed folder.
  session.script().Then([&] {
    // Between start-up and the menu editor the configuration names a
    // folder without CONFIG.RA.
    std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
    config[5] = "C:\\ELSEWHERE";
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
    // Planted after start-up has done its own removal; if it is gone later, the early ending took
    // it away.
    board_.Write(testing::UnlockedMarkerPath(), "");
  });
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\ELSEWHERE\\CONFIG.RA Doesnt exist!"));
  EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath()));
  // The editor's line is in the log even though it ended over the missing file.
  EXPECT_TRUE(Logged("Menu editor loaded"));
}

TEST_F(MenuEditorWalkTest, FromTheMainMenuInDoorModeAndBack) {
  MenuFile menu = NewMenuFile();
  menu.lines[0].Display.Set("[Q]uit");
  WriteMenu("MAIN.MNU", menu);
  Session session(board_);
  // In order: the banner, the menu editor's key, the default language, the menu's name, its first
  // line, and one key for the line editor.
  session.script().Caller("\r").Caller("m").Caller("\r").Caller("main\r").Caller("1\r").Caller("z");
  session.script().Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_EQ(TextAt(*screen, 3, 7, 6), "[Q]uit");
    }
    // Looks at the raw bytes sent to the caller: a move to row 24, column 8, then the typed z
    // shown as a capital.
    EXPECT_NE(session.link().sent().find("\x1B[37;1m\x1B[24;8HZ"), std::string::npos)
        << "the line editor shows its keys, though the main menu took its own unseen";
    // The status line is checked on the console alone, where it names the caller and port 1 in
    // place of the sysop and port 0.
    EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
  });
  // The closing n declines another menu, which here leads back to the main menu because the editor
  // was not forced.
  session.script().Caller("X").Caller("N").Caller("q\r").Caller("n").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "The Kavorite User/Menu Editor")) << "the main menu";
  });
  session.script().Caller("q");
  EXPECT_EQ(testing::RunKavEdit(session, {}), 0);
  EXPECT_TRUE(Logged("Menu editor loaded ..."));
  EXPECT_TRUE(Logged("Menu editor loaded"));
}

TEST(DemoBoardMenusTest, BothLanguagesMenusOpenAndSimulate) {
  testing::TestBoard board;
  // The demo files are the whole board here; the minimal one is not written first.
  WriteDemoBoard(board.Path(""));
  Session session(board);
  // Answering 1 picks the German menus, which have a directory of their own. A bare Enter, as in
  // the second run below, takes the default ones.
  session.script().Local("\r").Local("1\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1), "Directory: C:\\RA\\MENUS.DE\\*.MNU");
    EXPECT_EQ(RowAt(session.local(), 2), "   DATEIEN.MNU    MAIN.MNU");
  });
  session.script().Local("main\r").Local("s\r").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "Willkommen am Leuchtturm!")) << "the AutoExec file";
    // The byte \x81 is the u with two dots in CP437. The literal is safe to continue with a blank,
    // since a hex escape would swallow a following hex digit.
    EXPECT_TRUE(ScreenHas(session.local(), "Hauptmen\x81 Auswahl:"));
  });
  // After q the editor asks whether to go on with another menu: y leads to the question for a
  // name, answered with the second file, while n further down ends the run.
  session.script().Local("\r").Local("\r").Local("q\r").Local("y").Local("dateien\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 2), "Filename: C:\\RA\\MENUS.DE\\DATEIEN.MNU");
  });
  session.script().Local("q\r").Local("n");
  EXPECT_EQ(testing::RunKavEdit(session, {"/L", "/MENU"}), 0);

  // A new session on the same board, so the files and the log of the first run are still there.
  Session english(board);
  english.script().Local("\r").Local("\r").Local("sysop\r").Then([&] {
    EXPECT_EQ(TextAt(english.local(), 5, 1, 4), "1   ");
    EXPECT_EQ(TextAt(english.local(), 5, 41, 1), "\x01");
  });
  english.script().Local("x").Local("s\r").Then([&] {
    EXPECT_EQ(RowAt(english.local(), 1), "") << "the AutoExec line shows no text of its own";
    EXPECT_EQ(RowAt(english.local(), 2), "House rules: be kind, no warez, one account a caller.");
  });
  english.script().Local("\r").Local("x").Local("q\r").Local("n");
  EXPECT_EQ(testing::RunKavEdit(english, {"/L", "/MENU"}), 0);
  // Read after both runs; the line comes from the first one, which chose that language.
  EXPECT_NE(board.Read("system/KAVED.LOG").find("Using menus from the Deutsch language"),
            std::string::npos);
}

}  // namespace
}  // namespace kav
