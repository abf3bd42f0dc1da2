// The built kav-edit's menu editor run for real on a pseudo-terminal: from
// the command line to a menu's list, a copy written through the temporary
// file beside the menu, and out again.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/board_records.h"
#include "records/menu_record.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

// Each step waits for the text of a screen before it types, so no key goes to a prompt that is not
// up yet. ASSERT_TRUE guards the prompts the next key depends on; EXPECT_TRUE covers text whose
// absence still lets the run go on.
TEST(MenuEditorPtyTest, LocalMenuEditorCopiesALine) {
  testing::TestBoard board;
  board.WriteMinimalBoard();
  LanguageRecord english;
  english.Name.Set("English");
  english.MenuDirectory.Set("C:\\RA\\MENUS");
  board.Write("drive_c/RA/LANGUAGE.RA", EncodeLanguageRecord(english));
  MenuFile menu = NewMenuFile();
  menu.lines[0].Display.Set("[Q]uit to the board");
  menu.lines[0].HotKey.Set("Q");
  menu.lines[0].ActionType = 9;
  board.Write("drive_c/RA/MENUS/MAIN.MNU", EncodeMenuFile(menu));

  testing::PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  options.arguments = {"/L", "/MENU"};
  options.working_directory = board.Path("system");
  // The records name their files by C: paths; this variable maps that drive to the board's drive_c
  // directory, where MAIN.MNU was written above.
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  testing::PtyRunner run(options);
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("Select A Language Number:")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("0]    English"));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("Select a file to edit or filename to create ->"))
      << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("   MAIN.MNU"));
  // Typed in lower case and without an extension; the next screen must show the full path of
  // MAIN.MNU.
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

  menu.lines.push_back(menu.lines[0]);
  EXPECT_EQ(board.Read("drive_c/RA/MENUS/MAIN.MNU"), EncodeMenuFile(menu));
  // The temporary file must be gone from the menu's directory and must not turn up in the working
  // directory.
  EXPECT_FALSE(board.Has("drive_c/RA/MENUS/KAVEDIT$.$$$"));
  EXPECT_FALSE(board.Has("system/KAVEDIT$.$$$"));
}

}  // namespace
}  // namespace kav
