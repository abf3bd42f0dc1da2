// A console of the sysop's own for watching a door whose terminal is the
// caller's line: the local screen model drawn on a terminal device that
// KAVEDIT_CONSOLE names (a window the sysop keeps open for it, such as a
// tmux pane's /dev/pts/N).
//
// Data model: the device, opened for writing only, and the screen as last
// drawn there (none before the first drawing). Nothing is ever read from the
// device and its modes are left as they are: it only watches, so the
// sysop's hot keys do not reach the program from it.
//
// A drawing is ANSI text in UTF-8: the first clears the terminal and writes
// every row; each later one writes only the rows that changed, whole (each
// cell's CP437 glyph, its DOS colours as SGR sequences), then puts the cursor
// where the screen has it (the last cell of row 25 is left out, so that no
// terminal scrolls). A cell's control code is drawn as its CP437 glyph,
// so no byte of the screen can drive the watching terminal. Writing never
// waits: a drawing the terminal does not take whole is dropped, and the next
// one writes every row again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/local_console.h"
#include "platform/screen.h"

namespace kav {

// The bytes that bring a terminal showing `before` (nullopt: anything) to
// `screen`.
std::string WatchDrawing(const std::optional<Screen>& before, const Screen& screen);

class WatchConsole : public ScreenRenderer {
 public:
  // nullptr when `device` is not a terminal device that opens for writing.
  static std::unique_ptr<WatchConsole> Open(const std::string& device);
  ~WatchConsole() override;
  WatchConsole(const WatchConsole&) = delete;
  WatchConsole& operator=(const WatchConsole&) = delete;

  void Draw(const Screen& screen) override;
  void Beep() override {}
  // The device, opened for writing.
  int fd() const { return fd_; }

 private:
  explicit WatchConsole(int fd) : fd_(fd) {}

  int fd_;
  std::optional<Screen> shown_;
};

}  // namespace kav
