/*
 * Starts a program on pseudo-terminals, pumps its output into screen models and lets a test type,
 * wait and collect the exit status. The constructor opens the terminals, builds arguments and
 * environment, then forks; from then on output moves only when a wait runs PumpUntil, which
 * alternates between its condition and ReadOnce. ReadOnce hands console bytes to
 * TerminalScreen::Feed, a state machine that keeps half-received sequences between calls, and the
 * other terminals' bytes to their own models. A descriptor of -1 means that side is absent or
 * closed, and the typing and reading code skips it. Once Reap has stored an exit code the child is
 * gone, and the destructor no longer signals its pid.
 */
#include "testing/pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kav::testing {
namespace {

// The DEC line-drawing set that ESC ( 0 selects, as xterm shows it.
std::string LineDrawing(char c) {
  // Built once and shared by all calls. A character without an entry comes back as itself, so
  // letters and digits outside the map still print while the set is selected; 'q' becomes a
  // horizontal line.
  static const std::map<char, std::string> kGlyphs = {
      {'j', "\u2518"}, {'k', "\u2510"}, {'l', "\u250C"}, {'m', "\u2514"}, {'n', "\u253C"},
      {'q', "\u2500"}, {'t', "\u251C"}, {'u', "\u2524"}, {'v', "\u2534"}, {'w', "\u252C"},
      {'x', "\u2502"}, {'a', "\u2592"}, {'~', "\u00B7"}, {'`', "\u25C6"}, {'0', "\u2588"},
      {'f', "\u00B0"}, {'g', "\u00B1"}, {'y', "\u2264"}, {'z', "\u2265"}};
  auto found = kGlyphs.find(c);
  return found == kGlyphs.end() ? std::string(1, c) : found->second;
}

// Writes all of `bytes` to a blocking descriptor.
void WriteAllOnce(int fd, std::string_view bytes) {
  // A write may take only part of the bytes, so the view shrinks by what was taken and the rest is
  // tried again. An interrupted call is repeated; any other failure drops the remainder.
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (!(written < 0 && errno == EINTR)) {
      return;
    }
  }
}

// Adds flags to those already set. Descriptor flags (FD_CLOEXEC) and status flags (O_NONBLOCK)
// live in separate places and need separate fcntl commands; zero leaves that kind untouched.
void SetFlags(int fd, int descriptor_flags, int status_flags) {
  if (descriptor_flags != 0) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | descriptor_flags);
  if (status_flags != 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | status_flags);
}

// The steady clock keeps deadlines right when the host's wall clock is changed during a wait.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// --- TerminalScreen ---

TerminalScreen::TerminalScreen() : cells_(kRows, std::vector<std::string>(kColumns, " ")) {}

// Line() indexes without a check, so every move that may overshoot has to pass through here before
// the next cell is touched.
void TerminalScreen::ClampCursor() {
  row_ = std::clamp(row_, 0, kRows - 1);
  column_ = std::clamp(column_, 0, kColumns - 1);
}

// Rows are 0-based and both ends are included. Each pass drops the top line, moves the others up
// by one and blanks the bottom one; lines outside the range stay as they are.
void TerminalScreen::ScrollUp(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    for (int row = top; row < bottom; ++row) Line(row) = Line(row + 1);
    Line(bottom).assign(kColumns, " ");
  }
}

// Copies from the bottom upwards, because going the other way would overwrite lines before they
// had been moved.
void TerminalScreen::ScrollDown(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    for (int row = bottom; row > top; --row) Line(row) = Line(row - 1);
    Line(top).assign(kColumns, " ");
  }
}

// Only a cursor standing on the region's bottom margin scrolls. Below the region it just moves
// down, and on the screen's last row it stays put. The column is kept; a carriage return is a
// separate byte.
void TerminalScreen::LineFeed() {
  wrap_pending_ = false;
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < kRows - 1) {
    ++row_;
  }
}

// Wrapping is delayed as on an xterm: the 80th glyph leaves column_ at 79 with wrap_pending_ set,
// and only the next glyph moves to column 0 of the following line. Wrapping at once would scroll
// the screen as soon as the bottom right cell was filled.
void TerminalScreen::Put(const std::string& glyph) {
  if (wrap_pending_) {
    column_ = 0;
    LineFeed();
  }
  Line(row_)[static_cast<size_t>(column_)] = glyph;
  last_glyph_ = glyph;
  if (column_ == kColumns - 1) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

// Carries out one complete control sequence; Feed has gathered parameters_ and passes the final
// byte. Cases that end in break cancel a pending wrap and clamp the cursor, while those that
// return leave both alone.
void TerminalScreen::Csi(char final_byte) {
  if (!parameters_.empty() &&
      (parameters_[0] == '?' || parameters_[0] == '>' || parameters_[0] == '=')) {
    // Private modes; the alternate screen starts empty.
    if (final_byte == 'h' &&
        (parameters_ == "?1049" || parameters_ == "?1047" || parameters_ == "?47")) {
      Forget();
    }
    // Private sequences must not reach the switch, where the same final letters mean something
    // else.
    return;
  }
  std::vector<int> values;
  // An empty field counts as 0, which arg() then turns into the default. For ";10H" the values are
  // 0 and 10, so the cursor goes to row_ 0 and column_ 9.
  std::stringstream fields(parameters_);
  for (std::string field; std::getline(fields, field, ';');) {
    values.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
  }
  // For counts and positions, where a missing or zero parameter means the default.
  auto arg = [&](size_t index, int fallback) {
    return index < values.size() && values[index] > 0 ? values[index] : fallback;
  };
  // For erase commands, where 0 is a choice of its own and not a request for the default.
  auto mode = [&] { return values.empty() ? 0 : values[0]; };
  const int n = arg(0, 1);
  // Clips the columns itself, so callers may pass an end beyond the line; the row must already be
  // valid.
  auto blank = [&](int row, int from, int to) {  // columns [from, to)
    for (int column = std::max(from, 0); column < std::min(to, kColumns); ++column) {
      Line(row)[static_cast<size_t>(column)] = " ";
    }
  };
  // Moves may leave the screen here, since ClampCursor runs after the switch: 'A' with 99 from row
  // 5 ends on row 0. Positions arrive 1-based and are stored 0-based.
  switch (final_byte) {
    case 'A':
      row_ -= n;
      break;
    case 'B':
    case 'e':
      row_ += n;
      break;
    case 'C':
    case 'a':
      column_ += n;
      break;
    case 'D':
      column_ -= n;
      break;
    case 'E':
      row_ += n, column_ = 0;
      break;
    case 'F':
      row_ -= n, column_ = 0;
      break;
    case 'G':
    case '`':
      column_ = n - 1;
      break;
    case 'd':
      row_ = n - 1;
      break;
    case 'H':
    case 'f':
      row_ = arg(0, 1) - 1;
      column_ = arg(1, 1) - 1;
      break;
    case 'J':
      if (mode() == 0) {
        blank(row_, column_, kColumns);
        for (int row = row_ + 1; row < kRows; ++row) blank(row, 0, kColumns);
      } else if (mode() == 1) {
        for (int row = 0; row < row_; ++row) blank(row, 0, kColumns);
        // Erasing up to the cursor includes the cursor's own cell, hence the + 1.
        blank(row_, 0, column_ + 1);
      } else {
        // A whole-screen erase goes through Forget so that EverHad can still find the text. The
        // partial erases above save nothing.
        Forget();
      }
      break;
    case 'K':
      if (mode() == 0) blank(row_, column_, kColumns);
      if (mode() == 1) blank(row_, 0, column_ + 1);
      if (mode() == 2) blank(row_, 0, kColumns);
      break;
    case 'X':
      blank(row_, column_, column_ + n);
      break;
    case '@': {
      auto& line = Line(row_);
      // Each insertion is paired with a removal at the end, so the line keeps exactly kColumns
      // cells, which the indexing elsewhere relies on.
      for (int i = 0; i < n; ++i) {
        line.insert(line.begin() + column_, " ");
        line.pop_back();
      }
      break;
    }
    case 'P': {
      auto& line = Line(row_);
      // Cells to the right move left and blanks enter at the end, again keeping the line's width.
      for (int i = 0; i < n; ++i) {
        line.erase(line.begin() + column_);
        line.push_back(" ");
      }
      break;
    }
    case 'L':
      // Inserting lines is a scroll down of the part from the cursor to the bottom margin; outside
      // the region it has no effect on the lines.
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      column_ = 0;
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      column_ = 0;
      break;
    case 'S':
      ScrollUp(top_, bottom_, n);
      break;
    case 'T':
      ScrollDown(top_, bottom_, n);
      break;
    case 'r':
      top_ = arg(0, 1) - 1;
      bottom_ = arg(1, kRows) - 1;
      // An empty, reversed or too tall region falls back to the whole screen, so top_ < bottom_
      // holds for every scroll. "5;20r" gives top_ 4 and bottom_ 19.
      if (top_ >= bottom_ || bottom_ >= kRows) top_ = 0, bottom_ = kRows - 1;
      row_ = 0;
      column_ = 0;
      break;
    case 'b': {
      const std::string glyph = last_glyph_;
      for (int i = 0; i < n; ++i) Put(glyph);
      // Returns instead of breaking, because Put may have just set wrap_pending_ and the code
      // after the switch would clear it.
      return;
    }
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    default:
      // The early return also keeps a pending wrap: a colour change between the 80th and the 81st
      // glyph must not make the latter overwrite the former.
      return;  // colours, modes, reports: nothing on the screen
  }
  wrap_pending_ = false;
  ClampCursor();
}

// The state lives in members, so a sequence or character split between two reads is picked up
// where it stopped. In the switch, continue means the byte is used up and break sends it on to the
// text handling below.
void TerminalScreen::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    switch (state_) {
      case State::kUtf8:
        // Continuation bytes have the form 10xxxxxx. Anything else cuts the character short: a
        // replacement glyph is shown and the byte is handled afresh, so an ESC there still starts
        // a sequence.
        if ((b & 0xC0) == 0x80) {
          utf8_ += static_cast<char>(b);
          if (--utf8_left_ == 0) {
            Put(utf8_);
            state_ = State::kText;
          }
          continue;
        }
        Put("\uFFFD");
        state_ = State::kText;
        break;  // and the byte is taken as text below
      case State::kEscape:
        // Set first, so that a one-byte escape, known or not, ends here; the cases that need more
        // bytes override it.
        state_ = State::kText;
        switch (b) {
          case '[':
            parameters_.clear();
            state_ = State::kCsi;
            break;
          case ']':
            state_ = State::kOsc;
            break;
          case '(':
            charset_g0_ = true;
            state_ = State::kCharset;
            break;
          case ')':
          case '*':
          case '+':
            // Other character sets are not modelled, but their designating byte must still be
            // swallowed or it would show as text.
            charset_g0_ = false;
            state_ = State::kCharset;
            break;
          case '7':
            saved_row_ = row_, saved_column_ = column_;
            break;
          case '8':
            row_ = saved_row_, column_ = saved_column_, wrap_pending_ = false;
            break;
          case 'D':
            LineFeed();
            break;
          case 'E':
            column_ = 0, LineFeed();
            break;
          case 'M':
            wrap_pending_ = false;
            // The mirror of LineFeed: at the top margin the region scrolls down, elsewhere the
            // cursor moves up.
            if (row_ == top_) {
              ScrollDown(top_, bottom_, 1);
            } else if (row_ > 0) {
              --row_;
            }
            break;
          case 'c': {
            // The reset replaces the whole object, history included, so the history is taken out
            // first, given the current screen and put back afterwards.
            std::vector<std::string> history = std::move(history_);
            history.push_back(Dump());
            *this = TerminalScreen();
            history_ = std::move(history);
            break;
          }
          default:
            break;
        }
        continue;
      case State::kCharset:
        if (charset_g0_) line_drawing_ = b == '0';
        state_ = State::kText;
        continue;
      case State::kOsc:
        if (b == 0x07) state_ = State::kText;
        // A string may also end with ESC and a backslash. The ESC moves to kEscape, where the
        // backslash matches no case and shows nothing.
        if (b == 0x1B) state_ = State::kEscape;
        continue;
      case State::kCsi:
        // Bytes 0x20 to 0x3F are collected as parameters and 0x40 to 0x7E end the sequence; others
        // inside it are ignored.
        if (b >= 0x20 && b <= 0x3F) {
          parameters_ += static_cast<char>(b);
        } else if (b >= 0x40 && b <= 0x7E) {
          state_ = State::kText;
          Csi(static_cast<char>(b));
        }
        continue;
      case State::kText:
        break;
    }
    if (b == 0x1B) {
      state_ = State::kEscape;
    } else if (b == '\r') {
      column_ = 0;
      wrap_pending_ = false;
    } else if (b == '\n' || b == 0x0B || b == 0x0C) {
      LineFeed();
    } else if (b == '\b') {
      if (column_ > 0) --column_;
      wrap_pending_ = false;
    } else if (b == '\t') {
      // Goes to the next multiple of 8, at most the last column: 3 becomes 8, and 75 becomes 79
      // and not 80.
      column_ = std::min(kColumns - 1, (column_ / 8 + 1) * 8);
    } else if (b < 0x20 || b == 0x7F) {
      // other controls show nothing
    } else if (b < 0x80) {
      Put(line_drawing_ ? LineDrawing(static_cast<char>(b)) : std::string(1, static_cast<char>(b)));
    } else if (b >= 0xC0) {
      utf8_ = std::string(1, static_cast<char>(b));
      // The lead byte tells how many continuation bytes follow: 0xE2 announces two, 0xC3 one. A
      // stray byte from 0x80 to 0xBF matches no branch and shows nothing.
      utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      state_ = State::kUtf8;
    }
  }
}

std::string TerminalScreen::Row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[static_cast<size_t>(row - 1)]) text += cell;
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Looks at one row at a time, so text that runs over a line end is not found.
bool TerminalScreen::Has(std::string_view text) const {
  for (int row = 1; row <= kRows; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

bool TerminalScreen::EverHad(std::string_view text) const {
  if (Has(text)) return true;
  for (const std::string& screen : history_) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

void TerminalScreen::Forget() {
  history_.push_back(Dump());
  for (auto& line : cells_) line.assign(kColumns, " ");
}

std::string TerminalScreen::Dump() const {
  std::string all;
  for (int row = 1; row <= kRows; ++row) all += Row(row) + "\n";
  return all;
}

// --- PtyRunner ---

PtyRunner::PtyRunner(const PtyRunOptions& options) : caller_speaks_utf8_(options.caller_utf8) {
  // Every pseudo-terminal opened below gets this size, so the program lays out its screen for the
  // same 80 x 25 cells the model has.
  winsize size{};
  size.ws_row = TerminalScreen::kRows;
  size.ws_col = TerminalScreen::kColumns;
  if (options.with_com1) {
    char name[256] = {};
    if (openpty(&com1_master_, &com1_slave_, name, nullptr, &size) != 0) {
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    // The test keeps its own slave open, so the line never reads as hung
    // up before the program has opened it; the child must not inherit either.
    SetFlags(com1_master_, FD_CLOEXEC, O_NONBLOCK);
    SetFlags(com1_slave_, FD_CLOEXEC, 0);
    com1_name_ = name;
  }

  if (options.with_watch_console) {
    char name[256] = {};
    if (openpty(&watch_master_, &watch_slave_, name, nullptr, &size) != 0) {
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    SetFlags(watch_master_, FD_CLOEXEC, O_NONBLOCK);
    SetFlags(watch_slave_, FD_CLOEXEC, 0);
    watch_name_ = name;
  }
  // Kept local because the parent needs this slave only until the fork.
  int own_slave = -1;
  if (options.com1_is_own_terminal) {
    char name[256] = {};
    if (openpty(&com1_master_, &own_slave, name, nullptr, &size) != 0) {
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    SetFlags(com1_master_, FD_CLOEXEC, O_NONBLOCK);
    com1_name_ = name;
  }
  int pipe_ends[2] = {-1, -1};
  if (options.piped_input) {
    // Both ends close on exec. The child's standard input survives because dup2 does not copy that
    // flag, and with no write end left in the child it can see the end of input.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
  }

  // Everything the child needs is built before the fork.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // Curses prefers these two variables to the terminal's real size, so values inherited from the
  // tester's shell would upset the layout.
  variables.erase("LINES");
  variables.erase("COLUMNS");
  variables.erase("KAVEDIT_COM1");
  variables["TERM"] = "xterm";
  variables.erase("KAVEDIT_CONSOLE");
  if (options.with_com1 || options.com1_is_own_terminal) variables["KAVEDIT_COM1"] = com1_name_;
  if (options.with_watch_console) variables["KAVEDIT_CONSOLE"] = watch_name_;
  // Applied last, so a test can override anything above, TERM and the terminal names included.
  for (const auto& [name, value] : options.environment) variables[name] = value;
  std::vector<std::string> environment_strings;
  for (const auto& [name, value] : variables) environment_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers refer into environment_strings, which must be complete before they are taken and
  // unchanged until execve. The same goes for argument_strings and argv below.
  for (std::string& text : environment_strings) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argument_strings = {options.binary};
  argument_strings.insert(argument_strings.end(), options.arguments.begin(),
                          options.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argument_strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  const std::string directory = options.working_directory.empty() ? "." : options.working_directory;

  int master = -1;
  if (options.com1_is_own_terminal) {
    // Here the child's only terminal is COM1. The parent returns early with console_master_ still
    // -1, so the options for headless and piped input are not looked at.
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
      // login_tty starts a new session, makes the slave its controlling terminal and puts it on
      // descriptors 0, 1 and 2. The exit codes tell which step failed: 124 this one, 125 a
      // redirection, 126 the directory, 127 the exec. _exit keeps the child from running the test
      // process's exit handlers.
      if (login_tty(own_slave) != 0) _exit(124);
      if (chdir(directory.c_str()) != 0) _exit(126);
      execve(options.binary.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(own_slave);
    return;
  }
  pid_ = forkpty(&master, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (options.headless) {
      // Descriptor 2 is left alone, so error output still arrives at the console's master.
      int null = open("/dev/null", O_RDWR);
      if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0) _exit(125);
    }
    if (options.piped_input && dup2(pipe_ends[0], 0) < 0) _exit(125);
    execve(options.binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  console_master_ = master;
  SetFlags(console_master_, FD_CLOEXEC, O_NONBLOCK);
  if (options.piped_input) {
    // The parent gives up the reading end, writes the bytes and closes the writing end, which is
    // what gives the program its end of input.
    close(pipe_ends[0]);
    WriteAllOnce(pipe_ends[1], *options.piped_input);
    close(pipe_ends[1]);
  }
}

PtyRunner::~PtyRunner() {
  // Reap(0) blocks until the killed child is collected, so no zombie stays behind. A child already
  // collected is not signalled, as its pid may belong to another process by now.
  if (!exited() && pid_ > 0) {
    kill(pid_, SIGKILL);
    Reap(0);
  }
  for (int fd : {console_master_, com1_master_, com1_slave_, watch_master_, watch_slave_}) {
    if (fd >= 0) close(fd);
  }
}

namespace {

// The masters do not block, so a full line answers EAGAIN; poll then waits up to 100 ms for room
// before the next try. A closed side (-1) takes nothing.
void WriteAll(int fd, std::string_view bytes) {
  while (fd >= 0 && !bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd watch{fd, POLLOUT, 0};
      poll(&watch, 1, 100);
    } else {
      return;
    }
  }
}

}  // namespace

void PtyRunner::TypeLocal(std::string_view bytes) { WriteAll(console_master_, bytes); }

void PtyRunner::TypeCaller(std::string_view bytes) { WriteAll(com1_master_, bytes); }

void PtyRunner::CloseCaller() {
  if (com1_master_ >= 0) close(com1_master_);
  // Marks the side as closed: later typing does nothing, ReadOnce leaves it out and the destructor
  // does not close it twice.
  com1_master_ = -1;
}

void PtyRunner::CloseConsole() {
  if (console_master_ >= 0) close(console_master_);
  console_master_ = -1;
}

// One poll over all open masters, then each ready one is read until it is empty. The inner loop
// depends on O_NONBLOCK, since a blocking read would hang after the last byte.
void PtyRunner::ReadOnce(int timeout_ms) {
  pollfd watches[3];
  int count = 0;
  if (console_master_ >= 0) watches[count++] = pollfd{console_master_, POLLIN, 0};
  // While the caller does not read, its bytes stay in the line and the program meets the back
  // pressure.
  if (com1_master_ >= 0 && caller_reads_) watches[count++] = pollfd{com1_master_, POLLIN, 0};
  if (watch_master_ >= 0) watches[count++] = pollfd{watch_master_, POLLIN, 0};
  if (count == 0) {
    // With nothing to poll the time is still spent, so that PumpUntil does not spin.
    usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return;
  }
  if (poll(watches, static_cast<nfds_t>(count), timeout_ms) <= 0) return;
  char buffer[8192];
  for (int i = 0; i < count; ++i) {
    // Any event counts, not just POLLIN, because a hang-up is only told apart by the read that
    // follows.
    if (watches[i].revents == 0) continue;
    const bool console = watches[i].fd == console_master_;
    const bool watching = watches[i].fd == watch_master_;
    for (;;) {
      ssize_t got = read(watches[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        std::string_view bytes(buffer, static_cast<size_t>(got));
        if (watching) {
          watch_screen_.Write(watch_utf8_.Decode(bytes));
        } else if (console) {
          console_bytes_.append(bytes);
          console_screen_.Feed(bytes);
        } else {
          caller_bytes_.append(bytes);
          caller_screen_.Write(caller_speaks_utf8_ ? caller_utf8_.Decode(bytes)
                                                   : std::string(bytes));
        }
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) break;
      // The console's slave is gone with the program (EIO): nothing more comes.
      if (console) CloseConsole();
      break;
    }
  }
}

template <typename Done>
bool PtyRunner::PumpUntil(Done done, int timeout_ms) {
  // The condition is checked before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  const int64_t deadline = NowMs() + timeout_ms;
  while (!done()) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    // Slices of at most 50 ms let conditions that no descriptor announces, such as the child's
    // exit, be checked often.
    ReadOnce(static_cast<int>(std::min<int64_t>(left, 50)));
  }
  return true;
}

void PtyRunner::Pump(int milliseconds) {
  // The condition never holds, so this always runs for the full time.
  PumpUntil([] { return false; }, milliseconds);
}

bool PtyRunner::WaitForConsole(std::string_view text, int timeout_ms) {
  // EverHad and not Has, because one ReadOnce may take in both the text and the clear that follows
  // it.
  return PumpUntil([&] { return console_screen_.EverHad(text); }, timeout_ms);
}

bool PtyRunner::WaitForCaller(std::string_view text, int timeout_ms) {
  return PumpUntil(
      [&] {
        // Only the current screen counts here; for text that may already be gone,
        // WaitForCallerBytes searches the raw bytes.
        const Screen& screen = caller_screen_.screen();
        for (int row = 1; row <= Screen::kRows; ++row) {
          if (screen.RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout_ms);
}

bool PtyRunner::WaitForCallerBytes(std::string_view text, size_t from, int timeout_ms) {
  return PumpUntil(
      [&] {
        // The match must start at `from` or later. Taking caller_bytes().size() before typing and
        // passing it here leaves out older output; even an empty text needs one new byte.
        return caller_bytes_.size() > from && caller_bytes_.find(text, from) != std::string::npos;
      },
      timeout_ms);
}

void PtyRunner::Reap(int options) {
  int status = 0;
  // With WNOHANG wait4 returns 0 while the child runs, and nothing is recorded.
  if (wait4(pid_, &status, options, &usage_) != pid_) return;
  // A child killed by SIGKILL (9) gives 137, as a shell reports it.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<int> PtyRunner::WaitForExit(int timeout_ms) {
  PumpUntil(
      [&] {
        // A child can be collected only once, so Reap is not called again after it succeeded.
        if (!exited()) Reap(WNOHANG);
        return exited();
      },
      timeout_ms);
  if (exited()) ReadOnce(10);  // what the program wrote last
  return exit_code_;
}

int64_t PtyRunner::CpuMilliseconds() const {
  std::ifstream stat_file("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or parentheses, so fields
  // are counted from the last ')'. If the process is gone the text is empty and the answer is -1.
  size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(text.substr(close_paren + 2));
  std::string field;
  int64_t user_ticks = 0;
  int64_t system_ticks = 0;
  // From the state (the third field): user time is the 14th, system time the 15th.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) user_ticks = std::stoll(field);
    if (index == 15) system_ticks = std::stoll(field);
  }
  // Multiplying first keeps the precision: 12 + 3 ticks at 100 a second give 150 ms, where
  // dividing first would give 0.
  return (user_ticks + system_ticks) * 1000 / sysconf(_SC_CLK_TCK);
}

}  // namespace kav::testing
