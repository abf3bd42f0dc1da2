/*
 * Raises real signals in forked children and checks how each run ends. Children are needed because
 * the handlers, the noted signal and the tables of duties belong to the whole process, and a noted
 * signal stays noted. The first three tests go through InChild, whose child sends back a text of
 * what went wrong, empty for success. The last test forks by itself, as its child must die of the
 * signal; the parent then judges the wait status, the files left and two pseudo-terminals.
 */
#include "platform/signal_ending.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ending.h"
#include "platform/program_runner.h"
#include "testing/session.h"

namespace kav {
namespace {

// A global, because the console's restore is a plain function pointer without arguments. The child
// sets it before it raises a signal.
int g_console_pipe = -1;

// Runs inside the signal handler, so it does no more than a write(), which is allowed there. The
// byte stays in the pipe for the parent after the child has died.
void NoteConsoleRestored() {
  char byte = 'c';
  [[maybe_unused]] ssize_t ignored = write(g_console_pipe, &byte, 1);
}

// Raw means that line input and echo are both off; either one still on gives false, and so does a
// descriptor whose settings cannot be read.
bool IsRaw(int fd) {
  termios settings{};
  return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
}

// Runs `check` in a child process (a signal's state is the process's own)
// and returns what it found wrong, "" for nothing.
std::string InChild(const std::function<std::string()>& check) {
  int found[2];
  if (pipe(found) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(found[0]);
    const rlimit no_core{0, 0};  // SIGQUIT would leave a core file
    setrlimit(RLIMIT_CORE, &no_core);
    std::string wrong;
    // An ending that escapes the check becomes a text for the parent; let through, it would unwind
    // into the child's copy of the test framework.
    try {
      wrong = check();
    } catch (const ProgramEnding& ending) {
      wrong = "unexpected ending: " + ending.reason();
    }
    [[maybe_unused]] ssize_t ignored = write(found[1], wrong.data(), wrong.size());
    // _exit() keeps the child from running the remaining tests and from flushing output buffers it
    // inherited at the fork, which would print their text twice.
    _exit(0);
  }
  // With this write end left open, the read loop below would never see the end of the pipe.
  close(found[1]);
  std::string wrong;
  char buffer[256];
  // Read to the end before waitpid(): a child whose text overfills the pipe could not exit until
  // somebody reads it.
  for (ssize_t got; (got = read(found[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, got);
  close(found[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed before it wrote anything leaves an empty text, which would pass for success
  // without this check.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) wrong += " (the child did not exit 0)";
  return wrong;
}

// The reason of the ending EndIfSignalled() throws, or "none".
std::string EndingNow() {
  try {
    EndIfSignalled();
  } catch (const ProgramEnding& ending) {
    // SIGTERM, number 15, gives "signal TERM exit 143".
    return ending.reason() + " exit " + std::to_string(ending.exit_code());
  }
  return "none";
}

constexpr struct {
  int signal_number;
  const char* name;
} kEndingSignals[] = {{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}};

// Each signal needs a fresh child: the handler keeps the first signal it noted, so a second kind
// raised in the same process would still end the run under the first one's name.
TEST(SignalEndingTest, ASignalIsNotedAndEndsTheRunAtTheNextSafePointOutsideAStepThatWaits) {
  for (const auto& signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    EXPECT_EQ(InChild([&]() -> std::string {
                InstallSignalEndings();
                if (EndingNow() != "none") return "an ending before any signal";
                raise(signal.signal_number);
                // Still here: the handler only noted it, and a poll is woken.
                pollfd watch{EndingSignalFd(), POLLIN, 0};
                // A timeout of 0 is enough, as the handler wrote its byte before raise() returned.
                if (poll(&watch, 1, 0) != 1) return "the signal's descriptor is not readable";
                {
                  // The two scopes bring the count of held waits to 2, and the closing brace takes
                  // it back to 0. The signal noted before them is still pending then, so the next
                  // EndIfSignalled() throws.
                  const SignalEndingsWait in_step;
                  const SignalEndingsWait nested;
                  if (EndingNow() != "none") return "ended inside a step that waits";
                }
                const std::string expected = std::string("signal ") + signal.name + " exit " +
                                             std::to_string(128 + signal.signal_number);
                if (std::string now = EndingNow(); now != expected) return "ended with " + now;
                if (SignalThatEndedRun() != signal.signal_number) return "not the run's signal";
                // The signal stays pending after its ending was thrown; this flag alone keeps
                // later safe points from throwing it again.
                SetEndingUnderWay(true);
                if (EndingNow() != "none") return "ended again while the ending is under way";
                return "";
              }),
              "");
  }
}

// A run on the real file layer: the signal comes in the middle of a replace
// and between two writes; the runner's ending step gets the signal's ending.
TEST(SignalEndingTest, TheRunEndsThroughItsEndingStepAndAReplaceLeavesNoTemporary) {
  testing::TestBoard board;
  board.Write("system/OLD.TXT", "old bytes");
  EXPECT_EQ(InChild([&]() -> std::string {
              InstallSignalEndings();
              testing::Session session(board);
              std::string finished;
              bool second_write = false;
              const int code = RunProgram(
                  session.platform(),
                  [&] {
                    session.files().ReplaceStreamed("OLD.TXT", [&](ReplaceSink& sink) {
                      sink.Write(std::string(70000, 'a'));
                      // The handler returns and the body goes on to its next write. The checks
                      // below want the ending thrown before the replace takes effect: OLD.TXT
                      // keeps its bytes and second_write stays false.
                      raise(SIGTERM);
                      sink.Write(std::string(70000, 'b'));
                    });
                    second_write = true;
                  },
                  [&](const ProgramEnding& ending) { finished = ending.reason(); });
              if (code != 128 + SIGTERM) return "exit code " + std::to_string(code);
              if (finished != "signal TERM") return "the ending step got '" + finished + "'";
              if (second_write) return "the run went on";
              if (board.Read("system/OLD.TXT") != "old bytes") return "the old file changed";
              // Listing the directory finds a leftover temporary whatever its name is.
              for (const auto& entry : std::filesystem::directory_iterator(board.Path("system"))) {
                if (entry.path().filename() != "OLD.TXT") return "left " + entry.path().string();
              }
              // A body that returns with a signal noted ends through the step too.
              finished.clear();
              // Puts the flag back to what a new run starts with. The SIGTERM from above is still
              // noted, so the empty body needs no further raise().
              SetEndingUnderWay(false);
              const int returned = RunProgram(
                  session.platform(), [] {},
                  [&](const ProgramEnding& e) { finished = e.reason(); });
              if (returned != 128 + SIGTERM || finished != "signal TERM") return "body returned";
              return "";
            }),
            "");
}

TEST(SignalEndingTest, AWriteOverTheFileSizeLimitFailsAndIsReported) {
  testing::TestBoard board;
  EXPECT_EQ(InChild([&]() -> std::string {
              InstallSignalEndings();
              // Half of the 8192 bytes written below. SIGXFSZ would by default kill the child at
              // the limit; ignored, it lets the write fail with an error that the run can report.
              const rlimit limit{4096, 4096};
              setrlimit(RLIMIT_FSIZE, &limit);
              testing::Session session(board);
              std::string report;
              const int code = RunProgram(
                  session.platform(),
                  [&] { session.files().ReplaceWhole("BIG.DAT", std::string(8192, 'x')); },
                  NothingMoreOnEnding, &report);
              if (code != kErrorWriteFailed) return "exit code " + std::to_string(code);
              if (report != "Runtime error 101 at write BIG.DAT") return "report " + report;
              return "";
            }),
            "");
}

// A run that reaches no safe point: a further signal, once the first has
// waited long enough, ends it at once with the duties a handler may do.
TEST(SignalEndingTest, AFurtherSignalEndsARunStuckOutsideASafePointAtOnce) {
  for (const auto& signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    const int signal_number = signal.signal_number;
    char pattern[] = "/tmp/kav-signal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // The marker has a duty to be erased, the second file had one that was withdrawn, and the
    // third is never registered; the marker alone may disappear.
    const std::string marker = root + "/marker";
    const std::string forgotten = root + "/forgotten";
    const std::string kept = root + "/kept";
    std::ofstream(marker).put('x');
    std::ofstream(forgotten).put('x');
    std::ofstream(kept).put('x');
    int kept_master, kept_slave, line_master, line_slave, restored[2];
    // Opened before the fork, so that the parent's own descriptors keep both terminals and their
    // settings alive for the checks after the child's death.
    ASSERT_EQ(openpty(&line_master, &line_slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(openpty(&kept_master, &kept_slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(restored), 0);
    ASSERT_FALSE(IsRaw(line_slave));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      InstallSignalEndings();
      InstallSignalEndings();  // once is enough
      EraseOnSignalEnding(marker);
      ForgetErasedOnSignalEnding(EraseOnSignalEnding(forgotten));
      termios board{}, raw{};
      tcgetattr(line_slave, &board);
      // Raw mode clears the two flags IsRaw() looks at, so a line that is given back `board` can
      // be told from one left alone.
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
      raise(signal_number);  // too soon: it waits with the first
      // The wait counts from the first signal; the second did not restart it. The sleep is 2000 ms
      // plus a margin of 100 ms, so the third signal finds the limit passed and ends the child in
      // the handler.
      usleep(kMaxEndingWaitMs * 1000 + 100'000);
      raise(signal_number);
      _exit(0);  // not reached
    }
    // Without this, the read of the restore byte below would block instead of returning 0 if the
    // child had written none.
    close(restored[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal_number);
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(std::filesystem::exists(forgotten));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(IsRaw(line_slave)) << "settings given back";
    EXPECT_TRUE(IsRaw(kept_slave)) << "a forgotten line is left alone";
    char byte = 0;
    EXPECT_EQ(read(restored[0], &byte, 1), 1) << "the console given back";
    for (int fd : {line_master, line_slave, kept_master, kept_slave, restored[0]}) close(fd);
    std::filesystem::remove_all(root);
  }
}

}  // namespace
}  // namespace kav
