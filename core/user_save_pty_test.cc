// The built kav-edit's user editor run for real on a pseudo-terminal while
// another program replaces or erases USERS.BBS under it: a copy renamed
// over the file (cp, then mv, as a packer or a restore does) gets the save,
// an erased file gets none and the run tells so on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "records/user_record.h"
#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/user_board.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

TEST(UserSavePtyTest, ASaveAfterUsersBbsWasReplacedOrErasedUnderTheEditor) {
  struct Case {
    const char* what;
    bool replaced;  // else erased
  };
  for (const Case c : {Case{"a copy renamed over it", true}, Case{"erased", false}}) {
    SCOPED_TRACE(c.what);
    testing::TestBoard board;
    board.WriteMinimalBoard();
    testing::WriteEditorConfig(board, "Sysop Sam");
    testing::WriteUsers(board,
                        {testing::TestUser(1, "Ann Arbor"), testing::TestUser(2, "Bob Baker")});
    const std::string users = board.Path(testing::kUsersFile);
    const std::string users_before = board.Read(testing::kUsersFile);
    const std::string index_before = board.Read(testing::kIndexFile);
    // The file the editor opens, reachable whatever becomes of its name.
    std::filesystem::create_hard_link(users, board.Path("held.bbs"));

    testing::PtyRunOptions options;
    options.binary = KAV_EDIT_BINARY;
    options.arguments = {"/L", "/USER"};
    options.working_directory = board.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
    testing::PtyRunner run(options);
    ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
    run.TypeLocal("\r");
    ASSERT_TRUE(run.WaitForConsole("Ann Arbor")) << run.console().Dump();
    run.TypeLocal("E");
    run.TypeLocal("\b\b64\r");
    if (c.replaced) {
      std::filesystem::copy_file(users, users + ".new");
      std::filesystem::rename(users + ".new", users);
    } else {
      std::filesystem::remove(users);
    }
    run.TypeLocal("*");
    ASSERT_TRUE(run.WaitForConsole("Save this line? Yes or No?")) << run.console().Dump();
    run.TypeLocal("Y");
    if (c.replaced) {
      ASSERT_TRUE(run.WaitForConsole("Saved ...")) << run.console().Dump();
      run.TypeLocal("\x1b");  // taken once the save's pause is over
    } else {
      ASSERT_TRUE(run.WaitForConsole("USERS.BBS is missing - user not saved! Press any key"))
          << run.console().Dump();
      run.TypeLocal(" ");
      run.TypeLocal("\x1b");
      ASSERT_TRUE(run.WaitForConsole("Save this line? Yes or No?")) << run.console().Dump();
      run.TypeLocal("N");
    }
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();

    const std::string log = board.Read("system/KAVED.LOG");
    EXPECT_EQ(board.Read("held.bbs"), users_before) << "nothing went into the file held";
    if (c.replaced) {
      EXPECT_EQ(testing::StoredUser(board, 0).Security, 64)
          << "the save is in the file at the name";
      EXPECT_EQ(board.Read(testing::kUsersFile).substr(kUserRecordSize),
                users_before.substr(kUserRecordSize));
      EXPECT_EQ(board.Read(testing::kIndexFile).substr(0, kIndexRecordSize),
                EncodeIndexRecord(IndexRecordFor(testing::StoredUser(board, 0))));
      EXPECT_NE(log.find(" : Saved user: Ann Arbor\r\n"), std::string::npos) << log;
    } else {
      EXPECT_FALSE(board.Has(testing::kUsersFile)) << "no USERS.BBS made";
      EXPECT_EQ(board.Read(testing::kIndexFile), index_before) << "the index untouched";
      EXPECT_EQ(log.find("Saved user:"), std::string::npos) << log;
      EXPECT_NE(log.find(" : User not saved, USERS.BBS missing: Ann Arbor\r\n"), std::string::npos)
          << log;
      // Told once the terminal is given back, after the screens' last byte.
      EXPECT_TRUE(run.WaitForConsole("kav-edit: C:\\RA\\USERS.BBS went while kav-edit had it open"))
          << run.console().Dump();
      const std::string& bytes = run.console_bytes();
      EXPECT_GT(bytes.find("kav-edit: C:\\RA\\USERS.BBS went"), bytes.rfind("Returning To BBS!"));
      EXPECT_NE(bytes.find("so the user Ann Arbor was not saved; nothing was written."),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kav
