// What the tests of the user editor's screens share: the board of
// testing/user_board.h with its users, the board's log and the way from the
// start of a local run into the editor. Test code only.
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

  // Into the editor in local mode, at record `record`: the banner's Enter,
  // U, then ">" once per record.
  static void Enter(Session& session, int record) {
    session.script().Local("\r").Local("U");
    for (int i = 0; i < record; ++i) session.script().Local(">");
  }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

}  // namespace kav::testing
