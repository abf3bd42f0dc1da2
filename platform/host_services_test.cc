/*
 * These tests run the host's shell launching, clock and input waiting against real processes,
 * signals, pipes and elapsed time rather than a mocked system. The launching tests write small
 * scripts to the temporary directory and judge them by their exit status or by the marker file
 * they leave. The waiting tests share a fixture in which one pipe carries the local keys and
 * another the caller's line, so a byte put into either can wake the waiter. Waits meant to end
 * early get a long timeout and an upper bound on the time taken, while those meant to last get
 * only a lower bound.
 */
#include "platform/host_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/local_console.h"
#include "platform/serial_port.h"
#include "platform/tty_keyboard.h"
#include "testing/map_environment.h"

namespace kav {
namespace {

using testing::MapEnvironment;

TEST(HostShellTest, ChoosesTheCommandInterpreter) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string program;
  };
  // COMSPEC wins when both variables name a program, SHELL is used when COMSPEC is not set, and
  // with neither the answer is /bin/sh.
  const Case cases[] = {
      {{{"COMSPEC", "/usr/bin/zsh"}, {"SHELL", "/bin/bash"}}, "/usr/bin/zsh"},
      {{{"COMSPEC", ""}, {"SHELL", "/bin/bash"}}, "/bin/bash"},
      {{{"SHELL", "/bin/bash"}}, "/bin/bash"},
      {{{"SHELL", ""}}, "/bin/sh"},
      {{}, "/bin/sh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostShell::ChooseProgram(MapEnvironment(c.environment)), c.program);
  }
}

TEST(HostShellTest, WithoutATerminalNothingIsStarted) {
  std::string marker = ::testing::TempDir() + "kav_shell_ran";
  std::string script = ::testing::TempDir() + "kav_shell_script.sh";
  // The temporary directory can outlive a run, so a marker left by an earlier one must go before
  // its absence means anything.
  std::remove(marker.c_str());
  // The temporary stream is flushed and closed at the end of this statement, so the script is
  // complete, and not open for writing, before anything could execute it.
  std::ofstream(script) << "#!/bin/sh\ntouch '" << marker << "'\n";
  chmod(script.c_str(), 0755);
  MapEnvironment environment({{"COMSPEC", script}});
  HostShell shell(environment, nullptr);
  shell.RunInteractive();
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(RunInForegroundTest, RunsTheProgramToItsEndAndPutsSignalsBack) {
  std::string marker = ::testing::TempDir() + "kav_foreground_ran";
  std::string script = ::testing::TempDir() + "kav_foreground_script.sh";
  std::remove(marker.c_str());
  // The program must not inherit the ignored SIGINT: `trap` shows what it has.
  std::ofstream(script) << "#!/bin/sh\ntrap > '" << marker << "'\nexit 3\n";
  chmod(script.c_str(), 0755);
  struct sigaction before {};
  // With a null new action, sigaction only reads the current disposition, which is compared after
  // the run.
  sigaction(SIGINT, nullptr, &before);

  int status = RunInForeground(script);

  // WEXITSTATUS has a meaning only for a process that exited by itself, so this check has to stop
  // the test first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream traps(marker);
  ASSERT_TRUE(traps.good()) << "the program ran before RunInForeground returned";
  std::string listed((std::istreambuf_iterator<char>(traps)), std::istreambuf_iterator<char>());
  EXPECT_EQ(listed.find("INT"), std::string::npos) << listed;
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A failed start is reported as an ordinary exit with 127, the status shells use for a command not
// found.
TEST(RunInForegroundTest, AProgramThatCannotStartEndsWith127) {
  int status = RunInForeground("/nonexistent/command.com");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 127);
}

TEST(HostClockTest, SleepPresentsFirst) {
  HostClock clock;
  int presented = 0;
  clock.set_before_sleep([&presented] { ++presented; });
  int64_t start = clock.MonotonicMs();
  // A sleep of zero still has to run the hook, which is why two calls are expected.
  clock.Sleep(0);
  clock.Sleep(20);
  EXPECT_EQ(presented, 2);
  EXPECT_GE(clock.MonotonicMs() - start, 20);
}

class RecordingRenderer : public ScreenRenderer {
 public:
  void Draw(const Screen&) override { ++draws; }
  void Beep() override {}
  int draws = 0;
};

// A caller's line whose answers the test sets by hand. The descriptor is borrowed, and ReadChar()
// takes nothing from it, so bytes put into the pipe keep it readable for the rest of the test.
class PipeLink : public SerialPort {
 public:
  explicit PipeLink(int fd) : fd_(fd) {}
  bool Carrier() override { return true; }
  bool CharReady() override { return ready; }
  uint8_t ReadChar() override { return 0; }
  size_t SendSome(std::string_view bytes) override { return bytes.size(); }
  void PurgeInput() override {}
  void PurgeOutput() override {}
  void SetDtr(bool) override {}
  void SetLineControl(uint8_t) override {}
  int PollFd() const override { return fd_; }
  int SendPollFd() const override { return send_fd; }
  bool ready = false;
  // Kept apart from the reading descriptor so that room to send and arriving characters can be
  // varied independently; -1 stands for no descriptor.
  int send_fd = -1;

 private:
  int fd_;
};

struct Pipe {
  Pipe() {
    // gtest's ASSERT macros return from the function and so cannot be used in a constructor.
    if (pipe(fds) != 0) std::abort();
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Put(const std::string& bytes) {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int fds[2];
};

// Waits with a long timeout must end as soon as there is something to look
// at; a wait that ran its full time would show here as 20 seconds.
class PollWaiterTest : public ::testing::Test {
 protected:
  static constexpr int kLongWaitMs = 20'000;
  static constexpr int kPromptlyMs = 5'000;

  int64_t WaitMs(SerialPort* link) {
    int64_t start = clock_.MonotonicMs();
    waiter_.WaitForInput(kLongWaitMs, link);
    return clock_.MonotonicMs() - start;
  }

  // Declaration order matters: the keyboard is built from the pipe's read end, and the waiter from
  // the console and keyboard, so each must come after what it uses and is destroyed before it.
  Pipe keys_;
  Pipe line_;
  HostClock clock_;
  RecordingRenderer renderer_;
  LocalConsole console_{&renderer_};
  TtyKeyboard keyboard_{keys_.fds[0], [this] { return clock_.MonotonicMs(); }};
  PollWaiter waiter_{console_, keyboard_, nullptr};
};

TEST_F(PollWaiterTest, PresentsTheScreenAndWakesForAKey) {
  console_.Write("Select:");
  keys_.Put("q");
  EXPECT_LT(WaitMs(nullptr), kPromptlyMs);
  EXPECT_EQ(renderer_.draws, 1);
  ASSERT_TRUE(keyboard_.KeyReady());
  EXPECT_EQ(keyboard_.ReadKey(), (KeyEvent{false, 'q'}));
}

TEST_F(PollWaiterTest, KeyAlreadyTakenInEndsTheWaitAtOnce) {
  keys_.Put("ab");
  ASSERT_TRUE(keyboard_.KeyReady());
  keyboard_.ReadKey();  // 'b' is now held by the keyboard, the pipe is empty
  // The pipe has nothing left to poll for, so only the key the keyboard holds can end this wait
  // early.
  EXPECT_LT(WaitMs(nullptr), kPromptlyMs);
  ASSERT_TRUE(keyboard_.KeyReady());
  EXPECT_EQ(keyboard_.ReadKey(), (KeyEvent{false, 'b'}));
}

TEST_F(PollWaiterTest, PendingEscapeShortensTheWait) {
  keys_.Put("\x1B");
  // A lone ESC may begin a longer sequence, so it is held for KeyDecoder::kWaitForRestMs: taken in
  // at 1000 ms, it becomes Escape at 1050 ms.
  EXPECT_FALSE(keyboard_.KeyReady());
  EXPECT_LT(WaitMs(nullptr), kPromptlyMs);
  // Two short waits at most: the ESC's quiet time is over by then.
  if (!keyboard_.KeyReady()) WaitMs(nullptr);
  ASSERT_TRUE(keyboard_.KeyReady());
  EXPECT_EQ(keyboard_.ReadKey(), (KeyEvent{false, kKeyEscape}));
}

TEST_F(PollWaiterTest, WakesForTheCallersLine) {
  PipeLink link(line_.fds[0]);
  // CharReady() stays false here, so the wake has to come from the descriptor.
  line_.Put("x");
  EXPECT_LT(WaitMs(&link), kPromptlyMs);
}

TEST_F(PollWaiterTest, LineWithCharactersHeldEndsTheWaitAtOnce) {
  PipeLink link(-1);
  link.ready = true;
  EXPECT_LT(WaitMs(&link), kPromptlyMs);
}

TEST_F(PollWaiterTest, LineWithoutADescriptorIsLookedAtOften) {
  // With neither a descriptor nor a held character nothing can signal the waiter, so it must
  // return early and let its caller look again.
  PipeLink link(-1);
  EXPECT_LT(WaitMs(&link), kPromptlyMs);
}

TEST_F(PollWaiterTest, TimeoutEndsAQuietWait) {
  int64_t start = clock_.MonotonicMs();
  waiter_.WaitForInput(30, nullptr);
  EXPECT_GE(clock_.MonotonicMs() - start, 30);
}

// A wait for room to send: a line that can take bytes ends it at once; a
// full one keeps it asleep, whatever the caller types meanwhile, until a
// key at the console or the time is up.
TEST_F(PollWaiterTest, AWaitForRoomEndsForRoomOrAKeyButNotForTheCallersTyping) {
  Pipe sent;
  PipeLink link(line_.fds[0]);
  // A new pipe is empty, so its write end has room from the start.
  link.send_fd = sent.fds[1];
  int64_t start = clock_.MonotonicMs();
  waiter_.WaitForRoom(kLongWaitMs, link);
  EXPECT_LT(clock_.MonotonicMs() - start, kPromptlyMs) << "room";

  // Without O_NONBLOCK the filling loop below would block forever on the full pipe; with it,
  // write() returns -1 and the loop ends.
  fcntl(sent.fds[1], F_SETFL, fcntl(sent.fds[1], F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(sent.fds[1], block.data(), block.size()) > 0) {
  }
  // This makes the line's reading descriptor readable, which would end WaitForInput() but must not
  // end a wait for room.
  line_.Put("typed");
  start = clock_.MonotonicMs();
  waiter_.WaitForRoom(200, link);
  EXPECT_GE(clock_.MonotonicMs() - start, 200) << "a full line and the caller's typing";

  // The sending pipe is still full, so the key alone can end this last wait.
  keys_.Put("k");
  start = clock_.MonotonicMs();
  waiter_.WaitForRoom(kLongWaitMs, link);
  EXPECT_LT(clock_.MonotonicMs() - start, kPromptlyMs) << "a key";
}

}  // namespace
}  // namespace kav
