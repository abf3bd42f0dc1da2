// The duties live in fixed tables of plain data, so that a handler can read
// them without allocating or locking.
#include "platform/signal_ending.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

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

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  for (const ErasedFile& file : g_erased) {
    if (file.used) unlink(file.path);
  }
  for (const RestoredLine& line : g_lines) {
    // TCSANOW: waiting for output to drain could block on a line nobody reads.
    if (line.used) tcsetattr(line.fd, TCSANOW, &line.settings);
  }
  if (g_console_restore != nullptr) g_console_restore();
  errno = saved_errno;
  // Die of the same signal: it is blocked while this handler runs and
  // strikes, with its default action, as soon as the handler returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void InstallSignalEndings() {
  EndingSignalsBlocked blocked;
  if (g_installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // One ending at a time: a second signal waits for the first to finish.
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_handler = OnEndingSignal;
  action.sa_flags = 0;
  for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
  g_installed = true;
}

void EraseOnSignalEnding(const std::string& host_path) {
  if (host_path.empty() || host_path.size() >= PATH_MAX) return;
  EndingSignalsBlocked blocked;
  for (ErasedFile& file : g_erased) {
    if (file.used && host_path == file.path) return;
  }
  for (ErasedFile& file : g_erased) {
    if (file.used) continue;
    std::memcpy(file.path, host_path.c_str(), host_path.size() + 1);
    file.used = true;
    return;
  }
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
