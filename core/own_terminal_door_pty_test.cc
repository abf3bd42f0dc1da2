// The built kav-edit as a Linux board runs a door: on the caller's own
// terminal (KAVEDIT_COM1 names the program's standard input and output),
// with no console of the sysop's, or with a window of his own to watch on.
// The caller must see what a door with a console shows him, byte for byte
// and cell for cell, and nothing of the sysop's screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::RowAt;
using testing::TestBoard;

enum class Console {
  kOwn,           // a console pseudo-terminal beside COM1: the door as today
  kCallersLine,   // the one terminal is the caller's line
  kWatch,         // the caller's line, and a window of the sysop's to watch on
  kNone,          // a console beside COM1, but KAVEDIT_CONSOLE=none
  kWatchTheLine,  // the caller's line, and KAVEDIT_CONSOLE names it by mistake
};

const char* Name(Console console) {
  switch (console) {
    case Console::kOwn:
      return "a console of its own";
    case Console::kCallersLine:
      return "the caller's own terminal";
    case Console::kWatch:
      return "the caller's own terminal, watched";
    case Console::kNone:
      return "no console by the setting";
    case Console::kWatchTheLine:
      return "the caller's own terminal, named to watch on";
  }
  return "";
}

PtyRunOptions DoorOptions(const TestBoard& board, Console console) {
  PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  options.working_directory = board.Path("system");
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  options.with_com1 = console == Console::kOwn || console == Console::kNone;
  options.com1_is_own_terminal = console == Console::kCallersLine || console == Console::kWatch ||
                                 console == Console::kWatchTheLine;
  options.with_watch_console = console == Console::kWatch;
  if (console == Console::kNone) options.environment.push_back({"KAVEDIT_CONSOLE", "none"});
  if (console == Console::kWatchTheLine) {
    options.environment.push_back({"KAVEDIT_CONSOLE", "/dev/stdin"});
  }
  return options;
}

// Keys a wait that drops type-ahead may miss: typed again until `shown`
// stands on the caller's screen.
bool TypeCallerUntil(PtyRunner& run, std::string_view keys, std::string_view shown) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    run.TypeCaller(keys);
    if (run.WaitForCaller(shown, 1000)) return true;
  }
  return false;
}

// What the caller saw at each stop of one walk: the banner's pause, the
// main menu, the user editor, its save, the closing words; and what the
// run left.
struct Walk {
  std::vector<Screen> stops;
  std::string caller_bytes;
  std::optional<int> exit_code;
  std::vector<std::string> log;  // KAVED.LOG, every digit as 9 (dates and times)
  std::vector<Screen> watched;   // the watch window at the same stops
  std::string console_bytes;
  std::string users;  // USERS.BBS afterwards
};

Walk WalkTheDoor(Console console) {
  TestBoard board;
  board.WriteMinimalBoard();
  PtyRunner run(DoorOptions(board, console));
  Walk walk;
  auto stop = [&] {
    run.Pump(300);  // the rest of the screen
    walk.stops.push_back(run.caller());
    walk.watched.push_back(run.watch());
  };
  EXPECT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << Name(console);
  stop();
  run.TypeCaller("\r");
  EXPECT_TRUE(run.WaitForCaller("[Q]uit to BBS")) << Name(console);
  stop();
  EXPECT_TRUE(TypeCallerUntil(run, "u", "Record 0 of")) << Name(console);
  stop();
  // The empty first record opens with its name field.
  EXPECT_TRUE(TypeCallerUntil(run, "Zoe Alden", "Zoe Alden")) << Name(console);
  run.TypeCaller("\r");
  EXPECT_TRUE(TypeCallerUntil(run, "*", "Save this line?")) << Name(console);
  EXPECT_TRUE(TypeCallerUntil(run, "y", "Saved ...")) << Name(console);
  stop();
  EXPECT_TRUE(TypeCallerUntil(run, "\x1B", "[Q]uit to BBS")) << Name(console);
  EXPECT_TRUE(TypeCallerUntil(run, "q", "Thanks for using The Kavorite User & Menu Editor!"))
      << Name(console);
  walk.exit_code = run.WaitForExit();
  walk.stops.push_back(run.caller());
  walk.caller_bytes = run.caller_bytes();
  walk.console_bytes = run.console_bytes();
  walk.users = board.Read("drive_c/RA/USERS.BBS");
  for (std::string line : board.Lines("system/KAVED.LOG")) {
    for (char& c : line) {
      if (c >= '0' && c <= '9') c = '9';
    }
    walk.log.push_back(line);
  }
  return walk;
}

TEST(OwnTerminalDoorPtyTest, TheCallerSeesWhatADoorWithAConsoleShowsHim) {
  const Walk reference = WalkTheDoor(Console::kOwn);
  ASSERT_EQ(reference.exit_code, 0);
  ASSERT_EQ(reference.stops.size(), 5u);
  ASSERT_EQ(reference.users.substr(0, 10), "\x09Zoe Alden");
  EXPECT_NE(reference.console_bytes, "") << "the sysop's console is drawn";
  for (Console console :
       {Console::kCallersLine, Console::kWatch, Console::kNone, Console::kWatchTheLine}) {
    const Walk walk = WalkTheDoor(console);
    EXPECT_EQ(walk.exit_code, 0) << Name(console);
    ASSERT_EQ(walk.stops.size(), reference.stops.size()) << Name(console);
    for (size_t i = 0; i < walk.stops.size(); ++i) {
      EXPECT_EQ(walk.stops[i].ToUtf8(), reference.stops[i].ToUtf8())
          << Name(console) << ", stop " << i;
      EXPECT_TRUE(walk.stops[i] == reference.stops[i])
          << Name(console) << ", stop " << i << ": colours and cursor";
      EXPECT_EQ(RowAt(walk.stops[i], 25), "") << Name(console) << ": no status line";
    }
    EXPECT_EQ(walk.caller_bytes, reference.caller_bytes) << Name(console);
    EXPECT_EQ(walk.users, reference.users) << Name(console);
    EXPECT_EQ(walk.log, reference.log) << Name(console) << " (digits of times as 9)";
    if (console == Console::kNone) {
      EXPECT_EQ(walk.console_bytes, "") << "nothing is drawn on the terminal it was started from";
    }
    if (console == Console::kWatch) {
      // The window shows the caller's screen as he has it, without the
      // status line; the closing words were still on the way.
      for (size_t i = 0; i + 1 < walk.stops.size(); ++i) {
        for (int row = 1; row <= Screen::kRows; ++row) {
          EXPECT_EQ(RowAt(walk.watched[i], row), RowAt(walk.stops[i], row))
              << "watched, stop " << i << ", row " << row;
          for (int column = 1; column <= Screen::kColumns; ++column) {
            if (walk.stops[i].At(row, column).character == ' ') continue;
            EXPECT_EQ(walk.watched[i].At(row, column).attr, walk.stops[i].At(row, column).attr)
                << "watched, stop " << i << ", row " << row << ", column " << column;
          }
        }
      }
    }
  }
}

// The sysop's keys on the terminal the door was started from do nothing
// when the setting says there is no console; carrier loss on the caller's
// own terminal still ends the door as the board expects.
TEST(OwnTerminalDoorPtyTest, NoHotKeysWithoutAConsoleAndTheCarrierStillWatched) {
  TestBoard board;
  board.WriteMinimalBoard();
  {
    PtyRunner run(DoorOptions(board, Console::kNone));
    ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ..."));
    run.TypeCaller("\r");
    ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
    run.TypeLocal("\x1Bh");  // Alt-H
    run.TypeLocal(
        "\x1B"
        "c");  // Alt-C
    run.Pump(500);
    EXPECT_FALSE(run.exited()) << "no hang-up";
    EXPECT_FALSE(testing::ScreenHas(run.caller(), "Sysop Has Broken Into Chat!"));
    ASSERT_TRUE(TypeCallerUntil(run, "q", "Thanks for using"));
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  {
    PtyRunner run(DoorOptions(board, Console::kCallersLine));
    ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ..."));
    run.TypeCaller("\r");
    ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
    run.CloseCaller();
    EXPECT_EQ(run.WaitForExit(), 0);
    const std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(5), " : Ended: carrier lost");
  }
}

// What standard error tells the sysop (which folder, which line of
// KAV-EDIT.CFG, the host's paths) is not written on the caller's own
// terminal; the caller gets the screen's words, the log the reason.
TEST(OwnTerminalDoorPtyTest, TheSysopsNotesStayOffTheCallersScreen) {
  for (Console console : {Console::kOwn, Console::kCallersLine}) {
    TestBoard board;
    board.WriteMinimalBoard();
    std::filesystem::remove(board.Path("drive_c/RA/USERS.BBS"));
    PtyRunner run(DoorOptions(board, console));
    EXPECT_EQ(run.WaitForExit(), 0) << Name(console);
    EXPECT_TRUE(
        testing::ScreenHas(run.caller(), "Error: Users.BBS does not exist in specified path!"))
        << Name(console) << "\n"
        << run.caller_bytes();
    const bool noted_to_caller = run.caller_bytes().find("kav-edit: ") != std::string::npos;
    EXPECT_FALSE(noted_to_caller) << Name(console) << "\n" << run.caller_bytes();
    if (console == Console::kOwn) {
      EXPECT_TRUE(run.console().EverHad("kav-edit: USERS.BBS is not in")) << run.console().Dump();
    }
    const std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_FALSE(log.empty()) << Name(console);
    EXPECT_EQ(log.back().substr(5), " : Ended: USERS.BBS missing") << Name(console);
  }
}

}  // namespace
}  // namespace kav
