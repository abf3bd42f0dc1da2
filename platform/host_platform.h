// The real machine for a program's main: the host's clock, the controlling
// terminal (or none: headless), the serial ports, the current directory's
// files, the sysop's shell and the environment.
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

namespace kav {

class HostPlatform {
 public:
  // What the program does with the terminal it was started from.
  enum class TerminalUse {
    kTakeOver,   // the 80x25 screen, when standard input and output are one
    kLeaveAlone  // headless: standard input, output and error stay the shell's
  };
  explicit HostPlatform(TerminalUse use = TerminalUse::kTakeOver);
  ~HostPlatform();

  Platform& platform() { return platform_; }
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
  std::unique_ptr<HostTerminal> terminal_;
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
