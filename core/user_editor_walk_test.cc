// The user editor in whole kav-edit runs: opened from the main menu and
// back to it.
#include <gtest/gtest.h>

#include <string>

#include "core/testing/program_run.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace kav {
namespace {

using testing::ScreenHas;
using testing::Session;

TEST(UserEditorWalkTest, TheMainMenuLogsTheEditorItOpensAndTakesItsKeysAgain) {
  testing::TestBoard board;
  board.WriteMinimalBoard();
  testing::WriteEditorConfig(board, "Sysop Sam");
  testing::WriteUsers(board, {testing::BoardUser(1, "John Smith")});
  Session session(board);
  session.script().Local("\r").Local("U").Local("\x1B").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "The Kavorite User/Menu Editor")) << "the main menu";
  });
  session.script().Local("Q");
  EXPECT_EQ(testing::RunKavEdit(session, {"/L"}), 0);
  EXPECT_NE(board.Log().find(" : User editor loaded ...\r\n"), std::string::npos);
  EXPECT_NE(board.Log().find(" : User editor entered\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kav
