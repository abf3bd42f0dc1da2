// Curses keeps one terminal per process, and the signal handlers must reach
// it, so the state they share lives in this file rather than in the object.
#define NCURSES_NOMACROS 1

#include "platform/host_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/signal_ending.h"

namespace kav {
namespace {

constexpr int kMinRows = Screen::kRows;
constexpr int kMinColumns = Screen::kColumns;
constexpr char kTooSmallNotice[] = "Please make the terminal at least 80 x 25";

struct sigaction g_previous_winch;

// True while curses holds the terminal in the program's modes.
volatile sig_atomic_t g_active = 0;
// The terminal modes the sysop had, put back on every ending.
struct termios g_original_modes;
bool g_have_original_modes = false;
int g_resize_pipe[2] = {-1, -1};
HostTerminal* g_open = nullptr;
SCREEN* g_screen = nullptr;
bool g_exit_hook_installed = false;

// Gives the terminal back. Also runs inside the signal endings' handler:
// curses' own endwin() is what its handlers use too, and the modes are then
// set directly in case endwin() was cut short.
void Restore() {
  if (!g_active) return;
  g_active = 0;
  if (!isendwin()) endwin();
  if (g_have_original_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_original_modes);
}

void OnResize(int) {
  int saved_errno = errno;
  if (g_resize_pipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(g_resize_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void RestoreAtExit() { Restore(); }

bool CodesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// DOS colour numbers 0-7 as curses counts them.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a foreground (0-15, or 0-7 with 8 colours) and a
// background (0-7). Pair 0 is the terminal's own default colours, which may
// not be grey on black, so black on black (invisible anyway) is drawn as a
// blank in grey on black instead.
int PairIndex(int foreground, int background) { return foreground * 8 + background; }
constexpr int kGreyOnBlack = kLightGrey * 8 + kBlack;

// Stand-ins for the box and block characters when the terminal cannot show
// Unicode at all.
wchar_t AsciiStandIn(char32_t code_point) {
  if (code_point < 0x80) return static_cast<wchar_t>(code_point);
  if (code_point == 0x2500 || code_point == 0x2550) return L'-';
  if (code_point == 0x2502 || code_point == 0x2551) return L'|';
  if (code_point >= 0x2500 && code_point <= 0x257F) return L'+';
  if (code_point >= 0x2580 && code_point <= 0x25A0) return L'#';
  if (code_point == 0x00B7 || code_point == 0x2219 || code_point == 0x2022) return L'.';
  if (code_point == 0x00A0) return L' ';
  return L'?';
}

}  // namespace

bool UseUtf8Locale() {
  setlocale(LC_ALL, "");
  // The program formats its own numbers; a decimal comma would be a surprise.
  setlocale(LC_NUMERIC, "C");
  if (CodesetIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "en_US.UTF-8"}) {
    if (setlocale(LC_CTYPE, name) != nullptr && CodesetIsUtf8()) return true;
  }
  return false;
}

std::unique_ptr<HostTerminal> HostTerminal::Open() {
  if (g_open != nullptr) return nullptr;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  bool utf8 = UseUtf8Locale();
  g_have_original_modes = tcgetattr(STDIN_FILENO, &g_original_modes) == 0;
  if (pipe2(g_resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    close(g_resize_pipe[0]);
    close(g_resize_pipe[1]);
    g_resize_pipe[0] = g_resize_pipe[1] = -1;
    return nullptr;
  }
  g_screen = screen;
  set_term(screen);
  g_active = 1;

  std::unique_ptr<HostTerminal> terminal(new HostTerminal());
  g_open = terminal.get();
  terminal->utf8_ = utf8;
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);  // all eight bits of every input byte (UTF-8)
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Curses would break off a refresh whenever a key is waiting; the model is
  // drawn only when it changed, so every refresh must finish.
  typeahead(-1);
  curs_set(1);
  terminal->InitColours();

  // Installed after newterm(), replacing curses' own: curses never reads
  // the keys, so it must not wait for a resize to come through them.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previous_winch);
  // Also after curses' own handlers: a signal ending restores the terminal
  // with the program's other ending duties (platform/signal_ending.h).
  InstallSignalEndings();
  SetConsoleRestoreOnSignalEnding(Restore);
  if (!g_exit_hook_installed) {
    std::atexit(RestoreAtExit);
    g_exit_hook_installed = true;
  }
  return terminal;
}

HostTerminal::~HostTerminal() {
  SetConsoleRestoreOnSignalEnding(nullptr);
  Restore();
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
  if (g_screen != nullptr) delscreen(g_screen);
  g_screen = nullptr;
  close(g_resize_pipe[0]);
  close(g_resize_pipe[1]);
  g_resize_pipe[0] = g_resize_pipe[1] = -1;
  g_open = nullptr;
}

void HostTerminal::InitColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
    colours_ = Colours::kSixteen;
  } else if (COLOR_PAIRS >= 8 * 8) {
    colours_ = Colours::kEight;
  } else {
    return;
  }
  int foregrounds = colours_ == Colours::kSixteen ? 16 : 8;
  for (int foreground = 0; foreground < foregrounds; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      int index = PairIndex(foreground, background);
      if (index == 0) continue;
      short curses_foreground = kCursesColour[foreground & 7];
      if (foreground >= 8) curses_foreground = static_cast<short>(curses_foreground + 8);
      init_pair(static_cast<short>(index), curses_foreground, kCursesColour[background]);
    }
  }
  wbkgdset(stdscr, ' ' | COLOR_PAIR(kGreyOnBlack));
}

int HostTerminal::input_fd() const { return STDIN_FILENO; }

int HostTerminal::resize_fd() const { return g_resize_pipe[0]; }

void HostTerminal::SyncSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  if (size.ws_row == LINES && size.ws_col == COLS) return;
  resize_term(size.ws_row, size.ws_col);
  needs_clear_ = true;
}

void HostTerminal::CheckResize() {
  char drain[64];
  while (read(g_resize_pipe[0], drain, sizeof drain) > 0) {
  }
  if (!suspended_) Render();
}

void HostTerminal::Draw(const Screen& screen) {
  last_ = screen;
  has_last_ = true;
  if (!suspended_) Render();
}

void HostTerminal::RenderRow(const Screen& screen, int row) {
  std::array<cchar_t, Screen::kColumns> cells{};
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    int foreground = Foreground(cell.attr);
    int background = Background(cell.attr);
    char32_t code_point = Cp437ToCodePoint(cell.character);
    attr_t attrs = Blinks(cell.attr) ? A_BLINK : A_NORMAL;
    int pair = 0;
    switch (colours_) {
      case Colours::kSixteen:
        pair = PairIndex(foreground, background);
        break;
      case Colours::kEight:
        pair = PairIndex(foreground & 7, background);
        if (foreground >= 8) attrs |= A_BOLD;
        break;
      case Colours::kNone:
        if (foreground >= 8) attrs |= A_BOLD;
        if (background != kBlack) attrs |= A_REVERSE;
        break;
    }
    if (colours_ != Colours::kNone && pair == 0) {
      pair = kGreyOnBlack;
      code_point = U' ';
    }
    wchar_t glyph[2] = {utf8_ ? static_cast<wchar_t>(code_point) : AsciiStandIn(code_point), L'\0'};
    setcchar(&cells[column - 1], glyph, attrs, static_cast<short>(pair), nullptr);
  }
  mvwadd_wchnstr(stdscr, row - 1, 0, cells.data(), Screen::kColumns);
}

void HostTerminal::Render() {
  SyncSize();
  if (needs_clear_) {
    werase(stdscr);
    clearok(curscr, TRUE);
    needs_clear_ = false;
  }
  if (LINES < kMinRows || COLS < kMinColumns) {
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, COLS);
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
    // Whatever is drawn once there is room again starts from a clean screen.
    needs_clear_ = true;
    return;
  }
  if (has_last_) {
    for (int row = 1; row <= Screen::kRows; ++row) RenderRow(last_, row);
    wmove(stdscr, last_.cursor_row() - 1, last_.cursor_column() - 1);
  }
  wrefresh(stdscr);
}

void HostTerminal::Beep() {
  if (!suspended_) beep();
}

void HostTerminal::Suspend() {
  if (suspended_) return;
  def_prog_mode();
  Restore();
  // The program's screen is gone; the one the terminal gives back still
  // shows what stood there before the program, so it is cleared for the
  // shell that is about to start.
  if (const char* clear = tigetstr("clear");
      clear != nullptr && clear != reinterpret_cast<char*>(-1)) {
    putp(clear);
    fflush(stdout);
  }
  suspended_ = true;
}

void HostTerminal::Resume() {
  if (!suspended_) return;
  reset_prog_mode();
  g_active = 1;
  suspended_ = false;
  needs_clear_ = true;
  Render();
}

}  // namespace kav
