// A signal that comes while a user is being added across the four user
// files: the add finishes, then the run ends through its ending step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/program_runner.h"
#include "platform/signal_ending.h"
#include "records/user_addition.h"
#include "records/user_files.h"
#include "testing/session.h"

namespace kav {
namespace {

constexpr char kUsersPath[] = "C:\\RA\\";

TEST(UserAdditionSignalTest, ASignalDuringTheAddWaitsForAllFourFiles) {
  testing::TestBoard board;
  UserRecord first;
  first.Name.Set("Anne Able");
  // Each file starts with exactly one record, so the new user gets number 1 and a finished add
  // doubles every file.
  board.Write("drive_c/RA/USERS.BBS", EncodeUserRecord(first));
  board.Write("drive_c/RA/USERSIDX.BBS", std::string(kIndexRecordSize, 'i'));
  board.Write("drive_c/RA/LASTREAD.BBS", std::string(kLastReadRecordSize, 'l'));
  board.Write("drive_c/RA/USERSXI.BBS", std::string(kUsersXiRecordSize, 'x'));

  int found[2];
  ASSERT_EQ(pipe(found), 0);
  // The run under test takes a real SIGTERM and installs signal endings, so it happens in a child;
  // the pipe brings its result back to the parent, where the expectations are checked.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(found[0]);
    InstallSignalEndings();
    testing::Session session(board);
    FileLayer& files = session.files();
    // The signal comes with the first write of the add, to USERS.BBS.
    bool raised = false;
    // The hook returns 0, so no write is made to fail; `raised` limits the run to one signal,
    // however often the write step is asked.
    files.set_fault_hook([&](FileOp op, const std::string& host_path) {
      if (op == FileOp::kWrite && !raised && host_path.ends_with("USERS.BBS")) {
        raised = true;
        raise(SIGTERM);
      }
      return 0;
    });
    // Shows how far the run got: -1 before the add returned, 1 once it had, -2 if the run went on
    // past the read after it.
    int64_t added_as = -1;
    std::string finished;
    const int code = RunProgram(
        session.platform(),
        [&] {
          UsersFile users(files, kUsersPath);
          UserRecord record;
          record.Name.Set("Bob Baker");
          added_as = AddUserRecord(files, users, kUsersPath, record, NameCase::kAsciiOnly, 94).number;
          files.ReadAll("C:\\RA\\USERS.BBS");  // the next safe point
          added_as = -2;
        },
        [&](const ProgramEnding& ending) { finished = ending.reason(); });
    std::string seen = std::to_string(code) + " " + finished + " " + std::to_string(added_as);
    [[maybe_unused]] ssize_t ignored = write(found[1], seen.data(), seen.size());
    // Leaves without running destructors, so the board is still there for the parent to read.
    _exit(0);
  }
  // Without this the parent would hold a write end itself, and the loop below would never see the
  // end of the pipe.
  close(found[1]);
  std::string seen;
  char buffer[256];
  for (ssize_t got; (got = read(found[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  close(found[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // 143 is 128 + 15, the number of SIGTERM; the final 1 is the new user's number, not the -2 set
  // after the read.
  EXPECT_EQ(seen, "143 signal TERM 1") << "ended after the add, before the next step";
  EXPECT_EQ(board.Read("drive_c/RA/USERS.BBS").size(), 2 * kUserRecordSize);
  EXPECT_EQ(board.Read("drive_c/RA/USERSIDX.BBS").size(), 2 * kIndexRecordSize);
  EXPECT_EQ(board.Read("drive_c/RA/LASTREAD.BBS").size(), 2 * kLastReadRecordSize);
  EXPECT_EQ(board.Read("drive_c/RA/USERSXI.BBS").size(), 2 * kUsersXiRecordSize);
}

}  // namespace
}  // namespace kav
