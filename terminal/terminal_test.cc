// Screen output and key input of the terminal layer, seen on both screens.
#include "terminal/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ending.h"
#include "records/marker_files.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

using testing::EndingOf;

// Runs the terminal layer in a fake session and compares what the caller and the sysop each see,
// along with the bytes sent, the time slept and the ending thrown. A test queues script steps
// first and then makes the call that waits; the steps play out while the terminal waits for a key
// or for room on the line. Without Door the terminal state keeps port 0 and the run is local.
// Endings arrive as exceptions, which the helpers catch and turn into an exit code or the ending
// itself. The idle watch is started for each test, since key waits depend on it.
class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() : session_(board_), terminal_(session_.platform()) { terminal_.StartIdleWatch(); }
  // A caller on COM1.
  void Door(uint16_t rate = 0) {
    // Opening the line and naming the port in the terminal state are separate steps, and output
    // reaches the caller only when both are done.
    ASSERT_TRUE(terminal_.link().Open(1));
    terminal_.SetTerminal(1, true, false);
    terminal_.set_line_rate(rate);
  }
  TestBoard board_;
  Session session_;
  Terminal terminal_;
};

// Everything after an ESC goes until one of the listed final letters, whatever lies between. In
// "\x1B[1;1xH" the x is no final letter, so the H ends it and both blanks around it stay; a second
// ESC is swallowed by the first sequence.
TEST(StripAnsiTest, RemovesEachSequenceUpToItsFinalLetter) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1B[31;1mHello \x1B[0mworld", "Hello world"},
      {"plain", "plain"},
      {"a\x1B[2Jb\x1B[10;5Hc\x1B[Kd\x1B[se\x1B[uf", "abcdef"},
      {"tail\x1B[12;3", "tail"},
      {"x\x1B[5Cy\x1B[Az", "xyz"},
      {"\x1B\x1B[mq", "q"},
      {"keep \x1B[1;1xH rest", "keep  rest"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripAnsi(c.in), c.out) << c.in;
}

// A rate need not match exactly, as 1270 is paced like 1200, but a rate without a delay of its
// own, such as 1440 or 14400, gets 0.
TEST(PacingTest, DelayByLineRate) {
  struct Case {
    uint16_t rate;
    int ms;
  } cases[] = {{300, 250}, {1200, 150}, {1270, 150}, {2400, 75}, {4800, 50},
               {9600, 25}, {0, 0},      {1440, 0},   {1920, 0},  {14400, 0}};
  for (const Case& c : cases) EXPECT_EQ(PacingDelayMs(c.rate), c.ms) << c.rate;
}

TEST_F(TerminalTest, WithoutAnsiBothSidesGetThePlainText) {
  Door();
  // Door turned ANSI on, so it is cleared here while the port stays.
  terminal_.SetTerminal(1, false, false);
  terminal_.WriteBoth("\x1B[31;1mHello \x1B[0mworld");
  EXPECT_EQ(session_.link().sent(), "Hello world");
  EXPECT_EQ(RowAt(session_.local(), 1), "Hello world");
  EXPECT_EQ(Foreground(session_.local().At(1, 1).attr), kLightGrey);

  terminal_.GotoBoth(10, 5, false);
  EXPECT_EQ(session_.link().sent(), "Hello world") << "a stripped cursor move writes nothing";
  // Eleven characters leave the cursor in column 12, and the stripped move does not shift it on
  // the local screen either.
  EXPECT_EQ(session_.local().cursor_column(), 12);
}

TEST_F(TerminalTest, LocalOnlyWithPortZeroAndSequencesCarriedOut) {
  terminal_.SetTerminal(0, true, false);
  terminal_.WriteBoth("\x1B[5;10H\x1B[31;1mRed");
  EXPECT_EQ(session_.link().sent(), "");
  EXPECT_EQ(testing::TextAt(session_.local(), 5, 10, 3), "Red");
  // Code 31 with the bold of code 1 comes out as light red.
  EXPECT_EQ(Foreground(session_.local().At(5, 10).attr), kLightRed);
}

TEST_F(TerminalTest, CallerGetsEachTextInOneWriteAndLinesWithCrLf) {
  Door();
  terminal_.WriteBoth("\x1B[1;1Habc");
  terminal_.WriteLineBoth("line");
  // An ASSERT, since the next lines index into the writes; it also proves that the CR LF travels
  // with its text and not as a write of its own.
  ASSERT_EQ(session_.link().writes().size(), 2u);
  EXPECT_EQ(session_.link().writes()[0], "\x1B[1;1Habc");
  EXPECT_EQ(session_.link().writes()[1], "line\r\n");
  EXPECT_EQ(RowAt(session_.caller(), 1), "abcline");
  EXPECT_EQ(RowAt(session_.local(), 1), "abcline");
  EXPECT_EQ(session_.local().cursor_row(), 2);
}

TEST_F(TerminalTest, PacedLinesPauseOnlyWithACallerAtAKnownRate) {
  // The rate alone is not enough: with port 0 there is nobody to pace for.
  terminal_.set_line_rate(2400);
  terminal_.WriteLinePaced("local");
  EXPECT_TRUE(session_.clock().sleeps().empty());
  Door(2400);
  terminal_.WriteLinePaced("one");
  terminal_.WriteLinePaced("two");
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{75, 75}));
  terminal_.set_line_rate(1440);
  terminal_.WriteLinePaced("fast");
  // A delay of 0 skips the sleep entirely; a sleep of 0 ms would have added a third entry.
  EXPECT_EQ(session_.clock().sleeps().size(), 2u);
}

TEST_F(TerminalTest, ClearBothSendsResetAndClearOnlyWithAnsi) {
  Door();
  terminal_.WriteBoth("junk");
  terminal_.ClearBoth();
  EXPECT_EQ(session_.link().writes().back(), "\x1B[0m\x1B[2J");
  EXPECT_EQ(RowAt(session_.local(), 1), "");
  EXPECT_EQ(session_.local().cursor_row(), 1);
  terminal_.SetTerminal(1, false, false);
  size_t writes = session_.link().writes().size();
  terminal_.ClearBoth();
  // Without ANSI the reset and clear strip down to an empty text, and that makes no write.
  EXPECT_EQ(session_.link().writes().size(), writes);
}

TEST_F(TerminalTest, WaitKeyUpperCasesAndEchoesAtRow24Column8OnBothScreens) {
  Door();
  session_.script().Caller("q");
  EXPECT_EQ(terminal_.WaitKey(), 'Q');
  EXPECT_EQ(testing::TextAt(session_.local(), 24, 8, 1), "Q");
  EXPECT_EQ(testing::TextAt(session_.caller(), 24, 8, 1), "Q");
  EXPECT_EQ(Foreground(session_.local().At(24, 8).attr), kWhite);

  session_.script().Local("\x1B");
  EXPECT_EQ(terminal_.WaitKey(), '\x1B');
  // The Q is left from the first wait; an echo of Escape would have gone to the same cell.
  EXPECT_EQ(testing::TextAt(session_.local(), 24, 8, 1), "Q") << "Escape is not echoed";

  terminal_.SetTerminal(1, true, true);
  session_.script().Local("x");
  // The flag stops the echo only, and the key is still upper-cased and returned.
  EXPECT_EQ(terminal_.WaitKey(), 'X');
  EXPECT_EQ(testing::TextAt(session_.local(), 24, 8, 1), "Q") << "no-echo flag";
}

TEST_F(TerminalTest, KeyWaitDropsTypeAheadButNotTheScreenOnItsWay) {
  Door();
  // Typed before the wait begins, so WaitKey's purge drops it; the scripted "k" comes during the
  // wait and survives.
  session_.link().Type("typed ahead");
  terminal_.WriteBoth("a screen still being sent");
  session_.script().Caller("k");
  EXPECT_EQ(terminal_.WaitKey(), 'K');
  // Purging output here as well would cut off the screen written just above.
  EXPECT_EQ(session_.link().output_purges(), 0);
  EXPECT_FALSE(session_.link().CharReady());
}

TEST_F(TerminalTest, CallersCharacterWinsOverALocalKeyOfTheSamePass) {
  Door();
  // The step puts the caller's byte on the line during the wait, so one pass finds both keys. The
  // local key is taken first and the caller's character second, and the later one becomes the
  // result.
  session_.script().Then([this] { session_.link().Type("c"); });
  session_.script().Local("l");
  EXPECT_EQ(terminal_.WaitKey(), 'C');
}

TEST_F(TerminalTest, TheNoKeyPlaceholderFromEitherSideIsIgnored) {
  // Code 250 stands for "no key yet" inside the wait, so a 250 typed on
  // either side is passed over and the wait goes on for the next key.
  Door();
  session_.script().Caller("\xFA").Local("\xFA").Caller("k");
  EXPECT_EQ(terminal_.WaitKey(), 'K');
  EXPECT_EQ(testing::TextAt(session_.caller(), 24, 8, 1), "K");
  // The exact bytes show a single echo (colour, position, key), so neither 250 was drawn on the
  // way.
  EXPECT_EQ(session_.link().sent(), "\x1B[37;1m\x1B[24;8HK");
}

TEST_F(TerminalTest, ExtendedKeysWithoutAMeaningComeBackAsABlank) {
  session_.script().LocalExtended(72);  // cursor up
  // The blank tells the calling screen that a key was handled but names no choice; the sysop's hot
  // keys come back the same way.
  EXPECT_EQ(terminal_.WaitKey(), ' ');
}

// The watch counts changes of the clock's minute, not elapsed time, so the wait depends on the
// starting second. From 14:05:59 the first change comes after 1 s and the second 60 s later, 61 s
// in all; from 14:05:00 it takes the full 120 s.
TEST_F(TerminalTest, InactivityEndsTheRunAtTheSecondMinuteChange) {
  struct Case {
    int start_second;
    int expected_wait_ms;  // from the last key to the ending
  } cases[] = {{59, 61'000}, {0, 120'000}, {30, 90'000}};
  for (const Case& c : cases) {
    TestBoard board;
    // The marker is put there so the test can show that the terminal leaves it alone when it ends
    // the run.
    board.Write(testing::UnlockedMarkerPath(), "");
    Session session(board);
    session.clock().Advance(c.start_second * 1000);  // 14:05:ss
    Terminal terminal(session.platform());
    terminal.StartIdleWatch();
    int64_t before = session.clock().MonotonicMs();
    const std::optional<ProgramEnding> ending =
        testing::EndingThrownBy([&] { terminal.WaitKey(); });
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->exit_code(), 0);
    EXPECT_EQ(ending->reason(), "inactivity");
    int64_t waited = session.clock().MonotonicMs() - before;
    EXPECT_GE(waited, c.expected_wait_ms - 1000) << c.start_second;
    EXPECT_LE(waited, c.expected_wait_ms + 100) << c.start_second;
    // Two changes after 14:05 is 14:07, whatever the starting second.
    EXPECT_EQ(session.clock().Now().minute, 7);
    EXPECT_TRUE(board.Has(testing::UnlockedMarkerPath()))
        << "the users-unlocked marker is the ending hook's, where the run began";
  }
}

TEST_F(TerminalTest, InactivityMessageGoesToTheCaller) {
  Door();
  terminal_.StartIdleWatch();
  EXPECT_EQ(EndingOf([&] { terminal_.WaitKey(); }), 0);
  // The message is looked for in the sent bytes because the local screen, which showed it too, is
  // cleared before the run ends.
  EXPECT_NE(session_.link().sent().find(
                "\r\n\x1B[2J\x1B[31;1mInactivity Timeout - Returning To BBS\x1B[0m\r\n"),
            std::string::npos);
  EXPECT_EQ(RowAt(session_.local(), 1), "") << "the local screen is cleared";
}

TEST_F(TerminalTest, CarrierLossInWaitKeyShowsTheMessageAndEndsAfterTwoSeconds) {
  Door();
  session_.script().DropCarrier();
  EXPECT_EQ(EndingOf([&] { terminal_.WaitKey(); }), 0);
  EXPECT_EQ(RowAt(session_.local(), 1), "") << "the local screen is cleared after the message";
  // Two seconds is the kEnd ending; PressEnter uses the one-second form.
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{2000}));
}

TEST_F(TerminalTest, CarrierLossInPressEnterEndsAfterOneSecond) {
  Door();
  session_.script().DropCarrier();
  EXPECT_EQ(EndingOf([&] { terminal_.PressEnter(); }), 0);
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{1000}));
  // This ending does not clear the local screen, so the message can still be found there, unlike
  // after WaitKey.
  EXPECT_TRUE(ScreenHas(session_.local(), "Carrier Lost ..."));
}

TEST_F(TerminalTest, PressEnterEchoesEachSideToTheOther) {
  Door();
  session_.script().Local("ab").Caller("xy").Caller("\r");
  // EndingOf gives -1 when nothing was thrown, so the Enter ended the wait normally.
  EXPECT_EQ(EndingOf([&] { terminal_.PressEnter(); }), -1);
  // "xy" follows the prompt directly although "ab" was typed first, so the sysop's own keys are
  // not shown on the sysop's screen.
  EXPECT_TRUE(ScreenHas(session_.local(), "Press Enter To Continue ...xy"));
  EXPECT_TRUE(ScreenHas(session_.caller(), "Press Enter To Continue ...ab"));
}

TEST_F(TerminalTest, PressEnterLocallyReadsALine) {
  session_.script().Local("typed\r");
  terminal_.PressEnter();
  EXPECT_TRUE(ScreenHas(session_.local(), "Press Enter To Continue ...typed"));
  // The prompt stands on row 2, and the Enter moves the cursor on to row 3.
  EXPECT_EQ(session_.local().cursor_row(), 3);
}

TEST_F(TerminalTest, PressEnterLocallyBacksUpOnlyOverWhatWasTyped) {
  // The first two backspaces find nothing typed, the next two erase "ab", and the last must stop
  // at the prompt and not eat into it; "c" then lands right behind it.
  session_.script().Local("\b\bab\b\b\bc\r");
  terminal_.PressEnter();
  EXPECT_EQ(RowAt(session_.local(), 2), "Press Enter To Continue ...c");
}

TEST_F(TerminalTest, ChatInLocalModeSaysNoUserOnLineForOneSecond) {
  session_.script().AltC();
  session_.script().Local("k");
  // Alt-C itself is the key that ends the wait, with a blank. Without a caller the chat returns
  // after its pause and needs no Escape.
  EXPECT_EQ(terminal_.WaitKey(), ' ');
  EXPECT_TRUE(ScreenHas(session_.local(), "Sysop Has Broken Into Chat!"));
  EXPECT_TRUE(ScreenHas(session_.local(), "SYSOP! Press Escape To Terminate Chat Mode!!"));
  EXPECT_TRUE(ScreenHas(session_.local(), "No User On-Line!!"));
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{1000}));
  EXPECT_TRUE(session_.files().Exists(kRedrawMarkerName));
  // Taking the marker both reports and erases it, so one chat causes one redraw.
  EXPECT_TRUE(terminal_.TakeRedrawMarker());
  EXPECT_FALSE(session_.files().Exists(kRedrawMarkerName));
}

TEST_F(TerminalTest, AChatLeavesALinkAtTheRedrawMarkersNameAndWhatItPointsAt) {
  board_.Write("system/PRECIOUS", "not to be emptied");
  const std::string marker = *session_.files().Resolve(kRedrawMarkerName);
  // The link is in place before the chat asks for its marker; a create that followed it would
  // empty the file it points at.
  ASSERT_EQ(symlink(board_.Path("system/PRECIOUS").c_str(), marker.c_str()), 0);
  session_.script().AltC();
  session_.script().Local("k");
  EXPECT_EQ(terminal_.WaitKey(), ' ');
  EXPECT_EQ(board_.Read("system/PRECIOUS"), "not to be emptied");
  EXPECT_TRUE(std::filesystem::is_symlink(marker));
}

TEST_F(TerminalTest, ChatShowsBothSidesInTheirColoursAndOnlyLocalEscapeEndsIt) {
  Door();
  // The caller's Escape sits between the two sides' texts, so "yo" shows up only if the chat went
  // on after it.
  session_.script().AltC().Caller("hi\x1B").Local("yo").Local("\x1B");
  EXPECT_EQ(terminal_.WaitKey(), ' ');
  // The sysop's screen has the extra line about Escape, so the chat starts a row lower.
  struct Side {
    const Screen& screen;
    // The caller has a blank row and the announcement above the chat, the sysop one row more.
    int row;
  } sides[] = {{session_.caller(), 3}, {session_.local(), 4}};
  for (const Side& side : sides) {
    EXPECT_EQ(RowAt(side.screen, side.row), "hiyo");
    EXPECT_EQ(Foreground(side.screen.At(side.row, 1).attr), kWhite);
    // Column 3 is the first letter of the sysop's "yo", after the two letters of the caller's
    // "hi".
    EXPECT_EQ(Foreground(side.screen.At(side.row, 3).attr), kLightCyan);
    EXPECT_TRUE(ScreenHas(side.screen, "Sysop Chat Mode Ended ..."));
  }
  const Screen& caller = session_.caller();
  EXPECT_FALSE(ScreenHas(caller, "SYSOP! Press Escape")) << "that line is for the sysop only";
  // The echo puts a reset sequence right behind each character, so an echoed Escape would show as
  // two ESC bytes in a row.
  EXPECT_EQ(session_.link().sent().find("\x1B\x1B"), std::string::npos);
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{2000}));
}

TEST_F(TerminalTest, ChatBackspaceErasesOnBothScreens) {
  Door();
  // The backspace moves onto the "b", then the chat adds a blank and another backspace, which
  // wipes the letter and leaves the cursor in its place.
  session_.script().AltC().Caller("ab\b").Local("\x1B");
  terminal_.WaitKey();
  EXPECT_EQ(RowAt(session_.caller(), 3), "a");
  EXPECT_EQ(RowAt(session_.local(), 4), "a");
}

TEST_F(TerminalTest, CarrierLossDuringChatEndsTheRun) {
  Door();
  session_.script().AltC().Caller("x").DropCarrier();
  EXPECT_EQ(EndingOf([&] { terminal_.WaitKey(); }), 0);
  // Two seconds come from the chat's own carrier-loss ending, as the chat never reached its normal
  // close.
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{2000}));
}

TEST_F(TerminalTest, ShellHandsTheConsoleOverAndThanksTheCaller) {
  Door();
  // The hook looks at the screen while the shell runs: the notice went to both sides, but only the
  // sysop's screen is cleared afterwards.
  session_.shell().during = [this] {
    EXPECT_EQ(RowAt(session_.local(), 1), "") << "the local screen is cleared for the shell";
  };
  session_.script().AltJ();
  EXPECT_EQ(terminal_.WaitKey(), ' ');
  EXPECT_EQ(session_.shell().runs, 1);
  EXPECT_TRUE(ScreenHas(session_.caller(), "Sysop has shelled to DOS ... Please wait ..."));
  EXPECT_TRUE(ScreenHas(session_.caller(), "Thanks for waiting ..."));
  EXPECT_TRUE(session_.files().Exists(kRedrawMarkerName));
}

TEST_F(TerminalTest, HangUpInLocalModeEndsAtOnce) {
  session_.script().AltH();
  EXPECT_EQ(EndingOf([&] { terminal_.WaitKey(); }), 0);
  // Port 0 skips the link altogether, so there is no DTR pause either.
  EXPECT_TRUE(session_.clock().sleeps().empty());
}

TEST_F(TerminalTest, HangUpDropsDtrAndEndsWhenTheCarrierGoes) {
  Door();
  session_.link().on_dtr = [this](bool raised) {
    // This modem hangs up as soon as DTR falls, which makes the "+++" attempts unnecessary; DTR is
    // raised again all the same.
    if (!raised) session_.link().set_carrier(false);
  };
  session_.script().AltH();
  EXPECT_EQ(EndingOf([&] { terminal_.WaitKey(); }), 0);
  EXPECT_EQ(session_.link().dtr_changes(), (std::vector<bool>{false, true}));
  EXPECT_EQ(session_.link().sent().find("+++"), std::string::npos);
}

// --- A caller who stops reading: every send waits in the input pump ---

TEST_F(TerminalTest, TheSysopsAltHEndsASendTheCallerStoppedTakingAtOnce) {
  Door();
  testing::FakeLink& link = session_.link();
  link.on_dtr = [&link](bool raised) {
    if (!raised) link.set_carrier(false);
  };
  // The line takes ten of the 5000 characters and then refuses, so the write itself becomes the
  // wait in which Alt-H is seen.
  link.set_room(10);
  session_.script().AltH();
  const int64_t before = session_.clock().MonotonicMs();
  const std::optional<ProgramEnding> ending =
      testing::EndingThrownBy([&] { terminal_.WriteBoth(std::string(5000, 'x')); });
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exit_code(), 0);
  EXPECT_EQ(ending->reason(), "hang-up");
  EXPECT_EQ(link.sent(), std::string(10, 'x')) << "the rest is dropped";
  // Without the purge, output the caller never took could still hold up the hang-up.
  EXPECT_EQ(link.output_purges(), 1);
  EXPECT_EQ(link.dtr_changes(), (std::vector<bool>{false, true}));
  EXPECT_LE(session_.clock().MonotonicMs() - before, 1000) << "the hang-up's own DTR pause only";
  EXPECT_EQ(RowAt(session_.local(), 1), "") << "the local screen is cleared";
}

TEST_F(TerminalTest, ACallerWhoTakesNothingEndsTheRunAsInactivityDoes) {
  struct Case {
    int start_second;
    int expected_wait_ms;  // from the first refused byte to the ending
  } cases[] = {{59, 61'000}, {0, 120'000}, {30, 90'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_second);
    TestBoard board;
    Session session(board);
    session.clock().Advance(c.start_second * 1000);
    Terminal terminal(session.platform());
    ASSERT_TRUE(terminal.link().Open(1));
    terminal.SetTerminal(1, true, false);
    terminal.StartIdleWatch();
    // The text and its line end make 302 bytes, so 202 of them find no room and the stall watch
    // starts.
    session.link().set_room(100);
    const int64_t before = session.clock().MonotonicMs();
    const std::optional<ProgramEnding> ending =
        testing::EndingThrownBy([&] { terminal.WriteLineBoth(std::string(300, 'x')); });
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->exit_code(), 0);
    EXPECT_EQ(ending->reason(), "inactivity");
    const int64_t waited = session.clock().MonotonicMs() - before;
    // The same minute rule as for keys applies: from second 30 the changes come after 30 s and 90
    // s, and the second one ends the run.
    EXPECT_GE(waited, c.expected_wait_ms - 1000);
    EXPECT_LE(waited, c.expected_wait_ms + 100);
    // The ending has a message for the caller too, but once it has begun, whatever the line
    // refuses is dropped; waiting again would stall the ending on the same line.
    EXPECT_EQ(session.link().sent(), std::string(100, 'x')) << "nothing of the ending waits";
    EXPECT_EQ(RowAt(session.local(), 1), "") << "the local screen is cleared";
  }
}

TEST_F(TerminalTest, ACallerWhoReadsSlowlyIsWaitedForAndGetsTheWholeText) {
  Door();
  testing::FakeLink& link = session_.link();
  link.set_room(0);
  // A byte every thirty seconds for four minutes, then all the rest; a key
  // the sysop typed meanwhile waits for the next key wait.
  session_.script().Local("k");
  // Each byte taken counts as progress and starts the stall watch afresh. In 30 s the minute can
  // change once at most, so the second change never comes, though the send lasts 8 * 30 s = 240 s.
  for (int i = 0; i < 8; ++i) session_.script().Idle(30'000).Then([&link] { link.set_room(1); });
  session_.script().Then([&link] { link.set_room(testing::FakeLink::kReadsAll); }).Caller("x");
  const std::string text = "The whole text\x1B[1m in order";
  terminal_.WriteBoth(text);
  // Eight bytes went singly and the other 19 at the end, with no byte lost, doubled or out of
  // order, even inside the escape sequence.
  EXPECT_EQ(link.sent(), text);
  EXPECT_GE(session_.clock().MonotonicMs(), 240'000);
  // The held key comes from the terminal's own queue, which the purge of the caller's type-ahead
  // does not touch.
  EXPECT_EQ(terminal_.WaitKey(), 'K') << "the held key; the caller's type-ahead is dropped";
}

TEST_F(TerminalTest, CarrierLossWhileASendWaitsEndsTheRun) {
  Door();
  session_.link().set_room(0);
  session_.script().DropCarrier();
  EXPECT_EQ(EndingOf([&] { terminal_.WriteBoth("a screen"); }), 0);
  // A send that waits for room ends on carrier loss as WaitKey does: the message, two seconds,
  // then a cleared local screen.
  EXPECT_EQ(session_.clock().sleeps(), (std::vector<int>{2000}));
  EXPECT_EQ(RowAt(session_.local(), 1), "") << "the local screen is cleared after the message";
}

}  // namespace
}  // namespace kav
