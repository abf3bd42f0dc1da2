// Where every waiting loop of the program blocks: until a local key or a
// character from the caller may be there, or the timeout passes; and where
// output to a caller who stops reading waits for room, the keyboard still
// watched. Nothing spins: the real waiter sleeps in poll().
#pragma once

namespace kav {

class SerialPort;

class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  // `link` is the caller's line to watch as well, or nullptr. May return
  // early (a spurious wake is harmless: loops look again).
  virtual void WaitForInput(int timeout_ms, SerialPort* link) = 0;
  // While the caller's line takes nothing more: until a local key may be
  // there, `link` may take bytes again (or is gone), or the timeout passes.
  // Characters from the caller do not end it (they wait in the line's
  // buffer). May return early, as WaitForInput.
  virtual void WaitForRoom(int timeout_ms, SerialPort& link) = 0;
};

}  // namespace kav
