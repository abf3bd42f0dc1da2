// The way into the menu editor on the one-screen rig: the language screen,
// the directory screen, new menus, a missing language file.
#include "menus/menu_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_rig_test.h"
#include "platform/file_layer.h"
#include "platform/screen.h"
#include "testing/menu_board.h"

namespace kav {
namespace {

using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TextAt;

class MenuDirectoryTest : public testing::MenuEditorTest {
 protected:
  // Gives every test here a MAIN.MNU, so the directory listing is not empty when the sysop is
  // asked for a name.
  MenuDirectoryTest() { WriteMenu("MAIN.MNU", NewMenuFile()); }
};

// Record 1 has no name but a directory of its own, so choosing it by mistake would show as
// C:\RA\UNUSED. The others come with and without a trailing backslash and in either case, to cover
// the form the session stores.
TEST_F(MenuDirectoryTest, LanguagesAreListedByNumberAndTheChoiceSetsTheDirectories) {
  WriteLanguages({{"English", "C:\\RA\\MENUS", "C:\\RA\\TEXT"},
                  {"", "C:\\RA\\UNUSED", ""},
                  {"Deutsch", "c:\\ra\\menus.de\\", "C:\\RA\\TEXT.DE"},
                  {"Nederlands", "C:\\RA\\MENUS.NL", ""}});
  struct Case {
    std::string answer;
    std::string directory;
    std::string language;
  };
  // Four records make 3 the last valid number: 7 is past it and 1 is the unused slot, so both fall
  // back to English in record 0, as the empty answer does.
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
    // The board is shared by the cases, and a language line logged by an earlier one would satisfy
    // Logged below.
    board_.Remove("system/KAVED.LOG");
    ScreenRig rig(board_);
    Session& session = rig.session;
    // Steps are queued here and played once RunLocal starts the editor; a Then looks at the screen
    // left by the keys before it.
    session.script().Then([&] {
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
      // Deutsch on row 5, directly under English, proves that the unused slot took no row; its
      // number stays 2, the record's own.
      for (const auto& [row, text] : rows) EXPECT_EQ(RowAt(screen, row), text) << row;
      EXPECT_EQ(Foreground(screen.At(2, 1).attr), kLightCyan);
      EXPECT_EQ(Foreground(screen.At(3, 1).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(5, 1).attr), kLightRed);
      EXPECT_EQ(Foreground(screen.At(5, 2).attr), kWhite);
      // The whole attribute is compared because the reset before the name must have dropped the
      // brightness of the bracket.
      EXPECT_EQ(screen.At(5, 7).attr, MakeAttr(kCyan, kBlack));
      EXPECT_EQ(Foreground(screen.At(8, 1).attr), kWhite);
    });
    session.script().Local(c.answer + "\r").Then([&] {
      EXPECT_EQ(RowAt(session.local(), 1), "Directory: " + c.directory + "*.MNU");
      EXPECT_EQ(Foreground(session.local().At(1, 1).attr), kLightRed);
    });
    // An empty answer on the directory screen leaves the editor.
    session.script().Local("\r");
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_TRUE(Logged("Menu editor loaded"));
    EXPECT_TRUE(Logged("Using menus from the " + c.language + " language"));
  }
}

TEST_F(MenuDirectoryTest, MenuNamesFiveToARowInCapitals) {
  const std::vector<std::string> names = {"MAIN", "file", "MESSAGE", "DOORS", "SYSOP", "NEWS",
                                          "help", "QUIZ", "GAMES",   "ANSI",  "LOGOFF"};
  // MAIN.MNU is written over the fixture's, so the directory holds eleven menus: two full rows and
  // one name.
  for (const std::string& name : names) WriteMenu(name + ".MNU", NewMenuFile());
  // Sorted between QUIZ and SYSOP, it would push SYSOP.MNU to column 19 if it were listed.
  board_.Write("drive_c/RA/MENUS/README.TXT", "not a menu");
  ScreenRig rig(board_);
  Session& session = rig.session;
  session.script().Local("\r").Then([&] {
    const Screen& screen = session.local();
    auto at = [&](int row, int column) { return TextAt(screen, row, column, 11); };
    const std::vector<std::vector<std::string>> rows = {
        {"ANSI.MNU   ", "DOORS.MNU  ", "FILE.MNU   ", "GAMES.MNU  ", "HELP.MNU   "},
        {"LOGOFF.MNU ", "MAIN.MNU   ", "MESSAGE.MNU", "NEWS.MNU   ", "QUIZ.MNU   "},
        {"SYSOP.MNU  "},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t i = 0; i < rows[r].size(); ++i) {
        // Row 1 holds the directory line, so r = 0 is row 2; the second name, i = 1, starts at
        // column 19.
        EXPECT_EQ(at(static_cast<int>(r) + 2, 4 + 15 * static_cast<int>(i)), rows[r][i]);
      }
    }
    EXPECT_EQ(TextAt(screen, 2, 1, 3), "   ");
    EXPECT_EQ(Foreground(screen.At(2, 4).attr), kWhite);
    EXPECT_EQ(RowAt(screen, 5), "Select a file to edit or filename to create ->")
        << "the empty line ends the unfinished row";
  });
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(MenuDirectoryTest, AnExistingMenuOpensWhateverTheCaseOfItsName) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // The blanks around the name and its small letters must both be dealt with before the file is
  // looked up.
  OpenMenu(session.script(), "  main ");
  session.script().Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 2), "Filename: C:\\RA\\MENUS\\MAIN.MNU"); });
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_TRUE(Logged("Editing menu: C:\\RA\\MENUS\\MAIN.MNU"));
}

TEST_F(MenuDirectoryTest, ANewMenuIsCreatedOnlyOnYes) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // The first Enter takes the first language. MAIN.MNU stands on row 2, so the question is on row
  // 3.
  session.script().Local("\r").Local("new1\r").Then([&] {
    const Screen& screen = session.local();
    EXPECT_EQ(RowAt(screen, 3), "Select a file to edit or filename to create ->new1");
    EXPECT_EQ(RowAt(screen, 4), "");
    EXPECT_EQ(RowAt(screen, 5), "C:\\RA\\MENUS\\NEW1.MNU doesn't exist!");
    EXPECT_EQ(RowAt(screen, 6), "Create new menu? (Y/N)");
    EXPECT_EQ(Foreground(screen.At(6, 1).attr), kLightCyan);
  });
  // x is no answer and must not create the menu; n returns to the directory.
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
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Leaving the list without an edit keeps the file as created: two records, the prompt and one
  // blank line.
  EXPECT_EQ(MenuBytes("NEW1.MNU"), EncodeMenuFile(NewMenuFile()));
  EXPECT_EQ(MenuBytes("NEW1.MNU").size(), 2 * kMenuRecordSize);
  EXPECT_TRUE(Logged("Created new menu: C:\\RA\\MENUS\\NEW1.MNU"));
}

TEST_F(MenuDirectoryTest, ANameThatIsNoPlainDosFileNameIsRefused) {
  // None is longer than 7 characters, so it is a character and not the length that gets them
  // refused.
  for (const char* name :
       {"..\\MAIN", "../X", "A.B", "C:X", "*", "MA?N", "A B", "\\RA", "..", "X|Y", "A+B"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPlainMenuName(name));
    ScreenRig rig(board_);
    Session& session = rig.session;
    session.script().Local("\r").Local(std::string(name) + "\r").Then([&] {
      EXPECT_TRUE(ScreenHas(session.local(),
                            "Not a plain DOS file name: 1 to 8 characters, no path, dot or "
                            "wildcard!"));
      EXPECT_EQ(RowAt(session.local(), session.local().cursor_row()),
                "Select a file to edit or filename to create ->")
          << "asked again";
    });
    session.script().Local("\r");
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_FALSE(Logged("Created new menu: C:\\RA\\MENUS\\" + std::string(name) + ".MNU"));
    EXPECT_EQ(board_.Log().find("Editing menu"), std::string::npos);
  }
  // The byte 0x8E is above 127 and is accepted in a name, unlike the control characters.
  for (const char* name : {"MAIN", "A", "NEW_1", "12345678", "X-Y", "$$$", "\x8E"}) {
    EXPECT_TRUE(IsPlainMenuName(name)) << name;
  }
  EXPECT_FALSE(IsPlainMenuName("123456789"));
  EXPECT_FALSE(IsPlainMenuName(""));
  EXPECT_FALSE(IsPlainMenuName(std::string("A\x07", 2)));
  // This is where ..\MAIN would have led from C:\RA\MENUS.
  EXPECT_FALSE(board_.Has("drive_c/RA/MAIN.MNU"));
  EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/A.B.MNU"));
}

TEST_F(MenuDirectoryTest, AMissingLanguageFileEndsTheRun) {
  board_.Remove("drive_c/RA/LANGUAGE.RA");
  // The marker is planted so that its absence afterwards shows that the run's ending was carried
  // out.
  board_.Write(testing::UnlockedMarkerPath(), "");
  ScreenRig rig(board_);
  Session& session = rig.session;
  // Other tests get kReturned, the editor coming back to its caller; 0 here is the run ended
  // inside the language screen.
  EXPECT_EQ(RunLocal(rig), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\LANGUAGE.RA doesnt exist!"));
  EXPECT_FALSE(ScreenHas(session.local(), "Thanks for using"));
  EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath())) << "the ending erases it";
}

}  // namespace
}  // namespace kav
