/*
 * Drives the caller's line through a host terminal device, either a serial port or a pty.
 * HostSerialOpener maps a COM number to a device path, and HostSerialPort::Open switches the
 * device to raw mode, remembers its former settings and finds out whether it has modem lines. With
 * modem lines a timer and the device are joined in one epoll descriptor, so that a waiting program
 * wakes regularly to look at the carrier; without them the carrier is judged by whether the line
 * has hung up. The destructor puts the former settings back.
 */
#include "platform/host_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/signal_ending.h"
#include "platform/system_services.h"

namespace kav {
namespace {

bool IsCharacterDevice(const struct stat& info) { return S_ISCHR(info.st_mode); }

// The speeds of the rate field (bits 7 to 5) of a FOSSIL line-control byte.
speed_t SpeedOfRateCode(int code) {
  // The mask keeps the index within the eight entries: code 0 is 110 baud, code 7 is 9600.
  static constexpr speed_t kSpeeds[] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
  return kSpeeds[code & 7];
}

}  // namespace

std::unique_ptr<HostSerialPort> HostSerialPort::Open(const std::string& path) {
  // Looked at before opening, so that opening never touches anything but a device.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !IsCharacterDevice(info)) return nullptr;
  // Without O_NONBLOCK the open of a modem line would wait for a carrier.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios board_settings;
  // The path may lead to something else by the time it is opened, so the descriptor itself is
  // checked again. tcgetattr also turns away devices that are no terminal.
  if (fstat(fd, &info) != 0 || !IsCharacterDevice(info) || tcgetattr(fd, &board_settings) != 0) {
    close(fd);
    return nullptr;
  }
  termios raw = board_settings;
  cfmakeraw(&raw);  // keeps the speeds, CLOCAL and the flow control
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    close(fd);
    return nullptr;
  }
  int modem_bits = 0;
  // A pty has no modem lines and refuses this query, which selects the other way of judging the
  // carrier.
  const bool modem_lines = ioctl(fd, TIOCMGET, &modem_bits) == 0;
  // From here on the port owns the descriptor, so dropping it on a later failure restores the
  // settings and closes the line.
  std::unique_ptr<HostSerialPort> port(new HostSerialPort(fd, board_settings, modem_lines));
  // Without the timer a carrier drop would only be seen at the next key or
  // clock minute: better no driver than one that misses a hang-up.
  if (modem_lines && !port->LookPeriodically()) return nullptr;
  return port;
}

bool HostSerialPort::LookPeriodically() {
  if (watch_fd_ >= 0) return true;
  timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  watch_fd_ = epoll_create1(EPOLL_CLOEXEC);
  itimerspec every{};
  every.it_interval.tv_nsec = kCarrierLookMs * 1'000'000L;
  // The first expiry must be set as well: with it_value at zero the timer would be disarmed.
  every.it_value = every.it_interval;
  epoll_event device{};
  device.events = EPOLLIN;
  device.data.fd = fd_;
  epoll_event tick{};
  tick.events = EPOLLIN;
  tick.data.fd = timer_fd_;
  // The tests stop at the first failure, so an invalid descriptor is not used. On failure both are
  // closed and set back to -1, which keeps the destructor from closing them twice.
  if (timer_fd_ < 0 || watch_fd_ < 0 || timerfd_settime(timer_fd_, 0, &every, nullptr) != 0 ||
      epoll_ctl(watch_fd_, EPOLL_CTL_ADD, fd_, &device) != 0 ||
      epoll_ctl(watch_fd_, EPOLL_CTL_ADD, timer_fd_, &tick) != 0) {
    for (int* descriptor : {&timer_fd_, &watch_fd_}) {
      if (*descriptor >= 0) close(*descriptor);
      *descriptor = -1;
    }
    return false;
  }
  return true;
}

// An expired timer stays readable until it is read, and would wake the waiting program again at
// once. The descriptor does not block, so without a tick the read fails and the loop ends.
void HostSerialPort::TakeTick() {
  if (timer_fd_ < 0) return;
  uint64_t ticks = 0;
  while (read(timer_fd_, &ticks, sizeof ticks) < 0 && errno == EINTR) {
  }
}

HostSerialPort::HostSerialPort(int fd, const termios& board_settings, bool modem_lines)
    : fd_(fd),
      board_settings_(board_settings),
      modem_lines_(modem_lines),
      signal_ticket_(RestoreLineOnSignalEnding(fd, board_settings)) {}

HostSerialPort::~HostSerialPort() {
  // Withdrawn before the descriptor is closed, so that a later signal ending does not act on a
  // number that may by then belong to another file.
  ForgetLineOnSignalEnding(signal_ticket_);
  // TCSANOW: waiting for the output to drain could block for good on a
  // line nobody reads. A line already gone refuses this; that is fine.
  tcsetattr(fd_, TCSANOW, &board_settings_);
  for (int descriptor : {watch_fd_, timer_fd_, fd_}) {
    if (descriptor >= 0) close(descriptor);
  }
}

bool HostSerialPort::Carrier() {
  TakeTick();
  if (modem_lines_) {
    int bits = 0;
    // A line the kernel hung up refuses the query: no carrier either.
    return ioctl(fd_, TIOCMGET, &bits) == 0 && (bits & TIOCM_CD) != 0;
  }
  // No events are asked for because poll reports a hang-up, an error or an invalid descriptor
  // regardless. On a pty the hang-up appears when the other side is closed.
  pollfd watch{fd_, 0, 0};
  int ready;
  do {
    ready = poll(&watch, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return false;
  return (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool HostSerialPort::CharReady() {
  TakeTick();
  int waiting = 0;
  return ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0;
}

// Gives 0 when nothing could be read, which looks the same as a received zero byte; CharReady
// tells beforehand whether something waits.
uint8_t HostSerialPort::ReadChar() {
  uint8_t c = 0;
  ssize_t got;
  do {
    got = read(fd_, &c, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? c : 0;
}

size_t HostSerialPort::SendSome(std::string_view bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // The output buffer is full: the count tells the caller where to go on. If 100 bytes are
    // offered and 60 taken, it returns 60.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return sent;
    // Claims that all was sent, so a caller that repeats until everything is out does not loop
    // forever on a dead line.
    return bytes.size();  // the line is gone
  }
  return sent;
}

void HostSerialPort::PurgeInput() { tcflush(fd_, TCIFLUSH); }

void HostSerialPort::PurgeOutput() { tcflush(fd_, TCOFLUSH); }

void HostSerialPort::SetDtr(bool raised) {
  if (!modem_lines_) return;
  int bits = TIOCM_DTR;
  ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits);
}

// Starts from the current settings, so raw mode and the flags that ApplyLineControl does not touch
// are kept.
void HostSerialPort::SetLineControl(uint8_t control) {
  termios settings;
  if (tcgetattr(fd_, &settings) != 0) return;
  ApplyLineControl(control, &settings);
  tcsetattr(fd_, TCSANOW, &settings);
}

// Bits 7 to 5 give the speed, 4 and 3 the parity, 2 the stop bits, 1 and 0 the length. For example
// 0xE3 is rate 7, parity 0, one stop bit and length 3: 9600 baud, 8N1. 0x5A is 300 baud with 7
// bits and even parity.
void ApplyLineControl(uint8_t control, termios* settings) {
  const speed_t speed = SpeedOfRateCode(control >> 5);
  cfsetispeed(settings, speed);
  cfsetospeed(settings, speed);
  // The size is a field of several bits, so the old one must be cleared before the new one is
  // joined in.
  settings->c_cflag &= ~(PARENB | PARODD | CSTOPB | CSIZE);
  switch ((control >> 3) & 3) {
    case 1:
      settings->c_cflag |= PARENB | PARODD;
      break;
    case 3:
      settings->c_cflag |= PARENB;
      break;
    default:
      break;  // 0 and 2: none
  }
  if (control & 4) settings->c_cflag |= CSTOPB;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  settings->c_cflag |= kSizes[control & 3];
}

HostSerialOpener::HostSerialOpener(const Environment& environment) : environment_(environment) {}

std::string HostSerialOpener::DevicePath(int number) const {
  if (std::optional<std::string> named = environment_.Get("KAVEDIT_COM" + std::to_string(number))) {
    return *named;
  }
  // COM numbers start at 1 and the device names at 0: COM1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(number - 1);
}

// Repeats the checks of HostSerialPort::Open one by one to name the first that fails. If the
// device opens and is a terminal, what remains is that it was busy or refused its settings.
std::string HostSerialOpener::Describe(int number) const {
  if (number < 1) return "";
  const std::string variable = "KAVEDIT_COM" + std::to_string(number);
  const std::string path = DevicePath(number);
  std::string text = "COM" + std::to_string(number) + " is " + Utf8ToCp437(path) + " (" + variable +
                     (environment_.Get(variable) ? ")" : " is not set)");
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    text += ": " + std::string(std::strerror(errno));
  } else if (!S_ISCHR(info.st_mode)) {
    text += ", which is no device";
  } else {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      text += ": " + std::string(std::strerror(errno));
    } else {
      text +=
          isatty(fd) ? ", which is busy or failed to take its settings" : ", which is no terminal";
      close(fd);
    }
  }
  return text + ". Set " + variable +
         " to the device of the caller's line (a serial port or a pty).";
}

bool HostSerialOpener::NamesTerminalOf(int fd) const {
  struct stat own;
  if (!isatty(fd) || fstat(fd, &own) != 0 || !IsCharacterDevice(own)) return false;
  for (int number = 1; number <= 9; ++number) {
    const std::string path = DevicePath(number);
    // /dev/tty stands for the process's own terminal but has a device number of its own, so the
    // comparison below would not match it.
    if (path == "/dev/tty") return true;
    struct stat device;
    // Compares device numbers and not paths, so a link or a second name for the same terminal is
    // recognised.
    if (stat(path.c_str(), &device) == 0 && IsCharacterDevice(device) &&
        device.st_rdev == own.st_rdev) {
      return true;
    }
  }
  return false;
}

std::unique_ptr<SerialPort> HostSerialOpener::Open(int number) {
  if (number < 1) return nullptr;
  return HostSerialPort::Open(DevicePath(number));
}

}  // namespace kav
