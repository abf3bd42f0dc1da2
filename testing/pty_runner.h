// A built program run for real in a child process, the way a board runs a
// door: its standard input, output and error are the slave of one
// pseudo-terminal (the sysop's console, 80 x 25, TERM=xterm), and it may get
// a second one as COM1 (KAVEDIT_COM1 names its slave). The test holds both
// masters: it types keys into either, reads what the program sent, can close
// a master (closing COM1's is the caller hanging up) and waits for the exit.
//
// What the console shows is kept twice: the raw bytes, and a screen model
// that carries out the terminal sequences curses uses on an xterm (UTF-8
// text). What the caller gets is fed to the system's own ANSI screen model
// (CP437), as the caller's terminal would show it; a caller's terminal that
// speaks UTF-8 decodes it first (testing/utf8_terminal.h).
//
// Everything is read only while the test waits in one of the calls below,
// and both masters are read in every wait, so neither side ever blocks the
// program for long.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/local_console.h"
#include "testing/utf8_terminal.h"

namespace kav::testing {

// An xterm's screen as far as curses drives it: 80 x 25 cells of UTF-8
// characters, cursor moves, erases, inserts and deletes, scrolling regions,
// the line-drawing character set; colours and modes are ignored.
class TerminalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  TerminalScreen();
  void Feed(std::string_view bytes);
  // Row `row` (1-based), trailing blanks dropped.
  std::string Row(int row) const;
  bool Has(std::string_view text) const;
  // Has(), or the text stood on a screen that was cleared since.
  bool EverHad(std::string_view text) const;
  // All rows, one a line, for failure messages.
  std::string Dump() const;

 private:
  void Put(const std::string& glyph);
  void LineFeed();
  void ScrollUp(int top, int bottom, int count);
  void ScrollDown(int top, int bottom, int count);
  void Csi(char final_byte);
  void ClampCursor();
  // Clears the whole screen, keeping what it showed for EverHad().
  void Forget();
  std::vector<std::string>& Line(int row) { return cells_[static_cast<size_t>(row)]; }

  std::vector<std::vector<std::string>> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  int top_ = 0;
  int bottom_ = kRows - 1;
  bool line_drawing_ = false;
  std::string last_glyph_ = " ";
  enum class State { kText, kEscape, kCsi, kOsc, kCharset, kUtf8 } state_ = State::kText;
  std::string parameters_;
  std::string utf8_;
  int utf8_left_ = 0;
  bool charset_g0_ = true;
  std::vector<std::string> history_;
};

struct PtyRunOptions {
  std::string binary;
  std::vector<std::string> arguments = {};
  std::string working_directory;
  // Set in the child's environment on top of the test's own (TERM is xterm).
  std::vector<std::pair<std::string, std::string>> environment = {};
  // A second pseudo-terminal, named to the child by KAVEDIT_COM1.
  bool with_com1 = false;
  // The caller's terminal on COM1 speaks UTF-8 (the program is told with
  // KAVEDIT_CALLER_CHARSET in `environment`).
  bool caller_utf8 = false;
  // No console at all, as when a board starts a door without one: standard
  // input and output are /dev/null; standard error stays on the console's
  // pseudo-terminal, so whatever the program writes there is still seen.
  bool headless = false;
  // Standard input is a pipe that gives these bytes, then its end; standard
  // output and error stay on the console's pseudo-terminal.
  std::optional<std::string> piped_input = std::nullopt;
  // The door on the caller's own terminal, as a Linux board runs it: the
  // one pseudo-terminal is standard input, output and error and COM1
  // (KAVEDIT_COM1 names it), and what it shows is the caller's screen
  // (caller(), TypeCaller); there is no console.
  bool com1_is_own_terminal = false;
  // A terminal of the sysop's own to watch on: KAVEDIT_CONSOLE names a
  // further pseudo-terminal, whose screen (UTF-8 decoded into the CP437
  // model) is watch().
  bool with_watch_console = false;
};

class PtyRunner {
 public:
  // Starts the child; throws std::runtime_error when it cannot.
  explicit PtyRunner(const PtyRunOptions& options);
  // Kills a child that is still running.
  ~PtyRunner();
  PtyRunner(const PtyRunner&) = delete;
  PtyRunner& operator=(const PtyRunner&) = delete;

  pid_t pid() const { return pid_; }
  // The console's master side (its terminal settings are the console's).
  int console_fd() const { return console_master_; }

  void TypeLocal(std::string_view bytes);
  void TypeCaller(std::string_view bytes);
  // The caller's terminal stops reading COM1 (false: the line's buffers
  // fill and stay full) or reads it again (true, the start).
  void set_caller_reads(bool reads) { caller_reads_ = reads; }
  void CloseCaller();
  void CloseConsole();

  // Reads for `milliseconds`, whatever comes.
  void Pump(int milliseconds);
  // Until the console's screen shows (or showed, before it was cleared)
  // `text`, or the caller's ANSI screen shows it; false when `timeout_ms`
  // passed first.
  bool WaitForConsole(std::string_view text, int timeout_ms = 10'000);
  bool WaitForCaller(std::string_view text, int timeout_ms = 10'000);
  // Until the raw bytes the caller got since `from` hold `text`.
  bool WaitForCallerBytes(std::string_view text, size_t from = 0, int timeout_ms = 10'000);

  // The exit code (128 + the signal for a child killed by one), or nullopt
  // when it has not ended within `timeout_ms`.
  std::optional<int> WaitForExit(int timeout_ms = 10'000);
  bool exited() const { return exit_code_.has_value(); }
  // The child's resource use, once it has ended.
  const rusage& usage() const { return usage_; }
  // CPU time (user and system) the running child has used so far.
  int64_t CpuMilliseconds() const;

  const std::string& console_bytes() const { return console_bytes_; }
  const std::string& caller_bytes() const { return caller_bytes_; }
  const TerminalScreen& console() const { return console_screen_; }
  const Screen& caller() const { return caller_screen_.screen(); }
  const Screen& watch() const { return watch_screen_.screen(); }
  // What a UTF-8 caller's terminal could not show as a character.
  int caller_unshown() const { return caller_utf8_.unshown(); }
  // The slave's name of COM1 ("" without one).
  const std::string& com1_name() const { return com1_name_; }

 private:
  template <typename Done>
  bool PumpUntil(Done done, int timeout_ms);
  // Reads whatever arrives within `timeout_ms`.
  void ReadOnce(int timeout_ms);
  void Reap(int options);

  pid_t pid_ = -1;
  int console_master_ = -1;
  int com1_master_ = -1;
  int com1_slave_ = -1;
  int watch_master_ = -1;
  int watch_slave_ = -1;
  std::string com1_name_;
  std::string watch_name_;
  std::string console_bytes_;
  std::string caller_bytes_;
  TerminalScreen console_screen_;
  LocalConsole caller_screen_;
  bool caller_speaks_utf8_ = false;
  bool caller_reads_ = true;
  Utf8Terminal caller_utf8_;
  LocalConsole watch_screen_;
  Utf8Terminal watch_utf8_;
  std::optional<int> exit_code_;
  rusage usage_{};
};

}  // namespace kav::testing
