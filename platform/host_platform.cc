#include "platform/host_platform.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/signal_ending.h"

namespace kav {
namespace {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

std::unique_ptr<PollableKeyboard> MakeKeyboard(HostTerminal* terminal, Clock& clock) {
  if (terminal == nullptr) return std::make_unique<HeadlessKeyboard>();
  return std::make_unique<TtyKeyboard>(terminal->input_fd(),
                                       [&clock] { return clock.MonotonicMs(); });
}

// Before anything that a signal ending must undo: with or without a console,
// a signal from outside ends the run through the same duties.
bool InstallEndings() {
  InstallSignalEndings();
  return true;
}

// A door's console leaves the terminal alone: KAVEDIT_CONSOLE says so, or
// the terminal is the caller's line. In the second case its hang-up is the
// caller's: the carrier watch ends the run as the board expects, so the
// signal the terminal's hang-up sends the program is not an ending.
bool DoorLeavesTheTerminal(const Environment& environment) {
  if (HostSerialOpener(environment).NamesTerminalOf(STDIN_FILENO)) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, nullptr);
    return true;
  }
  return environment.Get(kConsoleVariable).has_value();
}

// The window KAVEDIT_CONSOLE names, but never a caller's line: the sysop's
// picture drawn there would be drawn over the caller's screen.
std::unique_ptr<WatchConsole> OpenWatchConsole(const Environment& environment) {
  const std::optional<std::string> device = environment.Get(kConsoleVariable);
  if (!device || *device == kNoConsole) return nullptr;
  std::unique_ptr<WatchConsole> watch = WatchConsole::Open(*device);
  if (watch != nullptr && HostSerialOpener(environment).NamesTerminalOf(watch->fd())) {
    return nullptr;
  }
  return watch;
}

}  // namespace

HostPlatform::HostPlatform(TerminalUse use)
    : endings_installed_(InstallEndings()),
      console_watches_only_(use == TerminalUse::kDoor && DoorLeavesTheTerminal(environment_)),
      standard_error_is_callers_line_(
          console_watches_only_ && HostSerialOpener(environment_).NamesTerminalOf(STDERR_FILENO)),
      terminal_(use != TerminalUse::kLeaveAlone && !console_watches_only_ ? HostTerminal::Open()
                                                                          : nullptr),
      watch_(console_watches_only_ ? OpenWatchConsole(environment_) : nullptr),
      console_(terminal_ ? static_cast<ScreenRenderer*>(terminal_.get()) : watch_.get(),
               [this] { return clock_.MonotonicMs(); }),
      keyboard_(MakeKeyboard(terminal_.get(), clock_)),
      waiter_(console_, *keyboard_, terminal_.get()),
      serial_(environment_),
      files_(CurrentDirectory(), environment_),
      shell_(environment_, terminal_.get()),
      platform_{clock_, console_, *keyboard_, waiter_, serial_, files_, shell_, environment_, notes_} {
  platform_.console_watches_only = console_watches_only_;
  // A pause shows what was written before it.
  clock_.set_before_sleep([this] { console_.Present(); });
  files_.set_clock(&clock_);
}

HostPlatform::~HostPlatform() { ReleaseTerminal(); }

void HostPlatform::EraseOnSignalEnding(std::string_view dos_name) {
  if (std::optional<std::string> host = files_.Resolve(dos_name)) kav::EraseOnSignalEnding(*host);
}

void HostPlatform::ReleaseTerminal() {
  if (watch_ != nullptr) {
    console_.Present();
    console_.set_renderer(nullptr);
    watch_.reset();
  }
  if (terminal_ == nullptr) return;
  console_.Present();
  console_.set_renderer(nullptr);
  terminal_.reset();
  // The terminal's alternate screen went with curses; leave the last picture
  // (the parameter list, the closing message) in the sysop's terminal, as
  // the DOS screen stayed. Glyphs only, so no byte of it can drive the terminal.
  std::string last = console_.screen().ToUtf8();
  last.erase(last.find_last_not_of('\n') + 1);
  if (!last.empty()) std::fprintf(stdout, "%s\n", last.c_str());
  std::fflush(stdout);
}

}  // namespace kav
