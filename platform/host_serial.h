// The caller's line on Linux: COM n is a character device, the one named by
// KAVEDIT_COM<n> or else /dev/ttyS<n-1>.
//
// The line is opened without becoming the program's controlling terminal and
// put in raw mode (8 bits, no echo, no line editing, no output translation);
// its speed and its modem and flow-control settings stay as the board set
// them, and the board's settings come back when the port is closed, and
// also when a signal ends the run (platform/signal_ending.h).
//
// A device with modem lines (a real serial port) reports its carrier-detect
// line and takes DTR changes. A device without them (a pseudo-terminal, as a
// telnet or ssh bridge gives) has no DTR; its carrier is the other side
// still holding its end open, and its hang-up wakes a wait on PollFd().
//
// A carrier that drops on a line the board keeps local (CLOCAL) wakes no
// wait, so on a line with modem lines PollFd() is an epoll descriptor that
// also turns readable every kCarrierLookMs; CharReady() and Carrier() take
// that tick back, so a wait between two looks sleeps again. Idle, that is
// four wake-ups a second; without modem lines there is none.
//
// The kernel's tty buffers are the driver's buffers: a byte is sent once the
// kernel has taken it, not once it is on the wire, so a screen is not slowed
// to the line speed and PurgeOutput can still drop what has not gone out.
// The line is never written in a way that blocks: SendSome takes what the
// buffer has room for, and the program waits for room (SendPollFd) in its
// input pump, the keyboard watched, so a caller who stops reading never
// freezes the sysop.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace kav {

class Environment;

// KAVEDIT_CONSOLE: for a door, "none" (no console of the sysop's) or the
// terminal device a sysop watches the door on.
inline constexpr char kConsoleVariable[] = "KAVEDIT_CONSOLE";
inline constexpr char kNoConsole[] = "none";

class HostSerialPort : public SerialPort {
 public:
  // Opens the device at `path`; nullptr when it cannot be opened, is not a
  // character device or is not a terminal.
  static std::unique_ptr<HostSerialPort> Open(const std::string& path);
  ~HostSerialPort() override;
  HostSerialPort(const HostSerialPort&) = delete;
  HostSerialPort& operator=(const HostSerialPort&) = delete;

  bool Carrier() override;
  bool CharReady() override;
  uint8_t ReadChar() override;
  // Never waits: what the kernel's buffer has no room for is left. Once the
  // line is gone (a hung-up line answers EIO) everything is dropped.
  size_t SendSome(std::string_view bytes) override;
  void PurgeInput() override;
  // On a pseudo-terminal the other side keeps what already reached its own
  // read buffer (up to 4 KB); the rest of what is still queued is dropped.
  void PurgeOutput() override;
  // Does nothing on a device without modem lines.
  void SetDtr(bool raised) override;
  void SetLineControl(uint8_t control) override;
  int PollFd() const override { return watch_fd_ >= 0 ? watch_fd_ : fd_; }
  int SendPollFd() const override { return fd_; }
  // kCarrierLookMs on a line with modem lines.
  int CarrierLookMs() const override { return modem_lines_ ? kCarrierLookMs : -1; }

  bool has_modem_lines() const { return modem_lines_; }
  bool HasModem() const override { return modem_lines_; }

  static constexpr int kCarrierLookMs = 250;
  // Makes PollFd() turn readable every kCarrierLookMs as well. Open() does
  // this for a line with modem lines; false when the host refused.
  bool LookPeriodically();

 private:
  HostSerialPort(int fd, const termios& board_settings, bool modem_lines);
  // Takes back the timer's tick, if one came.
  void TakeTick();

  int fd_;
  termios board_settings_;
  bool modem_lines_;
  int watch_fd_ = -1;  // epoll: the device and the timer
  int timer_fd_ = -1;
  int signal_ticket_ = -1;
};

// `settings` changed to the speed, parity, stop bits and data bits of a
// FOSSIL line-control byte (rate codes 0 to 7: 110, 150, 300, 600, 1200,
// 2400, 4800, 9600).
void ApplyLineControl(uint8_t control, termios* settings);

class HostSerialOpener : public SerialPortOpener {
 public:
  explicit HostSerialOpener(const Environment& environment);
  std::unique_ptr<SerialPort> Open(int number) override;
  // "COM1 is /dev/ttyS0 (KAVEDIT_COM1 is not set), which does not exist."
  std::string Describe(int number) const override;
  // The device COM `number` stands for.
  std::string DevicePath(int number) const;
  // One of COM1 to COM9 stands for the terminal `fd` is (the same device, or
  // /dev/tty, the process's own): a door's terminal that is the caller's line.
  bool NamesTerminalOf(int fd) const;

 private:
  const Environment& environment_;
};

}  // namespace kav
