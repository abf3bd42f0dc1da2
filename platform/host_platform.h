// The real machine for a program's main: the host's clock, the controlling
// terminal (or none: headless; or, for a door on the caller's own terminal,
// none or a watch console), the serial ports, the current directory's files,
// the sysop's shell and the environment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_layer.h"
#include "platform/host_serial.h"
#include "platform/host_services.h"
#include "platform/host_terminal.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/run_notes.h"
#include "platform/tty_keyboard.h"
#include "platform/watch_console.h"

namespace kav {

class HostPlatform {
 public:
  // What the program does with the terminal it was started from.
  enum class TerminalUse {
    kTakeOver,  // the 80x25 screen, when standard input and output are one
    // A door's: as kTakeOver, unless that terminal is the caller's line (a
    // COM port's device is it) or KAVEDIT_CONSOLE says otherwise ("none",
    // or a terminal device the sysop watches on). Then the terminal is left
    // to the caller's line and the console only watches (Platform).
    kDoor,
    kLeaveAlone  // headless: standard input, output and error stay the shell's
  };
  explicit HostPlatform(TerminalUse use = TerminalUse::kTakeOver);
  ~HostPlatform();

  Platform& platform() { return platform_; }
  // The sysop's terminal was taken over (not a watch console).
  bool has_console() const { return terminal_ != nullptr; }
  // A door on the caller's own terminal whose standard error is that
  // terminal too: what is meant for the sysop is not written there.
  bool standard_error_is_callers_line() const { return standard_error_is_callers_line_; }
  // Gives the terminal back (also done on destruction) and leaves the last
  // screen's text in it; then a report can go to standard error.
  void ReleaseTerminal();
  // A file of the working directory (a DOS name) that a signal ending
  // erases, as the run's other endings do (platform/signal_ending.h).
  void EraseOnSignalEnding(std::string_view dos_name);

 private:
  bool endings_installed_;
  HostEnvironment environment_;
  HostClock clock_;
  // What the door's console is, decided before anything is opened.
  bool console_watches_only_;
  bool standard_error_is_callers_line_;
  std::unique_ptr<HostTerminal> terminal_;
  std::unique_ptr<WatchConsole> watch_;
  LocalConsole console_;
  std::unique_ptr<PollableKeyboard> keyboard_;
  PollWaiter waiter_;
  HostSerialOpener serial_;
  FileLayer files_;
  HostShell shell_;
  RunNotes notes_;
  Platform platform_;
};

}  // namespace kav
