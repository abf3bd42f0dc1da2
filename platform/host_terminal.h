// The sysop's terminal on the host, showing the local console's 80 x 25
// screen model through curses.
//
// The program's text never reaches the terminal as bytes: the screen model is
// drawn cell by cell (CP437 glyphs as Unicode, DOS colours as curses colour
// pairs), so no escape sequence a caller or a file carries can drive the
// sysop's terminal. Keys are not read through curses either: the terminal is
// put in raw mode and the program reads the bytes of input_fd() itself
// (TtyKeyboard).
//
// The terminal is given back (curses ended, the sysop's own terminal modes
// restored) on every way out: the destructor, exit(), and the signals that
// end a process from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT; see
// platform/signal_ending.h). In raw mode Ctrl-C is the key 3 and raises no
// signal.
#pragma once

#include <memory>

#include "platform/local_console.h"
#include "platform/screen.h"

namespace kav {

// Makes the C library's character type UTF-8: the sysop's locale when its
// character set is UTF-8, else C.UTF-8, else en_US.UTF-8; numbers stay in
// the "C" form. False when no UTF-8 locale could be had.
bool UseUtf8Locale();

class HostTerminal : public ScreenRenderer {
 public:
  // Takes over the process's terminal; nullptr when standard input or output
  // is not a terminal (the program then runs headless), when curses cannot
  // drive it, or when one is open already.
  static std::unique_ptr<HostTerminal> Open();
  ~HostTerminal() override;
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;

  // Shows `screen` (a copy is kept for redraws after a resize or a shell).
  // A terminal smaller than 80 x 25 shows only a notice asking for more room
  // until it has grown.
  void Draw(const Screen& screen) override;
  void Beep() override;

  // Hands the terminal to another program (the sysop's shell) in its usual
  // modes, and takes it back with the whole screen drawn again.
  void Suspend();
  void Resume();

  // Where the sysop's keys arrive.
  int input_fd() const;
  // Becomes readable when the terminal changed size; the waiter watches it
  // and then calls CheckResize(), so a resize is shown even while the
  // program waits for a key.
  int resize_fd() const;
  // Takes notice of a new size and draws the last screen again.
  void CheckResize();

 private:
  HostTerminal() = default;
  void Render();
  void SyncSize();
  void InitColours();
  void RenderRow(const Screen& screen, int row);

  enum class Colours { kNone, kEight, kSixteen };
  Colours colours_ = Colours::kNone;
  bool utf8_ = true;
  bool suspended_ = false;
  bool needs_clear_ = true;
  bool has_last_ = false;
  Screen last_;
};

}  // namespace kav
