// The duties live in fixed tables of plain data and the signal's note in
// flags, so that a handler can read and set them without allocating or
// locking.
#include "platform/signal_ending.h"

#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/ending.h"

namespace kav {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct ErasedFile {
  bool used = false;
  char path[PATH_MAX] = {};
};

struct RestoredLine {
  bool used = false;
  int fd = -1;
  termios settings{};
};

std::array<ErasedFile, kMaxErasedOnSignal> g_erased;
std::array<RestoredLine, kMaxLinesRestoredOnSignal> g_lines;
void (*g_console_restore)() = nullptr;
bool g_installed = false;

// The first ending signal that came (0: none yet) and when.
volatile sig_atomic_t g_pending = 0;
timespec g_pending_since{};
// How many SignalEndingsWait are held.
volatile sig_atomic_t g_waits = 0;
// The runner has taken an ending.
volatile sig_atomic_t g_ending_under_way = 0;
// The signal whose ending was thrown.
volatile sig_atomic_t g_thrown = 0;
// Written once when a signal comes; poll() sees it readable from then on.
int g_signal_pipe[2] = {-1, -1};

// Holds the ending signals off while a duty changes.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t block;
    sigemptyset(&block);
    for (int signal_number : kEndingSignals) sigaddset(&block, signal_number);
    sigprocmask(SIG_BLOCK, &block, &previous_);
  }
  ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

int64_t MsSincePending() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<int64_t>(now.tv_sec) - g_pending_since.tv_sec) * 1000 +
         (now.tv_nsec - g_pending_since.tv_nsec) / 1'000'000;
}

// The ending that cannot wait for a safe point: only what a handler may do.
void EndAtOnce(int signal_number) {
  for (const ErasedFile& file : g_erased) {
    if (file.used) unlink(file.path);
  }
  for (const RestoredLine& line : g_lines) {
    // TCSANOW: waiting for output to drain could block on a line nobody reads.
    if (line.used) tcsetattr(line.fd, TCSANOW, &line.settings);
  }
  if (g_console_restore != nullptr) g_console_restore();
  // Die of the same signal: it is blocked while this handler runs and
  // strikes, with its default action, as soon as the handler returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  if (g_pending == 0) {
    clock_gettime(CLOCK_MONOTONIC, &g_pending_since);
    g_pending = signal_number;
    if (g_signal_pipe[1] >= 0) {
      const char byte = 1;
      [[maybe_unused]] ssize_t ignored = write(g_signal_pipe[1], &byte, 1);
    }
  } else if (g_waits == 0 && MsSincePending() >= kMaxEndingWaitMs) {
    EndAtOnce(signal_number);
  }
  errno = saved_errno;
}

}  // namespace

void InstallSignalEndings() {
  EndingSignalsBlocked blocked;
  if (g_installed) return;
  if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits for the first to be noted.
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_handler = OnEndingSignal;
  // No SA_RESTART: a blocking call comes back with EINTR, so the run
  // reaches its next safe point.
  action.sa_flags = 0;
  for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
  signal(SIGXFSZ, SIG_IGN);
  g_installed = true;
}

void EndIfSignalled() {
  const int signal_number = g_pending;
  if (signal_number == 0 || g_waits > 0 || g_ending_under_way) return;
  g_thrown = signal_number;
  EndRun(std::string("signal ") + EndingSignalName(signal_number), 128 + signal_number);
}

int EndingSignalFd() { return g_signal_pipe[0]; }

SignalEndingsWait::SignalEndingsWait() { g_waits = g_waits + 1; }

SignalEndingsWait::~SignalEndingsWait() { g_waits = g_waits - 1; }

void SetEndingUnderWay(bool under_way) { g_ending_under_way = under_way ? 1 : 0; }

int SignalThatEndedRun() { return g_thrown; }

const char* EndingSignalName(int signal_number) {
  switch (signal_number) {
    case SIGTERM:
      return "TERM";
    case SIGHUP:
      return "HUP";
    case SIGINT:
      return "INT";
    case SIGQUIT:
      return "QUIT";
    default:
      return "";
  }
}

int EraseOnSignalEnding(const std::string& host_path) {
  if (host_path.empty() || host_path.size() >= PATH_MAX) return -1;
  EndingSignalsBlocked blocked;
  for (size_t i = 0; i < g_erased.size(); ++i) {
    if (g_erased[i].used && host_path == g_erased[i].path) return static_cast<int>(i);
  }
  for (size_t i = 0; i < g_erased.size(); ++i) {
    ErasedFile& file = g_erased[i];
    if (file.used) continue;
    std::memcpy(file.path, host_path.c_str(), host_path.size() + 1);
    file.used = true;
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetErasedOnSignalEnding(int ticket) {
  if (ticket < 0 || ticket >= static_cast<int>(g_erased.size())) return;
  EndingSignalsBlocked blocked;
  g_erased[static_cast<size_t>(ticket)].used = false;
}

int RestoreLineOnSignalEnding(int fd, const termios& settings) {
  EndingSignalsBlocked blocked;
  for (size_t i = 0; i < g_lines.size(); ++i) {
    if (g_lines[i].used) continue;
    g_lines[i].fd = fd;
    g_lines[i].settings = settings;
    g_lines[i].used = true;
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetLineOnSignalEnding(int ticket) {
  if (ticket < 0 || ticket >= static_cast<int>(g_lines.size())) return;
  EndingSignalsBlocked blocked;
  g_lines[static_cast<size_t>(ticket)].used = false;
}

void SetConsoleRestoreOnSignalEnding(void (*restore)()) {
  EndingSignalsBlocked blocked;
  g_console_restore = restore;
}

}  // namespace kav
