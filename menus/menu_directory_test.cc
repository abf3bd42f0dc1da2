// The way into the menu editor in whole kav-edit runs: the configuration
// read again, the language screen, the directory screen, new menus.
#include "menus/menu_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// MAIN.MNU is there from the start, so each test can count on one menu in the directory.
class MenuDirectoryTest : public testing::MenuBoardTest {
 protected:
  MenuDirectoryTest() { WriteMenu("MAIN.MNU", NewMenuFile()); }
};

// Each answer gets a whole run: the language screen is checked row by row, then the directory line
// shows which record was taken. Record 1 has no name, so the list goes from 0 to 2 without
// renumbering.
TEST_F(MenuDirectoryTest, LanguagesAreListedByNumberAndTheChoiceSetsTheDirectories) {
  // The Deutsch directory is in small letters with its backslash in place and must come out in
  // capitals with just one; the English and Nederlands ones must gain theirs.
  WriteLanguages({{"English", "C:\\RA\\MENUS", "C:\\RA\\TEXT"},
                  {"", "C:\\RA\\UNUSED", ""},
                  {"Deutsch", "c:\\ra\\menus.de\\", "C:\\RA\\TEXT.DE"},
                  {"Nederlands", "C:\\RA\\MENUS.NL", ""}});
  struct Case {
    std::string answer;
    std::string directory;
    std::string language;
  };
  // An empty answer, 7 (past record 3) and 1 (the unused slot) all fall back to record 0.
  const std::vector<Case> cases = {
      {"", "C:\\RA\\MENUS\\", "English"},
      {"0", "C:\\RA\\MENUS\\", "English"},
      {"2", "C:\\RA\\MENUS.DE\\", "Deutsch"},
      {"3", "C:\\RA\\MENUS.NL\\", "Nederlands"},
      {"7", "C:\\RA\\MENUS\\", "English"},
      {"1", "C:\\RA\\MENUS\\", "English"},  // an unused slot is not offered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The log is removed for each case, since a line left by an earlier run could otherwise
    // satisfy the language check below.
    board_.Remove("system/KAVED.LOG");
    Session session(board_);
    session.script().Local("\r").Then([&] {
      const Screen& screen = session.local();
      const std::vector<std::pair<int, std::string>> rows = {
          {1, "Language Menu - Select One Of The Following"},
          {2, "Num   Language Name"},
          {3, std::string(19, '\xC4')},
          {4, "0]    English"},
          {5, "2]    Deutsch"},
          {6, "3]    Nederlands"},
          {7, ""},
          {8, "Select A Language Number:"},
      };
      for (const auto& [row, text] : rows) EXPECT_EQ(RowAt(screen, row), text) << row;
      EXPECT_EQ(Foreground(screen.At(2, 1).attr), kLightCyan);
      EXPECT_EQ(Foreground(screen.At(3, 1).attr), kWhite);
      // Row 5 belongs to record 2: the number in bright red, the bracket in white, then the name
      // in plain cyan from column 7.
      EXPECT_EQ(Foreground(screen.At(5, 1).attr), kLightRed);
      EXPECT_EQ(Foreground(screen.At(5, 2).attr), kWhite);
      EXPECT_EQ(screen.At(5, 7).attr, MakeAttr(kCyan, kBlack));
      EXPECT_EQ(Foreground(screen.At(8, 1).attr), kWhite);
    });
    session.script().Local(c.answer + "\r").Then([&] {
      EXPECT_EQ(RowAt(session.local(), 1), "Directory: " + c.directory + "*.MNU");
      EXPECT_EQ(Foreground(session.local().At(1, 1).attr), kLightRed);
    });
    session.script().Local("\r");
    EXPECT_EQ(RunLocal(session), 0);
    EXPECT_TRUE(Logged("Menu editor loaded"));
    EXPECT_TRUE(Logged("Using menus from the " + c.language + " language"));
  }
}

TEST_F(MenuDirectoryTest, MenuNamesFiveToARowInCapitals) {
  // The names are out of order and in mixed case, and the listing must sort them in capitals. MAIN
  // is already on the board and is only written again, so eleven names make two full rows and one
  // left over.
  const std::vector<std::string> names = {"MAIN", "file", "MESSAGE", "DOORS", "SYSOP", "NEWS",
                                          "help", "QUIZ", "GAMES",   "ANSI",  "LOGOFF"};
  for (const std::string& name : names) WriteMenu(name + ".MNU", NewMenuFile());
  // Does not match *.MNU, so the expected rows have no place for it.
  board_.Write("drive_c/RA/MENUS/README.TXT", "not a menu");
  Session session(board_);
  session.script().Local("\r").Local("\r").Then([&] {
    const Screen& screen = session.local();
    // Eleven characters fit the longest name, MESSAGE.MNU; shorter names are compared together
    // with the blanks after them.
    auto at = [&](int row, int column) { return TextAt(screen, row, column, 11); };
    const std::vector<std::vector<std::string>> rows = {
        {"ANSI.MNU   ", "DOORS.MNU  ", "FILE.MNU   ", "GAMES.MNU  ", "HELP.MNU   "},
        {"LOGOFF.MNU ", "MAIN.MNU   ", "MESSAGE.MNU", "NEWS.MNU   ", "QUIZ.MNU   "},
        {"SYSOP.MNU  "},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t i = 0; i < rows[r].size(); ++i) {
        // The directory line takes row 1, so the names start in row 2, in columns 4, 19, 34, 49
        // and 64.
        EXPECT_EQ(at(static_cast<int>(r) + 2, 4 + 15 * static_cast<int>(i)), rows[r][i]);
      }
    }
    EXPECT_EQ(TextAt(screen, 2, 1, 3), "   ");
    EXPECT_EQ(Foreground(screen.At(2, 4).attr), kWhite);
    EXPECT_EQ(RowAt(screen, 5), "Select a file to edit or filename to create ->")
        << "the empty line ends the unfinished row";
  });
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(session), 0);
}

TEST_F(MenuDirectoryTest, AnExistingMenuOpensWhateverTheCaseOfItsName) {
  Session session(board_);
  OpenMenu(session.script(), "  main ");
  session.script().Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 2), "Filename: C:\\RA\\MENUS\\MAIN.MNU"); });
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(Logged("Editing menu: C:\\RA\\MENUS\\MAIN.MNU"));
}

TEST_F(MenuDirectoryTest, ANewMenuIsCreatedOnlyOnYes) {
  // One run gives both answers, no first, so the missing file can be checked before the same name
  // is accepted.
  Session session(board_);
  session.script().Local("\r").Local("\r").Local("new1\r").Then([&] {
    const Screen& screen = session.local();
    // MAIN.MNU alone fills row 2, which puts the question in row 3; the blank line before the
    // message then leaves row 4 empty.
    EXPECT_EQ(RowAt(screen, 3), "Select a file to edit or filename to create ->new1");
    EXPECT_EQ(RowAt(screen, 4), "");
    EXPECT_EQ(RowAt(screen, 5), "C:\\RA\\MENUS\\NEW1.MNU doesn't exist!");
    EXPECT_EQ(RowAt(screen, 6), "Create new menu? (Y/N)");
    EXPECT_EQ(Foreground(screen.At(6, 1).attr), kLightCyan);
  });
  // The x is neither yes nor no and must leave the question waiting; the n after it is the answer,
  // and the directory is shown again.
  session.script().Local("x").Local("n").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1), "Directory: C:\\RA\\MENUS\\*.MNU");
    EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/NEW1.MNU"));
  });
  session.script().Local("New1\r").Local("Y").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1),
              "Prompt: Select:                        Language: English");
    EXPECT_EQ(TextAt(session.local(), 5, 1, 2), "1 ");
    EXPECT_EQ(TextAt(session.local(), 5, 40, 5), "\xB3   \xB3") << "one blank line";
  });
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_EQ(MenuBytes("NEW1.MNU"), EncodeMenuFile(NewMenuFile()));
  // The file holds one record more than the menu has lines, so a single blank line makes two.
  EXPECT_EQ(MenuBytes("NEW1.MNU").size(), 2 * kMenuRecordSize);
  EXPECT_TRUE(Logged("Created new menu: C:\\RA\\MENUS\\NEW1.MNU"));
}

TEST_F(MenuDirectoryTest, ANameThatIsNoPlainDosFileNameIsRefused) {
  // Each name is tried twice: on IsPlainMenuName alone, and typed in a whole run, where the
  // question must come back and no menu may be created or opened.
  for (const char* name :
       {"..\\MAIN", "../X", "A.B", "C:X", "*", "MA?N", "A B", "\\RA", "..", "X|Y", "A+B"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPlainMenuName(name));
    Session session(board_);
    session.script().Local("\r").Local("\r").Local(std::string(name) + "\r").Then([&] {
      EXPECT_TRUE(ScreenHas(session.local(),
                            "Not a plain DOS file name: 1 to 8 characters, no path, dot or "
                            "wildcard!"));
      // The first question may still be on the screen above, so the repeated one is looked for in
      // the cursor's own row.
      EXPECT_EQ(RowAt(session.local(), session.local().cursor_row()),
                "Select a file to edit or filename to create ->")
          << "asked again";
    });
    session.script().Local("\r");
    EXPECT_EQ(RunLocal(session), 0);
    EXPECT_FALSE(Logged("Created new menu: C:\\RA\\MENUS\\" + std::string(name) + ".MNU"));
    EXPECT_EQ(Log().find("Editing menu"), std::string::npos);
  }
  // These include a name of exactly eight characters and a byte above 127, which must not be taken
  // for a control character.
  for (const char* name : {"MAIN", "A", "NEW_1", "12345678", "X-Y", "$$$", "\x8E"}) {
    EXPECT_TRUE(IsPlainMenuName(name)) << name;
  }
  EXPECT_FALSE(IsPlainMenuName("123456789"));
  EXPECT_FALSE(IsPlainMenuName(""));
  EXPECT_FALSE(IsPlainMenuName(std::string("A\x07", 2)));
  // Joined to the menu directory, ..\MAIN would have named a file one folder up, and A.B one
  // inside it.
  EXPECT_FALSE(board_.Has("drive_c/RA/MAIN.MNU"));
  EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/A.B.MNU"));
}

TEST_F(MenuDirectoryTest, BlanksOrNothingLeaveTheMenuEditor) {
  Session session(board_);
  session.script().Local("\r").Local("\r").Local("    \r");
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(),
                        "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"));
  EXPECT_EQ(Log().find("Editing menu"), std::string::npos);
}

TEST_F(MenuDirectoryTest, AMissingLanguageFileEndsTheRun) {
  board_.Remove("drive_c/RA/LANGUAGE.RA");
  board_.Write(testing::UnlockedMarkerPath(), "");
  Session session(board_);
  session.script().Local("\r").Then([&] { board_.Write(testing::UnlockedMarkerPath(), ""); });
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\LANGUAGE.RA doesnt exist!"));
  // The farewell belongs to the ordinary way out, which this ending does not take.
  EXPECT_FALSE(ScreenHas(session.local(), "Thanks for using"));
  // The test itself put the marker there, so its absence shows that the run erased it.
  EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath()));
}

TEST_F(MenuDirectoryTest, ALanguageFileWithoutALanguageSaysSoAndReturns) {
  // An empty file has no records, so no language is found. Unlike a missing file this does not end
  // the run at once: the second Enter below answers the pause, and the farewell follows.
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

TEST_F(MenuDirectoryTest, TheConfigurationIsReadAgainAndItsBoardMustBeThere) {
  Session session(board_);
  session.script().Then([&] {
    // Between start-up and the menu editor the configuration names a
    // folder without CONFIG.RA.
    std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
    // Index 5 is the sixth line of the configuration, the board's folder; the message below shows
    // it with the backslash added.
    config[5] = "C:\\ELSEWHERE";
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
    board_.Write(testing::UnlockedMarkerPath(), "");
  });
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(session), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\ELSEWHERE\\CONFIG.RA Doesnt exist!"));
  EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath()));
  EXPECT_TRUE(Logged("Menu editor loaded"));
}

TEST_F(MenuDirectoryTest, FromTheMainMenuInDoorModeAndBack) {
  MenuFile menu = NewMenuFile();
  menu.lines[0].Display.Set("[Q]uit");
  WriteMenu("MAIN.MNU", menu);
  Session session(board_);
  session.script().Caller("\r").Caller("m").Caller("\r").Caller("main\r").Caller("1\r").Caller("z");
  session.script().Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_EQ(TextAt(*screen, 3, 7, 6), "[Q]uit");
    }
    EXPECT_NE(session.link().sent().find("\x1B[37;1m\x1B[24;8HZ"), std::string::npos)
        << "the line editor shows its keys, though the main menu took its own unseen";
    EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
  });
  // These keys lead from the line editor back up to the main menu, where one more q ends the run.
  session.script().Caller("X").Caller("N").Caller("q\r").Caller("n").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "The Kavorite User/Menu Editor")) << "the main menu";
  });
  session.script().Caller("q");
  EXPECT_EQ(testing::RunKavEdit(session, {}), 0);
  EXPECT_TRUE(Logged("Menu editor loaded ..."));
  EXPECT_TRUE(Logged("Menu editor loaded"));
}

TEST(DemoBoardMenusTest, BothLanguagesMenusOpenAndSimulate) {
  // This test brings its own board, filled with the demo content. Both runs share it, and the log
  // is not removed between them, so the last check still finds the first run's language.
  testing::TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  session.script().Local("\r").Local("1\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1), "Directory: C:\\RA\\MENUS.DE\\*.MNU");
    // DATEIEN.MNU covers columns 4 to 14 and the next name starts in column 19, hence the four
    // blanks between them.
    EXPECT_EQ(RowAt(session.local(), 2), "   DATEIEN.MNU    MAIN.MNU");
  });
  session.script().Local("main\r").Local("s\r").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "Willkommen am Leuchtturm!")) << "the AutoExec file";
    // \x81 is the u with an umlaut in code page 437, held on the screen as one byte.
    EXPECT_TRUE(ScreenHas(session.local(), "Hauptmen\x81 Auswahl:"));
  });
  // After q, the y asks for another menu and brings back the directory screen, so the next name
  // can be typed; the n further down leaves instead.
  session.script().Local("\r").Local("\r").Local("q\r").Local("y").Local("dateien\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 2), "Filename: C:\\RA\\MENUS.DE\\DATEIEN.MNU");
  });
  session.script().Local("q\r").Local("n");
  EXPECT_EQ(testing::RunKavEdit(session, {"/L", "/MENU"}), 0);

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
  EXPECT_NE(board.Read("system/KAVED.LOG").find("Using menus from the Deutsch language"),
            std::string::npos);
}

}  // namespace
}  // namespace kav
