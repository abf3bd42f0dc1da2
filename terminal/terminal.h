// The terminal layer: everything the main program shows goes to the caller
// (when a caller is on line) and then to the local screen; every wait for a
// key takes keys from both sides, watches the caller's carrier and the
// inactivity, and carries out the sysop's hot keys.
//
// Terminal state: the port number (0: no serial port), the ANSI flag (the
// caller's terminal understands ANSI; when clear, escape sequences are taken
// out of every text on both sides) and the no-echo flag (WaitKey does not
// show the key). The line rate paces WriteLinePaced. The caller's character
// set (KAVEDIT_CALLER_CHARSET in the platform's environment, looked at once
// when the terminal is made) is the link's business: every text here is
// CP437, whatever the caller's terminal speaks.
//
// Idle watch: the clock's HH:MM when last looked at and the count of its
// changes since the last key; the second change ends the run (a local run
// may have a rule of its own, terminal/local_idle.h).
//
// Endings (carrier loss, inactivity, hang-up) throw ProgramEnding with exit
// code 0 and their reason ("carrier lost", "inactivity", "hang-up"); what
// every ending does besides (the users-unlocked marker, the activity log) is
// done where the run began (core/kav_edit.h).
//
// Output to a caller who stops reading waits in the input pump too
// (AwaitRoom): the carrier and the keyboard are watched, the sysop's Alt-H
// ends the run at once (what is still unsent is dropped), other local keys
// are held for the next wait, and a line that takes nothing for as long as
// the idle watch allows (the second change of the clock's minute) ends the
// run as inactivity does. Once an ending has begun, what the line does not
// take at once is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "records/marker_files.h"
#include "terminal/ansi.h"
#include "terminal/local_idle.h"
#include "terminal/serial_link.h"

namespace kav {

inline constexpr char ESC = ansi::kEscape;

// What a wait watches besides the keys, and what carrier loss does. Every
// waiting loop of the program is one of these policies over NextInput.
enum class CarrierLoss {
  kNotWatched,         // the local keyboard alone, or a loop that watches it itself
  kEnd,                // "Carrier Lost!", two seconds, the local screen cleared, exit 0
  kEndAfterLineEnd,    // the same after a line end (inside a field editor)
  kEndAfterOneSecond,  // a line end, "Carrier Lost ...", one second, exit 0
  kEndChat,            // as kEndAfterOneSecond, two seconds, the screen cleared
};

struct InputPolicy {
  // The idle watch: looked at in every pass; a wait wakes at the next
  // change of the clock's minute so the watch sees it.
  bool idle_watch = false;
  // A key from either side resets the idle watch.
  bool keys_reset_idle = false;
  CarrierLoss carrier = CarrierLoss::kNotWatched;
  // Characters from the caller are taken (door mode only).
  bool take_caller = false;
  // The sysop's Alt-C, Alt-H and Alt-J are carried out; the pass then
  // reports the extended key as taken. Whatever this says, Alt-H hangs up in
  // every wait that takes the caller's keys (a field, a pause, a chat): a
  // caller typing at a prompt never keeps the sysop from hanging up.
  bool hot_keys = false;
};

// One pass of a waiting loop: at most one local key and one character from
// the caller, in that order.
struct InputPass {
  std::optional<KeyEvent> local;
  std::optional<uint8_t> caller;
};

struct TerminalState {
  uint16_t port = 0;
  bool ansi = true;
  bool no_echo = false;
};

// Text without its escape sequences: each ESC and what follows it up to and
// including the first of m H A B C D J K s u; an unfinished one takes the
// rest of the text.
std::string StripAnsi(std::string_view text);

// The pause after a paced line at the given line rate, in milliseconds.
int PacingDelayMs(uint16_t line_rate);

class Terminal : private RoomWait {
 public:
  explicit Terminal(Platform& platform);

  Platform& platform() { return platform_; }
  // The console window's colours before the program wrote anything; the
  // status line gives them back whatever a screen left set.
  uint8_t start_attr() const { return start_attr_; }
  SerialLink& link() { return link_; }
  LocalConsole& console() { return platform_.console; }

  // --- Output to both sides ---
  void SetTerminal(uint16_t port, bool ansi, bool no_echo);
  const TerminalState& state() const { return state_; }
  // Sets the no-echo flag; the port and the ANSI setting stay. A screen that
  // takes keys without echo for a while holds a NoEcho instead.
  void SetNoEcho(bool no_echo) { state_.no_echo = no_echo; }
  void set_line_rate(uint16_t rate) { line_rate_ = rate; }
  uint16_t line_rate() const { return line_rate_; }

  void LocalWrite(std::string_view text);
  void LocalWriteLine(std::string_view text);
  // To the caller (when the terminal state has a port) and the local
  // screen; without `ansi` the escape sequences are taken out first.
  void WriteBoth(bool ansi, std::string_view text);
  void WriteLineBoth(bool ansi, std::string_view text);
  void WriteLinePaced(bool ansi, std::string_view text);
  // The same with the terminal state's ANSI flag.
  void WriteBoth(std::string_view text) { WriteBoth(state_.ansi, text); }
  void WriteLineBoth(std::string_view text) { WriteLineBoth(state_.ansi, text); }
  void WriteLinePaced(std::string_view text) { WriteLinePaced(state_.ansi, text); }
  void ClearBoth();
  void GotoBoth(int column, int row, bool ansi);
  void GotoBoth(int column, int row) { GotoBoth(column, row, state_.ansi); }
  // One character on the local screen through the ANSI driver.
  void LocalPutChar(char c);

  // --- Key input and the caller watch ---
  void StartIdleWatch();
  void ResetIdle() { idle_counter_ = 0; }
  // Ends the run on the second change of the clock's minute since the last
  // key (the local rule's count once UseLocalIdleRule was called).
  void CheckIdle();
  // The run is at the sysop's console (/L, /C): the board's idle rule gives
  // way to the console's own (terminal/local_idle.h: never, unless
  // KAVEDIT_LOCAL_IDLE_MINUTES names the minutes).
  void UseLocalIdleRule() { idle_limit_ = IdleMinuteChanges(local_idle_minutes_); }
  // The inactivity ending: "Inactivity Timeout - Returning To BBS", exit 0.
  [[noreturn]] void EndForInactivity();
  // One key from either side, upper-cased, echoed at row 24, column 8 unless
  // the no-echo flag is set (or the key is Ctrl-L, Ctrl-A or Escape).
  char WaitKey();
  // "Press Enter To Continue ..." until Enter from either side.
  void PressEnter();

  // --- The sysop's hot keys ---
  void SysopChat();
  void SysopShell();
  [[noreturn]] void HangUpAndExit();
  // Carries out an extended local key: the three hot keys act, others do nothing.
  void HandleExtendedKey(uint8_t scan_code);

  // --- The one input pump ---
  // The next pass that takes anything, by `policy`: each pass looks at the
  // idle watch, then the carrier, then takes a local key, then a character
  // from the caller; a pass that takes nothing blocks (poll(), through the
  // platform's waiter) until input may be there or, with the idle watch,
  // the clock's minute changes. Endings (inactivity, carrier loss, the
  // sysop's hang-up) never return.
  InputPass NextInput(const InputPolicy& policy);
  // The policies of the program's waits.
  InputPolicy MenuKeyPolicy() const;
  InputPolicy FieldKeyPolicy() const;
  static InputPolicy LocalOnlyPolicy() { return InputPolicy{}; }
  // Lets the local screen catch up, then sleeps.
  void Pause(int milliseconds);
  // The carrier-loss ending of a policy.
  [[noreturn]] void EndOnCarrierLoss(CarrierLoss how);
  // What every key wait does first: the caller's type-ahead is dropped. The
  // screen still on its way to the caller is not: dropping it would cut the
  // end of every screen (its prompt included) on a slow line.
  void DiscardTypeAhead() {
    if (state_.port != 0) link_.PurgeInput();
  }
  // True (and the marker erased) when a chat or shell asked the screen to redraw.
  bool TakeRedrawMarker();
  void CreateRedrawMarker();

 private:
  // Blocks until a key may be there from either side, at most until the
  // clock's minute changes when `timed` (so the idle watch sees it).
  void Wait(bool timed, bool caller);
  // One wait of a send the line does not take (see the file comment).
  bool AwaitRoom(SerialPort& line, bool progressed) override;
  // A key held from a wait for room, else the keyboard's; nullopt: none.
  std::optional<KeyEvent> TakeLocalKey();

  Platform& platform_;
  SerialLink link_;
  TerminalState state_;
  uint16_t line_rate_ = 0;
  uint8_t start_attr_;
  std::string idle_time_;
  int idle_counter_ = 0;
  std::optional<int> local_idle_minutes_;
  int idle_limit_ = kBoardIdleMinuteChanges;  // 0: no limit
  // The local keys typed while a send waited for room, for the next wait.
  std::deque<KeyEvent> held_keys_;
  // The watch of a line that takes nothing: as the idle watch's.
  std::string stall_time_;
  int stall_changes_ = 0;
  bool ending_ = false;
};

// Sets the no-echo flag for the life of the object, then gives back the
// flag as it found it (the port and the ANSI setting are not touched, so a
// change of them meanwhile stands).
class NoEcho {
 public:
  explicit NoEcho(Terminal& terminal) : terminal_(terminal), before_(terminal.state().no_echo) {
    terminal_.SetNoEcho(true);
  }
  ~NoEcho() { terminal_.SetNoEcho(before_); }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  Terminal& terminal_;
  bool before_;
};

}  // namespace kav
