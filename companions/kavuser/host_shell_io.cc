#include "companions/kavuser/host_shell_io.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/signal_ending.h"

namespace kav {

void HostShellIo::Out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void HostShellIo::Err(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

namespace {

// The terminal's echo off for a secret line, and its modes given back on
// every way out: the line's end, an ending thrown while it waits (a signal:
// Ctrl-C, Ctrl-\ at the terminal), and a signal that ends the run at once
// (platform/signal_ending.h). The prompt's line is ended too.
class EchoOff {
 public:
  EchoOff(HostShellIo& io, const termios& original) : io_(io), original_(original) {
    ticket_ = RestoreLineOnSignalEnding(STDIN_FILENO, original_);
    termios quiet = original_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &original_);
    ForgetLineOnSignalEnding(ticket_);
    io_.Err("\n");
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  HostShellIo& io_;
  termios original_;
  int ticket_ = -1;
};

}  // namespace

std::optional<std::string> HostShellIo::ReadSecretLine(std::string_view prompt) {
  termios original{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &original) == 0;
  std::optional<EchoOff> echo_off;
  if (terminal) {
    Err(prompt);
    echo_off.emplace(*this, original);
  }
  std::string line;
  bool ended = false;
  size_t characters = 0;
  char c = 0;
  while (true) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) {
      EndIfSignalled();
      continue;
    }
    if (got <= 0) break;
    if (c == '\n') {
      ended = true;
      break;
    }
    // A byte that starts a character (not 10xxxxxx) beyond the last one
    // kept ends the read: the rest of the line stays unread.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kSecretLineCharacters) {
      ended = true;
      break;
    }
    // A character's bytes: at most four.
    if (line.size() >= 4 * kSecretLineCharacters) break;
    line += c;
  }
  echo_off.reset();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!ended && line.empty()) return std::nullopt;
  return line;
}

}  // namespace kav
