// What the tests of the user editor's screens share: the board of
// testing/user_board.h with its users (the editor on the rig is
// users/user_editor_rig_test.h's; whole runs are core's). Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/session.h"
#include "testing/user_board.h"

namespace kav::testing {

class UserBoardTest : public ::testing::Test {
 protected:
  // The minimal board and KAV-EDIT.CFG of `sysop` with its `locked` users;
  // USERS.BBS is the test's to write (WriteUsers).
  explicit UserBoardTest(const std::string& sysop = "Sysop Sam",
                         const std::vector<std::string>& locked = {}) {
    board_.WriteMinimalBoard();
    WriteEditorConfig(board_, sysop, locked);
  }

  // `users_` as USERS.BBS, with an index of as many empty entries.
  void WriteUsers() { testing::WriteUsers(board_, users_); }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

// The board of the editor's frame: four plain users, of whom Anne Able is
// locked by the configuration and Cy Cole by KAV-LOCK.DAT.
class LockedUsersBoardTest : public UserBoardTest {
 protected:
  LockedUsersBoardTest() : UserBoardTest("Sysop Sam", {"ANNE ABLE"}) {
    board_.Write("system/KAV-LOCK.DAT", "; locked by the board's rules\r\ncy cole\r\n");
    users_ = {PlainUser("John Smith"), PlainUser("Anne Able"), PlainUser("Cy Cole"),
              PlainUser("Dee Dunn")};
    WriteUsers();
  }
  UserRecord Stored(int number) const { return StoredUser(board_, number); }
};

}  // namespace kav::testing
