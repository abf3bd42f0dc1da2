// The built kav-edit's menu editor run for real on a pseudo-terminal: from
// the command line to a menu's list, a copy written through the temporary
// file beside the menu, and out again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/board_records.h"
#include "records/menu_record.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

// A board of one language, English, whose menus are in C:\RA\MENUS, with
// `menu` as its MAIN.MNU.
void WriteMenuBoard(testing::TestBoard& board, const MenuFile& menu) {
  board.WriteMinimalBoard();
  LanguageRecord english;
  english.Name.Set("English");
  // There is no trailing backslash, so the editor has to add it before it can find MAIN.MNU.
  english.MenuDirectory.Set("C:\\RA\\MENUS");
  board.Write("drive_c/RA/LANGUAGE.RA", EncodeLanguageRecord(english));
  board.Write("drive_c/RA/MENUS/MAIN.MNU", EncodeMenuFile(menu));
}

// kav-edit /L /MENU on `board`.
testing::PtyRunOptions MenuEditorRun(testing::TestBoard& board) {
  testing::PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  // The menu editor looks for /L in its first argument, so it has to come before /MENU.
  options.arguments = {"/L", "/MENU"};
  options.working_directory = board.Path("system");
  // Maps drive C: to the board, so C:\RA\MENUS\MAIN.MNU is drive_c/RA/MENUS/MAIN.MNU on the host.
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  return options;
}

TEST(MenuEditorPtyTest, LocalMenuEditorCopiesALine) {
  testing::TestBoard board;
  MenuFile menu = NewMenuFile();
  menu.lines[0].Display.Set("[Q]uit to the board");
  menu.lines[0].HotKey.Set("Q");
  menu.lines[0].ActionType = 9;
  WriteMenuBoard(board, menu);

  testing::PtyRunner run(MenuEditorRun(board));
  // A key is typed once the text of the screen it belongs to has appeared. ASSERT guards the
  // screens the next key depends on, since going on without them would type into the wrong one;
  // EXPECT checks details.
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("Select A Language Number:")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("0]    English"));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("Select a file to edit or filename to create ->"))
      << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("   MAIN.MNU"));
  run.TypeLocal("main\r");
  ASSERT_TRUE(run.WaitForConsole("Filename: C:\\RA\\MENUS\\MAIN.MNU")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("1   [Q]uit to the board"));
  run.TypeLocal("c\r");
  ASSERT_TRUE(run.WaitForConsole("Copy What Line?")) << run.console().Dump();
  run.TypeLocal("1\r");
  ASSERT_TRUE(run.WaitForConsole("Copy Infront Of What Line?")) << run.console().Dump();
  run.TypeLocal("1\r");
  ASSERT_TRUE(run.WaitForConsole("2   [Q]uit to the board")) << run.console().Dump();
  run.TypeLocal("q\r");
  ASSERT_TRUE(run.WaitForConsole("Load another menu? (Y/N) ->")) << run.console().Dump();
  // The question takes a single key, so no Enter follows.
  run.TypeLocal("n");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();

  // Both lines are equal, so appending gives the same file as inserting in front. push_back may
  // take an element of its own vector, even when the vector has to grow.
  menu.lines.push_back(menu.lines[0]);
  EXPECT_EQ(board.Read("drive_c/RA/MENUS/MAIN.MNU"), EncodeMenuFile(menu));
  // The temporary file must be gone from beside the menu, and none may be left in the working
  // directory either.
  EXPECT_FALSE(board.Has("drive_c/RA/MENUS/KAVEDIT$.$$$"));
  EXPECT_FALSE(board.Has("system/KAVEDIT$.$$$"));
}

// Another program replaces the menu (a copy renamed over it) or erases it
// while its line is edited: the save goes into the file at the name, or
// nothing is written, "Error opening" waits for Enter, and standard error
// says what was lost once the terminal is given back.
TEST(MenuEditorPtyTest, ALineSavedAfterItsMenuWasReplacedOrErased) {
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "a copy renamed over it" : "erased");
    testing::TestBoard board;
    MenuFile menu = NewMenuFile();
    menu.lines[0].Display.Set("[Q]uit to the board");
    WriteMenuBoard(board, menu);
    const std::string path = board.Path("drive_c/RA/MENUS/MAIN.MNU");
    const std::string before = board.Read("drive_c/RA/MENUS/MAIN.MNU");
    // The second name keeps the original file reachable after MAIN.MNU is replaced or erased, so a
    // write into the file first opened would show in held.mnu.
    std::filesystem::create_hard_link(path, board.Path("held.mnu"));

    testing::PtyRunner run(MenuEditorRun(board));
    ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
    run.TypeLocal("\r");
    ASSERT_TRUE(run.WaitForConsole("Select A Language Number:")) << run.console().Dump();
    run.TypeLocal("\r");
    ASSERT_TRUE(run.WaitForConsole("Select a file to edit or filename to create ->"))
        << run.console().Dump();
    run.TypeLocal("main\r");
    ASSERT_TRUE(run.WaitForConsole("1   [Q]uit to the board")) << run.console().Dump();
    run.TypeLocal("1\r");
    ASSERT_TRUE(run.WaitForConsole("Kavorite Menu Editor")) << run.console().Dump();
    // Opens the line's text for editing with the cursor at its end, so the ! lands behind the last
    // word.
    run.TypeLocal("A");
    run.TypeLocal("!\r");
    // Seeing the new text means the edit is finished but not yet saved, which is when the file has
    // to change.
    ASSERT_TRUE(run.WaitForConsole("[Q]uit to the board!")) << run.console().Dump();
    if (replaced) {
      // The copy has the same bytes but is another file, and the rename puts it in place without a
      // moment in which the name is missing.
      std::filesystem::copy_file(path, path + ".new");
      std::filesystem::rename(path + ".new", path);
    } else {
      std::filesystem::remove(path);
    }
    run.TypeLocal("X");
    ASSERT_TRUE(run.WaitForConsole("Save this line? Yes or No?")) << run.console().Dump();
    run.TypeLocal("Y");
    if (replaced) {
      ASSERT_TRUE(run.WaitForConsole("1   [Q]uit to the board!")) << run.console().Dump();
      run.TypeLocal("q\r");
      ASSERT_TRUE(run.WaitForConsole("Load another menu? (Y/N) ->")) << run.console().Dump();
      run.TypeLocal("n");
    } else {
      ASSERT_TRUE(run.WaitForConsole("Error opening: C:\\RA\\MENUS\\MAIN.MNU"))
          << run.console().Dump();
      EXPECT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
      // Gives a program that does not wait the time to move on or exit before the checks below.
      run.Pump(300);
      EXPECT_FALSE(run.exited()) << "the message waits for the sysop";
      EXPECT_TRUE(run.console().Has("Error opening: C:\\RA\\MENUS\\MAIN.MNU"));
      run.TypeLocal("\r");
    }
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();

    const std::string log = board.Read("system/KAVED.LOG");
    EXPECT_EQ(board.Read("held.mnu"), before) << "nothing went into the file held";
    if (replaced) {
      // menu still holds the text as first written; making the same edit on it gives the expected
      // bytes.
      menu.lines[0].Display.Set("[Q]uit to the board!");
      EXPECT_EQ(board.Read("drive_c/RA/MENUS/MAIN.MNU"), EncodeMenuFile(menu));
      EXPECT_NE(log.find(" : Menu [C:\\RA\\MENUS\\MAIN.MNU] changed & saved\r\n"),
                std::string::npos)
          << log;
    } else {
      // A save must not bring back a menu that another program erased.
      EXPECT_FALSE(board.Has("drive_c/RA/MENUS/MAIN.MNU")) << "no menu made";
      EXPECT_EQ(log.find("changed & saved"), std::string::npos) << log;
      EXPECT_NE(log.find(" : Menu [C:\\RA\\MENUS\\MAIN.MNU] not saved, the file is gone: menu "
                         "line 1\r\n"),
                std::string::npos)
          << log;
      EXPECT_NE(log.find(" : Error opening: C:\\RA\\MENUS\\MAIN.MNU\r\n"), std::string::npos);
      EXPECT_TRUE(run.WaitForConsole("kav-edit: C:\\RA\\MENUS\\MAIN.MNU went while kav-edit had"))
          << run.console().Dump();
      const std::string& bytes = run.console_bytes();
      // The order matters here, so the raw stream is searched: the message has to start after the
      // last goodbye line. That it is there at all is shown by the wait above.
      EXPECT_GT(bytes.find("kav-edit: C:\\RA\\MENUS\\MAIN.MNU went"),
                bytes.rfind("Returning To BBS!"));
      EXPECT_NE(bytes.find("so menu line 1 was not saved; nothing was written."),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kav
