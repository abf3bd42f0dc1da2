// Where every waiting loop of the program blocks: until a local key or a
// character from the caller may be there, or the timeout passes. Nothing
// spins: the real waiter sleeps in poll().
#pragma once

namespace kav {

class SerialPort;

class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  // `link` is the caller's line to watch as well, or nullptr. May return
  // early (a spurious wake is harmless: loops look again).
  virtual void WaitForInput(int timeout_ms, SerialPort* link) = 0;
};

}  // namespace kav
