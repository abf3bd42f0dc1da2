/*
 * Reads the clocks and the environment, sleeps until there is input or room to send, and runs the
 * sysop's shell. Both waits follow one path: act on an ending signal, present the screen, return
 * if a key is already held, shorten the timeout where the line cannot wake a poll, then share one
 * poll() call. The shell runs between the terminal's Suspend and Resume, with the keyboard signals
 * ignored in this process, and the terminal's foreground is taken back before those signals are
 * restored.
 */
#include "platform/host_services.h"

#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/host_terminal.h"
#include "platform/local_console.h"
#include "platform/serial_port.h"
#include "platform/signal_ending.h"
#include "platform/tty_keyboard.h"

namespace kav {

WallTime HostClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Nanoseconds are
  // cut, not rounded: 999,999,999 gives 999 ms.
  return WallTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(now.tv_nsec / 1'000'000)};
}

int64_t HostClock::MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void HostClock::Sleep(int milliseconds) {
  if (before_sleep_) before_sleep_();
  if (milliseconds <= 0) return;
  // 1500 ms becomes 1 s and 500,000,000 ns; nanosleep refuses a nanosecond part of a billion or
  // more.
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
  // An interrupted nanosleep leaves the remaining time in `left`, so a signal neither ends the
  // pause nor starts it over.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::optional<std::string> HostEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  // A variable that is set but empty comes back as an empty string, apart from one that is not
  // set.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

PollWaiter::PollWaiter(LocalConsole& console, PollableKeyboard& keyboard, HostTerminal* terminal)
    : console_(console), keyboard_(keyboard), terminal_(terminal) {}

void PollWaiter::WaitForInput(int timeout_ms, SerialPort* link) {
  EndIfSignalled();
  console_.Present();
  // Keys already taken in do not make the descriptor readable again.
  if (keyboard_.KeyReady()) return;
  if (link != nullptr && link->CharReady()) return;
  int timeout = std::max(timeout_ms, 0);
  pollfd line{-1, POLLIN, 0};
  if (link != nullptr) {
    line.fd = link->PollFd();
    // No descriptor means the line cannot wake the poll, so a wait of 500 ms is cut to 10 and the
    // caller looks again.
    if (line.fd < 0) timeout = std::min(timeout, kLinkLookMs);
  }
  Sleep(timeout, line);
}

void PollWaiter::WaitForRoom(int timeout_ms, SerialPort& link) {
  EndIfSignalled();
  console_.Present();
  if (keyboard_.KeyReady()) return;
  int timeout = std::max(timeout_ms, 0);
  const pollfd line{link.SendPollFd(), POLLOUT, 0};
  if (line.fd < 0) timeout = std::min(timeout, kLinkLookMs);
  // SendPollFd is not the descriptor that ticks, so a dropped carrier might not end this wait.
  // With a look of 250 a timeout of 1000 becomes 250.
  if (const int look = link.CarrierLookMs(); look >= 0) timeout = std::min(timeout, look);
  Sleep(timeout, line);
}

void PollWaiter::Sleep(int timeout, pollfd line) {
  pollfd watch[4];
  nfds_t count = 0;
  // The resize entry's place depends on which descriptors came before it: 2 after keyboard and
  // line, 0 without either.
  int resize_at = -1;
  if (int fd = keyboard_.PollFd(); fd >= 0) watch[count++] = pollfd{fd, POLLIN, 0};
  if (line.fd >= 0) watch[count++] = line;
  if (terminal_ != nullptr) {
    resize_at = static_cast<int>(count);
    watch[count++] = pollfd{terminal_->resize_fd(), POLLIN, 0};
  }
  // A signal that came just before the poll still wakes it.
  if (int fd = EndingSignalFd(); fd >= 0) watch[count++] = pollfd{fd, POLLIN, 0};
  if (int pending = keyboard_.PendingTimeoutMs(); pending >= 0)
    timeout = std::min(timeout, pending);

  int ready = poll(watch, count, timeout);
  EndIfSignalled();
  if (ready <= 0) return;  // the time is up, or a signal came: the caller looks again
  if (resize_at >= 0 && (watch[resize_at].revents & POLLIN) != 0) terminal_->CheckResize();
}

HostShell::HostShell(const Environment& environment, HostTerminal* terminal)
    : environment_(environment), terminal_(terminal) {}

std::string HostShell::ChooseProgram(const Environment& environment) {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    if (auto value = environment.Get(name); value && !value->empty()) return *value;
  }
  return "/bin/sh";
}

void HostShell::RunInteractive() {
  if (terminal_ == nullptr) return;
  std::string program = ChooseProgram(environment_);
  terminal_->Suspend();
  RunInForeground(program);  // its result is not looked at
  terminal_->Resume();
}

namespace {

// An interactive shell with job control makes itself the terminal's
// foreground; when it leaves without handing it back, this process would be
// stopped at its next read. Taking it back from the background needs
// SIGTTOU out of the way.
void TakeForeground() {
  if (!isatty(STDIN_FILENO)) return;
  pid_t own = getpgrp();
  if (tcgetpgrp(STDIN_FILENO) == own) return;
  // A background process that calls tcsetpgrp is stopped by SIGTTOU unless it blocks or ignores
  // that signal.
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &previous);
  tcsetpgrp(STDIN_FILENO, own);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

int RunInForeground(const std::string& program) {
  struct sigaction ignore {
  }, saved_int{}, saved_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ignored before the fork, so no Ctrl-C can end this process between the child's start and the
  // wait.
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);

  // Stays -1 when fork fails, as no wait then fills it in.
  int status = -1;
  pid_t child = fork();
  if (child == 0) {
    // Ignored signals would stay ignored across exec.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // _exit, unlike exit, leaves the stdio buffers copied from the parent unflushed, so pending
    // output does not appear twice.
    _exit(127);
  }
  if (child > 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  TakeForeground();
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  return status;
}

}  // namespace kav
