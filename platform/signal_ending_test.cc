/*
 * Forks a child for each ending signal, lets it register its duties and raise the signal, then
 * checks from the parent what is left: the files, the line settings, the console's byte and the
 * wait status. Two pseudo-terminals serve as lines, one registered and one registered and then
 * forgotten. The parent keeps both open, so it can still read their settings after the child has
 * died.
 */
#include "platform/signal_ending.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kav {
namespace {

int g_console_pipe = -1;

// Runs inside the signal handler, so it keeps to write(), which is async-signal-safe. The byte in
// the pipe tells the parent that the call took place.
void NoteConsoleRestored() {
  char byte = 'c';
  [[maybe_unused]] ssize_t ignored = write(g_console_pipe, &byte, 1);
}

// Both ICANON and ECHO must be off; a failed tcgetattr counts as not raw.
bool IsRaw(int fd) {
  termios settings{};
  return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
}

// Each case runs in a child that the signal ends, as it would end the program.
TEST(SignalEndingTest, TheDutiesAreDoneAndTheProcessDiesOfTheSignal) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    char pattern[] = "/tmp/kav-signal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string marker = root + "/marker";
    const std::string kept = root + "/kept";
    std::ofstream(marker).put('x');
    std::ofstream(kept).put('x');
    int kept_master, kept_slave, line_master, line_slave, restored[2];
    ASSERT_EQ(openpty(&line_master, &line_slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(openpty(&kept_master, &kept_slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(restored), 0);
    ASSERT_FALSE(IsRaw(line_slave));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};  // SIGQUIT would leave a core file
      setrlimit(RLIMIT_CORE, &no_core);
      InstallSignalEndings();
      InstallSignalEndings();  // once is enough
      EraseOnSignalEnding(marker);
      termios board{}, raw{};
      tcgetattr(line_slave, &board);
      raw = board;
      cfmakeraw(&raw);
      tcsetattr(line_slave, TCSANOW, &raw);
      RestoreLineOnSignalEnding(line_slave, board);
      // A line closed before the ending is not touched.
      tcsetattr(kept_slave, TCSANOW, &raw);
      ForgetLineOnSignalEnding(RestoreLineOnSignalEnding(kept_slave, board));
      g_console_pipe = restored[1];
      SetConsoleRestoreOnSignalEnding(NoteConsoleRestored);
      raise(signal_number);
      // Should the signal not kill the child, _exit ends it without running the remaining tests a
      // second time, and the parent's WIFSIGNALED check fails.
      _exit(0);  // not reached
    }
    // With this write end closed, the read below returns 0 instead of blocking when the child
    // wrote nothing.
    close(restored[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << signal_number;
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal_number);
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << signal_number;
    EXPECT_TRUE(std::filesystem::exists(kept)) << signal_number;
    EXPECT_FALSE(IsRaw(line_slave)) << "settings given back, " << signal_number;
    EXPECT_TRUE(IsRaw(kept_slave)) << "a forgotten line is left alone, " << signal_number;
    char byte = 0;
    EXPECT_EQ(read(restored[0], &byte, 1), 1) << "the console given back, " << signal_number;
    for (int fd : {line_master, line_slave, kept_master, kept_slave, restored[0]}) close(fd);
    std::filesystem::remove_all(root);
  }
}

}  // namespace
}  // namespace kav
