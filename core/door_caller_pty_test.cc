// The built kav-edit as a door, tried from the caller's side of a real
// pseudo-terminal as COM1: what the caller's keys do on the screens both
// people see, and what ends up in the board's files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

class DoorCallerPtyTest : public ::testing::Test {
 protected:
  DoorCallerPtyTest() { board_.WriteMinimalBoard(); }

  PtyRunOptions DoorOptions() {
    PtyRunOptions options;
    options.binary = KAV_EDIT_BINARY;
    options.working_directory = board_.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board_.Path("drive_c")}};
    options.with_com1 = true;
    return options;
  }

  TestBoard board_;
};

// Keys a wait that drops type-ahead may miss: typed again until `shown`
// stands on the caller's screen.
bool TypeCallerUntil(PtyRunner& run, std::string_view keys, std::string_view shown) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    run.TypeCaller(keys);
    if (run.WaitForCaller(shown, 1000)) return true;
  }
  return false;
}

TEST_F(DoorCallerPtyTest, TheCallersDelKeyTakesBackTheLastCharacterLikeBackspace) {
  PtyRunner run(DoorOptions());
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  // The empty first record opens with its name field; the caller's terminal
  // sends DEL for its Backspace key.
  ASSERT_TRUE(TypeCallerUntil(run, "u", "Record 0 of")) << testing::RowAt(run.caller(), 24);
  ASSERT_TRUE(TypeCallerUntil(run, "Zoe Aldenxy", "Zoe Aldenxy"));
  run.TypeCaller("\x7F\x7F");
  ASSERT_TRUE(run.WaitForCallerBytes("\xB0", run.caller_bytes().size() - 1));
  run.Pump(300);
  EXPECT_EQ(testing::TextAt(run.caller(), 2, 18, 11), "Zoe Alden\xB0\xB0");
  EXPECT_TRUE(run.WaitForConsole("Zoe Alden\u2591\u2591")) << run.console().Dump();
  run.TypeCaller("\r");
  ASSERT_TRUE(TypeCallerUntil(run, "*", "Save this line?"));
  ASSERT_TRUE(TypeCallerUntil(run, "y", "Saved ..."));
  ASSERT_TRUE(TypeCallerUntil(run, "\x1B", "[Q]uit to BBS"));
  ASSERT_TRUE(TypeCallerUntil(run, "q", "Thanks for using The Kavorite User & Menu Editor!"));
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(0, 10), "\x09Zoe Alden");
}

TEST_F(DoorCallerPtyTest, WhatTheCallerTypesAtThePausePlaysNoSequenceOnTheSysopsScreen) {
  PtyRunner run(DoorOptions());
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
  run.Pump(300);
  // A clear-screen sequence, an arrow key and a colour: the sysop sees the
  // characters typed, and the banner stays where both screens have it.
  run.TypeCaller("\x1B[2Jab\x1B[Ac\x1B[31mX");
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...[2Jab[Ac[31mX"))
      << run.console().Dump();
  EXPECT_EQ(run.console().Row(1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
  EXPECT_EQ(testing::RowAt(run.caller(), 1),
            "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
  EXPECT_EQ(run.console().Row(3), "");
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  ASSERT_TRUE(TypeCallerUntil(run, "q", "Thanks for using The Kavorite User & Menu Editor!"));
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
}

// The text viewer's non-stop display to a caller whose terminal stops
// reading: the line's buffers fill and stay full, and the program waits
// for room without spinning, the sysop's keyboard still watched; Alt-H
// ends the run (a pseudo-terminal is closed at once), whatever is still
// unsent.
TEST_F(DoorCallerPtyTest, ACallerWhoStopsReadingLeavesTheSysopsAltHWorking) {
  std::string text;
  for (int i = 1; i <= 20'000; ++i)
    text += "A line of the long file, number " + std::to_string(i) + "\r\n";
  board_.Write("system/LONG.TXT", text);
  PtyRunner run(DoorOptions());
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  ASSERT_TRUE(TypeCallerUntil(run, "f", "Enter Filename"));
  run.TypeCaller("LONG.TXT\r");
  ASSERT_TRUE(run.WaitForCaller("More?", 20'000)) << testing::RowAt(run.caller(), 21);
  run.Pump(200);
  run.set_caller_reads(false);
  const size_t received = run.caller_bytes().size();
  run.TypeCaller("=");
  run.Pump(1000);  // the line fills up
  const int64_t cpu_before = run.CpuMilliseconds();
  run.Pump(1000);
  EXPECT_LT(run.CpuMilliseconds() - cpu_before, 200) << "a wait for room sleeps";
  EXPECT_FALSE(run.exited());
  run.TypeLocal("\x1Bh");  // Alt-H
  EXPECT_EQ(run.WaitForExit(30'000), 0) << run.console().Dump();
  EXPECT_EQ(run.caller_bytes().size(), received) << "nothing was read meanwhile";
}

// The sysop's Alt-H while the caller types at a line-input prompt (the
// text viewer's file name): the line, a pseudo-terminal without a modem, is
// closed at once; the caller never gets the modem's escape and hang-up.
TEST_F(DoorCallerPtyTest, AltHAtALinePromptWhileTheCallerTypesClosesThePseudoTerminal) {
  PtyRunner run(DoorOptions());
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  ASSERT_TRUE(TypeCallerUntil(run, "f", "Enter Filename"));
  ASSERT_TRUE(TypeCallerUntil(run, "abc", "abc"));
  const size_t received = run.caller_bytes().size();
  run.TypeCaller("def");
  run.TypeLocal("\x1Bh");  // Alt-H
  run.TypeCaller("ghi");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  const std::string after = run.caller_bytes().substr(received);
  EXPECT_EQ(after.find("+++"), std::string::npos) << after;
  EXPECT_EQ(after.find("ATH0"), std::string::npos) << after;
  const std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().substr(5), " : Ended: hang-up");
}

}  // namespace
}  // namespace kav
