// A whole run of a program inside a test: a board in a temporary folder, the
// fakes of testing/fakes.h, and the screens both people see.
//
// The folder holds system/ (the working directory: the system's own files)
// and drive_c/ (drive C:, where a board keeps C:\RA\).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/run_notes.h"
#include "testing/fakes.h"

namespace kav::testing {

class TestBoard {
 public:
  TestBoard();
  ~TestBoard();
  TestBoard(const TestBoard&) = delete;
  TestBoard& operator=(const TestBoard&) = delete;

  // Host paths below the folder ("system/KAV-EDIT.CFG", "drive_c/RA/USERS.BBS").
  std::string Path(const std::string& relative) const;
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Has(const std::string& relative) const;
  void Remove(const std::string& relative) const;
  std::vector<std::string> Lines(const std::string& relative) const;
  // The system's activity log (KAVED.LOG), empty when there is none.
  std::string Log() const;

  // The smallest board that start-up accepts: KAV-EDIT.CFG naming sysop
  // `sysop` and C:\RA\ for every directory, CONFIG.RA, a USERS.BBS of
  // `users` empty records, EXITINFO.BBS and a DORINFO1.DEF for COM1.
  void WriteMinimalBoard(const std::string& sysop = "Sysop Sam", int users = 3) const;
  // A door file of the given lines (CR LF ended) in C:\RA\.
  void WriteDoorFile(const std::vector<std::string>& lines) const;

 private:
  std::string root_;
};

class Session {
 public:
  explicit Session(TestBoard& board);
  ~Session();

  Script& script() { return script_; }
  FakeClock& clock() { return clock_; }
  FakeLink& link() { return link_; }
  FakeSerialOpener& serial() { return serial_; }
  FakeEnvironment& environment() { return environment_; }
  FakeShell& shell() { return shell_; }
  FileLayer& files() { return *files_; }
  LocalConsole& console() { return console_; }
  Platform& platform() { return platform_; }
  FakeWaiter& waiter() { return waiter_; }

  // The caller's terminal speaks UTF-8 and the program is told so
  // (KAVEDIT_CALLER_CHARSET=utf-8); before the program starts.
  void CallerSpeaksUtf8();

  // The sysop's screen and the caller's.
  const Screen& local() const { return console_.screen(); }
  const Screen& caller() const { return link_.screen(); }

 private:
  Script script_;
  FakeClock clock_;
  FakeKeyboard keyboard_;
  FakeLink link_;
  FakeSerialOpener serial_;
  FakeEnvironment environment_;
  FakeShell shell_;
  LocalConsole console_;
  FakeWaiter waiter_;
  std::unique_ptr<FileLayer> files_;
  RunNotes notes_;
  Platform platform_;
};

// Runs `body` (a program run or one operation of it) and returns the exit
// code it ended with, or -1 when it returned without ending the run.
template <typename Body>
int EndingOf(Body&& body) {
  try {
    body();
  } catch (const ProgramEnding& ending) {
    return ending.exit_code();
  }
  return -1;
}

// The ending `body` stopped with (its exit code, report, note and reason),
// or nullopt when it returned without ending the run.
template <typename Body>
std::optional<ProgramEnding> EndingThrownBy(Body&& body) {
  try {
    body();
  } catch (const ProgramEnding& ending) {
    return ending;
  }
  return std::nullopt;
}

// The users-unlocked marker's place in a TestBoard, as the host names it.
std::string UnlockedMarkerPath();

// `count` Backspace keys, as typed to take back what a field holds.
std::string Backspaces(int count);

// The text at row/column (1-based) of a screen, `length` cells.
std::string TextAt(const Screen& screen, int row, int column, int length);
// The row without trailing blanks.
std::string RowAt(const Screen& screen, int row);
// True when `text` stands somewhere on the screen.
bool ScreenHas(const Screen& screen, const std::string& text);

}  // namespace kav::testing
