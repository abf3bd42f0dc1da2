#include "companions/kavuser/host_shell_io.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace kav {

void HostShellIo::Out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void HostShellIo::Err(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::optional<std::string> HostShellIo::ReadSecretLine(std::string_view prompt) {
  termios original{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &original) == 0;
  if (terminal) {
    Err(prompt);
    termios quiet = original;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  bool ended = false;
  size_t characters = 0;
  char c = 0;
  while (true) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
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
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
    Err("\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!ended && line.empty()) return std::nullopt;
  return line;
}

}  // namespace kav
