#include "platform/watch_console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace kav {
namespace {

// The ANSI colour numbers of the DOS colours 0 to 7.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendColours(std::string& out, uint8_t attr) {
  const int foreground = Foreground(attr);
  out += "\x1B[0";
  if (foreground >= 8) out += ";1";
  if ((attr & 0x80) != 0) out += ";5";
  out += ";3" + std::to_string(kAnsiOfDos[foreground & 7]);
  out += ";4" + std::to_string(kAnsiOfDos[Background(attr)]) + "m";
}

}  // namespace

std::string WatchDrawing(const std::optional<Screen>& before, const Screen& screen) {
  std::string out;
  if (!before) out += "\x1B[0m\x1B[2J";
  for (int row = 1; row <= Screen::kRows; ++row) {
    bool changed = !before;
    for (int column = 1; !changed && column <= Screen::kColumns; ++column) {
      changed = !(before->At(row, column) == screen.At(row, column));
    }
    if (!changed) continue;
    out += "\x1B[" + std::to_string(row) + ";1H";
    int last_attr = -1;
    // The last cell of the last row is left out: a terminal that wraps at
    // once (as the DOS screen did) would scroll the whole picture up.
    const int columns = row == Screen::kRows ? Screen::kColumns - 1 : Screen::kColumns;
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (cell.attr != last_attr) {
        AppendColours(out, cell.attr);
        last_attr = cell.attr;
      }
      AppendUtf8(out, Cp437ToCodePoint(cell.character));
    }
  }
  out += "\x1B[0m\x1B[" + std::to_string(screen.cursor_row()) + ";" +
         std::to_string(screen.cursor_column()) + "H";
  return out;
}

std::unique_ptr<WatchConsole> WatchConsole::Open(const std::string& device) {
  // Looked at before opening, so that opening never touches anything but a device.
  struct stat info;
  if (stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return nullptr;
  const int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<WatchConsole>(new WatchConsole(fd));
}

WatchConsole::~WatchConsole() { close(fd_); }

void WatchConsole::Draw(const Screen& screen) {
  const std::string drawing = WatchDrawing(shown_, screen);
  size_t sent = 0;
  while (sent < drawing.size()) {
    const ssize_t written = write(fd_, drawing.data() + sent, drawing.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (!(written < 0 && errno == EINTR)) {
      shown_.reset();
      return;
    }
  }
  shown_ = screen;
}

}  // namespace kav
