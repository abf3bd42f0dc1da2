// The built kavuser at a terminal: a pseudo-terminal is its standard input,
// output and error, as at the sysop's shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/user_board.h"

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

// Ctrl-C or Ctrl-\ at the password's question, typed while echo is off:
// the run ends by the terminal's signal, the password is not changed, and
// the terminal echoes again, as the sysop's shell needs.
TEST(KavuserPtyTest, ASignalAtThePasswordQuestionGivesTheTerminalItsEchoBack) {
  const rlimit no_core{0, 0};  // SIGQUIT's death would leave a core file
  rlimit had{};
  getrlimit(RLIMIT_CORE, &had);
  setrlimit(RLIMIT_CORE, &no_core);
  const struct {
    const char* key;
    int signal_number;
    const char* told;
  } cases[] = {{"\x03", SIGINT, "kavuser: ended by signal INT\r\n"},
               {"\x1c", SIGQUIT, "kavuser: ended by signal QUIT\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    TestBoard board;
    testing::WriteEditorConfig(board);
    testing::WriteUsers(board,
                        {testing::TestUser(1, "Sysop Sam"), testing::TestUser(2, "Ann Lee")});
    const std::string users_before = board.Read(testing::kUsersFile);
    PtyRunOptions options;
    options.binary = KAVUSER_BINARY;
    options.arguments = {"passwd", "1"};
    options.working_directory = board.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
    PtyRunner run(options);
    // The test's own hold on the terminal, so its settings outlive the program.
    const int terminal = open(ptsname(run.console_fd()), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_TRUE(run.WaitForConsole("New password for Ann Lee:")) << run.console().Dump();
    termios during{};
    for (int look = 0; look < 100; ++look) {
      ASSERT_EQ(tcgetattr(terminal, &during), 0);
      if ((during.c_lflag & ECHO) == 0) break;
      run.Pump(10);
    }
    ASSERT_EQ(during.c_lflag & ECHO, 0u) << "the password is not echoed";
    run.TypeLocal("half");
    run.TypeLocal(c.key);
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    close(terminal);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "the terminal echoes again";
    const std::string& console = run.console_bytes();
    EXPECT_NE(console.find(c.told), std::string::npos) << console;
    EXPECT_EQ(console.find("half"), std::string::npos) << "never echoed";
    EXPECT_EQ(board.Read(testing::kUsersFile), users_before);
  }
  setrlimit(RLIMIT_CORE, &had);
}

// An add over the process's file-size limit (ulimit -f) is refused as a
// full disk is: a run-time error on standard error, not a death by SIGXFSZ.
TEST(KavuserPtyTest, AnAddOverTheFileSizeLimitIsReported) {
  TestBoard board;
  testing::WriteEditorConfig(board);
  testing::WriteUsers(board, {testing::TestUser(1, "Sysop Sam"), testing::TestUser(2, "Ann Lee")});
  PtyRunOptions options;
  options.binary = KAVUSER_BINARY;
  options.arguments = {"add", "Eve Ellis"};
  options.working_directory = board.Path("system");
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  // USERS.BBS may not grow.
  const rlimit limit{2 * kUserRecordSize, RLIM_INFINITY};
  rlimit had{};
  getrlimit(RLIMIT_FSIZE, &had);
  setrlimit(RLIMIT_FSIZE, &limit);
  PtyRunner run(options);
  setrlimit(RLIMIT_FSIZE, &had);
  const std::optional<int> code = run.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 128 + SIGXFSZ) << "died of the limit";
  EXPECT_NE(*code, 0);
  EXPECT_NE(run.console_bytes().find("USERS.BBS"), std::string::npos) << run.console_bytes();
}

}  // namespace
}  // namespace kav
