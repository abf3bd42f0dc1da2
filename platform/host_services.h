// The real machine behind the program's clock, environment, waits and the
// sysop's shell.
#pragma once

#include <poll.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/input_waiter.h"
#include "platform/system_services.h"

namespace kav {

class HostTerminal;
class LocalConsole;
class PollableKeyboard;

// Local time of day, CLOCK_MONOTONIC and nanosleep().
class HostClock : public Clock {
 public:
  WallTime Now() override;
  int64_t MonotonicMs() override;
  // Calls the hook first (the program's main lets the console present its
  // screen there, so a pause shows what was written before it).
  void Sleep(int milliseconds) override;
  void set_before_sleep(std::function<void()> hook) { before_sleep_ = std::move(hook); }

 private:
  std::function<void()> before_sleep_;
};

class HostEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

// Sleeps in poll() on the sysop's keyboard, the caller's line and the
// terminal's resize signal. The screen is presented before every sleep. A
// key or character already taken in (but not yet read) ends the wait at
// once; a half-received key shortens it to its ESC timeout; a line that
// offers no descriptor is looked at again every kLinkLookMs.
class PollWaiter : public InputWaiter {
 public:
  static constexpr int kLinkLookMs = 10;

  // `terminal` may be null (a run without a terminal).
  PollWaiter(LocalConsole& console, PollableKeyboard& keyboard, HostTerminal* terminal);
  void WaitForInput(int timeout_ms, SerialPort* link) override;
  // Sleeps on the keyboard, the line's room to send (SendPollFd) and the
  // resize signal; at most CarrierLookMs, or kLinkLookMs without a descriptor.
  void WaitForRoom(int timeout_ms, SerialPort& link) override;

 private:
  // poll() on the keyboard, `line` (when its fd is not -1) and the resize
  // signal, for at most `timeout` ms (less while a key is half received).
  void Sleep(int timeout, pollfd line);

  LocalConsole& console_;
  PollableKeyboard& keyboard_;
  HostTerminal* terminal_;
};

// The sysop's command interpreter on the local terminal: the terminal is
// handed over, the interpreter runs without arguments until it ends, and the
// terminal is taken back and drawn again. Without a terminal (`terminal`
// null) there is no sysop at the console to use it, and nothing is started.
class HostShell : public CommandShell {
 public:
  HostShell(const Environment& environment, HostTerminal* terminal);
  void RunInteractive() override;

  // COMSPEC when set and not empty, else SHELL likewise, else /bin/sh.
  static std::string ChooseProgram(const Environment& environment);

 private:
  const Environment& environment_;
  HostTerminal* terminal_;
};

// Runs `program` without arguments in the foreground and waits for it. While
// it runs, Ctrl-C and Ctrl-\ at the terminal reach only it (this process
// ignores SIGINT and SIGQUIT meanwhile, as system() does); afterwards the
// terminal's foreground is this process again, whatever the program did with
// it. Returns the program's wait status, or -1 when it could not be started.
// An exec failure shows as exit status 127.
int RunInForeground(const std::string& program);

}  // namespace kav
