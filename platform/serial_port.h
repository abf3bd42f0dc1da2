// A caller's serial line, as the board left it: the operations the program
// needs of its serial driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kav {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // The carrier-detect line: the caller is still connected.
  virtual bool Carrier() = 0;
  // A received character can be read at once.
  virtual bool CharReady() = 0;
  // The next received character; callers ask CharReady() first.
  virtual uint8_t ReadChar() = 0;
  // Hands the driver as much of `bytes` as it takes without waiting and
  // returns how many bytes that was: fewer than all while the line's buffer
  // is full (a caller who stops reading). A line that is gone takes, and
  // drops, every byte.
  virtual size_t SendSome(std::string_view bytes) = 0;
  virtual void PurgeInput() = 0;
  virtual void PurgeOutput() = 0;
  virtual void SetDtr(bool raised) = 0;
  // Sets the line from a FOSSIL line-control byte (rate, parity, stop and data bits).
  virtual void SetLineControl(uint8_t control) = 0;
  // The line has a modem behind it (DTR, carrier detect): a hang-up is the
  // modem's. A line without (a pseudo-terminal) is hung up by closing it.
  virtual bool HasModem() const { return true; }
  // The descriptor a wait can watch for received characters, or -1.
  virtual int PollFd() const { return -1; }
  // The descriptor a wait can watch for room to send (POLLOUT; a hang-up
  // wakes it too), or -1: such a wait then looks again every little while.
  virtual int SendPollFd() const { return -1; }
  // How long a wait for room may sleep before the carrier must be looked at
  // again, because its drop wakes no wait; -1 when a drop wakes the wait.
  virtual int CarrierLookMs() const { return -1; }
};

class SerialPortOpener {
 public:
  virtual ~SerialPortOpener() = default;
  // COM `number` (1 for COM1); nullptr when there is no driver for it.
  virtual std::unique_ptr<SerialPort> Open(int number) = 0;
  // Where COM `number` leads on this machine and why it does not open, in
  // words for the sysop (CP437); empty when there is nothing to tell.
  virtual std::string Describe(int /*number*/) const { return ""; }
};

}  // namespace kav
