// The menu line editor on the one-screen rig: what stands where on both
// screens, what each key does to the line, and what is written back.
#include "menus/menu_line_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/menu_rig_test.h"
#include "platform/screen.h"
#include "records/menu_encodings.h"
#include "testing/menu_board.h"

namespace kav {
namespace {

using testing::Backspaces;
using testing::BoardLine;
using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TextAt;

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

class MenuLineEditorTest : public testing::MenuEditorTest {
 protected:
  MenuLineEditorTest() {
    MenuRecord rich = BoardLine(1, "[M]essages", "M", 5, "MESSAGE");
    rich.Foreground = 14;
    rich.Background = 1;
    rich.MinSecurity = 10;
    rich.MaxSecurity = 65535;
    // Seven digits fill all the cells of the field, so the value runs right up to the next label
    // at column 24.
    rich.FlatCost = 1234567;
    // Bit 0 on and bit 7 off show as X------O in set A. Set B is all on, set C has neither, and
    // the low four bits off in set D show as OOOO----.
    rich.FlagsOn = {0x01, 0xFF, 0x00, 0x00};
    rich.FlagsOff = {0x80, 0x00, 0x00, 0x0F};
    rich.Age = 18;
    rich.TimeCost = 42;
    rich.TimeUsed = 30;
    rich.TimeLeft = 60;
    rich.MinSpeed = 2400;
    rich.MaxSpeed = 28800;
    rich.CreditNeeded = 100;
    rich.Terminal = 1;
    // Times are minutes since midnight: 60 is 01:00 and 1439 is 23:59. Saturday's 1500 is past the
    // end of the day on purpose and has to show as 25:00.
    rich.StartTime = {60, 0, 0, 0, 0, 0, 1500};
    rich.StopTime = {1439, 1439, 1439, 1439, 1439, 1439, 0};
    rich.Nodes.fill(0xFF);
    rich.Groups.fill(0xFF);
    menu_.prompt = BoardLine(9, "Select:", "", 7);
    menu_.lines = {rich, BoardLine(2, "[G]oodbye", "G", 9), BoardLine(3, "", "", 0)};
    WriteMenu("MAIN.MNU", menu_);
  }

  // Opens line `line` of MAIN.MNU in the editor; `keys` follow.
  void EditLine(Session& session, int line) {
    // Only queues the keys; they are played when the test calls RunLocal. Checks queued with Then
    // run between them, at the point they stand in the script.
    OpenMenu(session.script(), "main");
    session.script().Local(std::to_string(line) + "\r");
  }
  // Saves (Y) or drops (N) the line, then leaves the list.
  void Finish(Session& session, bool save) {
    session.script().Local("X").Local(save ? "Y" : "N");
    LeaveList(session.script());
  }
  // Reads the menu back from disk, so it shows what was saved and not what the editor held. Lines
  // count from 1.
  MenuRecord Stored(int line) const {
    return StoredMenu("MAIN.MNU").lines[static_cast<size_t>(line - 1)];
  }

  MenuFile menu_;
};

// A text expected from a given cell on. Only as many cells as the text has are compared, so blanks
// or the closing bar have to be part of it where they matter.
struct Shown {
  int row;
  int column;
  std::string text;
};

// Runs the same checks twice, once at the local console and once as a door call. In the door call
// the local screen and the caller's must both show the full form.
TEST_F(MenuLineEditorTest, EveryValueStandsAtItsPlace) {
  // The full rows add up to 79 cells: row 2 is a bar, a 14-cell label, 63 blanks and a bar. On row
  // 14 the seven-digit cost touches the [P] label without a blank.
  const std::vector<Shown> expected = {
      {1, 1, "\xDA" + std::string(19, '\xC4') + "\xB4 Kavorite Menu Editor - Orvel Dansky \xC3"},
      {2, 1, "\xB3[A] Display  :" + Blanks(63) + "\xB3"},
      {3, 1, "\xB3    [[M]essages" + Blanks(60) + "] \xB3"},
      {4, 1, "\xB3    [" + Blanks(65) + "]      \xB3"},
      {5, 2, "[B] Data     :"},
      {6, 6, "[MESSAGE" + Blanks(63) + "]"},
      {8, 2, "[C] Action   : Type 5 - Display .ANS/.ASC file" + Blanks(31) + "\xB3"},
      {9, 2, "[D] HotKey   : M      [K] A Flags  : X------O  [R] Time Used: 30"},
      {10, 2, "[E] AutoExec : No     [L] B Flags  : XXXXXXXX  [S] Time Left: 60"},
      {11, 2, "[F] Colour   : COLOUR [M] C Flags  : --------  [T] Min Speed: 2400"},
      {12, 2, "[G] Min Sec  : 10     [N] D Flags  : OOOO----  [U] Max Speed: 28800"},
      {13, 2, "[H] Max Sec  : 65535  [O] Age      : 18        [V] Credit   : 100"},
      {14, 2, "[I] Flat Cost: 1234567[P] Time Cost: 42        [W] Terminal : Ansi Only"},
      {15, 1, "\xB3[J] Nodes             [Q] Groups               [X] Quit" + Blanks(22) + "\xB3"},
      {16, 1, "\xB3*Day Times*" + Blanks(66) + "\xB3"},
      {17, 2, "[1] Sunday   : 01:00 23:59 [2] Monday  : 00:00 23:59 [3] Tuesday: 00:00 23:59"},
      {18, 2, "[4] Wednesday: 00:00 23:59 [5] Thursday: 00:00 23:59 [6] Friday : 00:00 23:59"},
      {19, 2, "[7] Saturday : 25:00 00:00" + Blanks(51) + "\xB3"},
      {20, 1, "\xC0" + std::string(77, '\xC4') + "\xD9"},
  };
  for (bool door : {false, true}) {
    SCOPED_TRACE(door ? "door" : "local");
    ScreenRig rig(board_, door);
    Session& session = rig.session;
    // Called from inside the script, while the editor waits for its next key, so it sees the
    // screen as the sysop would.
    auto check = [&](const Screen& screen) {
      for (const Shown& shown : expected) {
        EXPECT_EQ(TextAt(screen, shown.row, shown.column, static_cast<int>(shown.text.size())),
                  shown.text)
            << "row " << shown.row;
      }
      // The rows between the frame and the prompt have to stay empty.
      for (int row = 21; row <= 23; ++row) EXPECT_EQ(RowAt(screen, row), "") << row;
      EXPECT_EQ(RowAt(screen, 24), "Select:");
      EXPECT_EQ(screen.cursor_row(), 24);
      EXPECT_EQ(screen.cursor_column(), 8);
      // Frame cyan, title bright red, brackets and names bright blue, key
      // letters and values bright white, the colour sample in the line's colours.
      EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(kCyan, kBlack));
      EXPECT_EQ(screen.At(9, 79).attr, MakeAttr(kCyan, kBlack));
      // The edge takes 22 cells before the title, so column 23 is the title's first letter.
      EXPECT_EQ(Foreground(screen.At(1, 23).attr), kLightRed);
      EXPECT_EQ(Foreground(screen.At(9, 2).attr), kLightBlue);
      EXPECT_EQ(Foreground(screen.At(9, 3).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(9, 4).attr), kLightBlue);
      EXPECT_EQ(Foreground(screen.At(9, 10).attr), kLightBlue);
      EXPECT_EQ(Foreground(screen.At(3, 6).attr), kWhite) << "the brackets of the long texts";
      EXPECT_EQ(Foreground(screen.At(16, 2).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(9, 17).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(3, 7).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(17, 68).attr), kWhite);
      // The sample covers columns 17 to 22; checking its first and last cell shows that the
      // colours hold for the whole word.
      EXPECT_EQ(screen.At(11, 17).attr, MakeAttr(kYellow, kBlue));
      EXPECT_EQ(screen.At(11, 22).attr, MakeAttr(kYellow, kBlue));
    };
    if (door) {
      session.script().Caller("\r").Caller("main\r").Caller("1\r").Then([&] {
        check(session.local());
        check(session.caller());
        // The status line is looked for on the local screen only.
        EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
      });
      session.script().Caller("X").Caller("N").Caller("Q\r").Caller("N");
      EXPECT_EQ(RunDoor(rig), kReturned);
    } else {
      EditLine(session, 1);
      session.script().Then([&] {
        check(session.local());
        EXPECT_EQ(RowAt(session.local(), 25), "Name: Sysop Sam - Com Port: 0");
      });
      Finish(session, false);
      EXPECT_EQ(RunLocal(rig), kReturned);
    }
  }
}

// Display and Data get the same text, so one pass covers both pairs of rows. The lengths stand at
// the edges of the split after 70 characters.
TEST_F(MenuLineEditorTest, LongTextsTakeTwoRowsAndTheCursorGoesBehindThem) {
  struct Case {
    size_t length;
    int column, row;
  };
  // The cursor stands behind the last character: 70 characters end at column 76 of row 3, giving
  // column 77, and the 71st moves it to column 8 of row 4. With 134 characters, 64 are on the
  // second row, giving column 71, and there is room for just one more.
  for (const Case& c : std::vector<Case>{{0, 7, 3}, {70, 77, 3}, {71, 8, 4}, {134, 71, 4}}) {
    SCOPED_TRACE(c.length);
    std::string text;
    // The running alphabet makes a part that is shifted or drawn on the wrong row stand out.
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    menu_.lines[0].Display.Set(text);
    menu_.lines[0].Data.Set(text);
    WriteMenu("MAIN.MNU", menu_);
    ScreenRig rig(board_);
    Session& session = rig.session;
    EditLine(session, 1);
    session.script().Then([&] {
      EXPECT_EQ(TextAt(session.local(), 3, 7, 70), text.substr(0, std::min<size_t>(70, c.length)) +
                                                       Blanks(70 - std::min<int>(70, c.length)));
      // Row 7 is the second row of Data. It must be blank to its end when the text fits on the
      // first row.
      EXPECT_EQ(
          TextAt(session.local(), 7, 7, 65),
          (c.length > 70 ? text.substr(70) : "") + Blanks(65 - std::max<int>(0, c.length - 70)));
    });
    session.script().Local("A").Then([&] {
      EXPECT_EQ(session.local().cursor_column(), c.column);
      EXPECT_EQ(session.local().cursor_row(), c.row);
    });
    // Z goes to the end of Display. Data's rows 6 and 7 lie three below Display's 3 and 4, so the
    // same column is expected three rows down.
    session.script().Local("Z\r").Local("B").Then([&] {
      EXPECT_EQ(session.local().cursor_column(), c.column);
      EXPECT_EQ(session.local().cursor_row(), c.row + 3);
    });
    // Enter alone accepts Data as it is, which is why it is later compared without the Z.
    session.script().Local("\r");
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(1).Display.text(), text + "Z");
    EXPECT_EQ(Stored(1).Data.text(), text);
  }
}

// Each case gives the stored type, the keys after C and the type that must be on disk after the
// save.
TEST_F(MenuLineEditorTest, ActionTypeStepsWrapsAndTakesOnlyTypesOfTheTable) {
  struct Case {
    uint8_t stored;
    std::string keys;
    uint8_t result;
  };
  // The table ends at 74, so + there wraps to 0 and - at 0 wraps to 74. From 3, "+++-" goes 4, 5,
  // 6, 5. A typed 99 is refused and 5 stays, while an emptied answer means 0. A stored 99 stays
  // when only confirmed but steps into the table, + to 0 and - to 74. The x is no key of this
  // field and changes nothing.
  const std::vector<Case> cases = {
      {74, "+\r", 0},     {0, "-\r", 74},  {3, "+++-\r", 5},  {5, "S\b99\r", 5},
      {5, "S\b12\r", 12}, {5, "S\b\r", 0}, {99, "\r", 99},    {99, "+\r", 0},
      {99, "-\r", 74},    {99, "S\r", 99}, {200, "x\r", 200}, {74, "+-\r", 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.keys);
    menu_.lines[0].ActionType = c.stored;
    WriteMenu("MAIN.MNU", menu_);
    ScreenRig rig(board_);
    Session& session = rig.session;
    EditLine(session, 1);
    session.script().Local("C").Then([&] {
      EXPECT_EQ(RowAt(session.local(), 24),
                "Press + To For Next, - For Previous or S To Select Manually");
    });
    session.script().Local(c.keys).Then([&] {
      // The value area runs from column 17 to 78, 62 cells, so leftovers of a longer type name
      // would fail the comparison.
      EXPECT_EQ(RowAt(session.local(), 8),
                "\xB3[C] Action   : " + ActionTypeText(c.result) +
                    Blanks(62 - static_cast<int>(ActionTypeText(c.result).size())) + "\xB3");
      // One Enter is enough even after S, because the answer to S also ends the stepping.
      EXPECT_EQ(RowAt(session.local(), 24), "Select:");
    });
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(1).ActionType, c.result);
  }
}

// Hot key and auto execution share one stored value, so each step checks both places on the
// screen.
TEST_F(MenuLineEditorTest, HotKeyAndAutoExec) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Local("D").Then([&] {
    EXPECT_EQ(session.local().cursor_column(), 17);
    EXPECT_EQ(session.local().cursor_row(), 9);
  });
  session.script().Local("\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 9, 17, 6), "Enter ");
    EXPECT_EQ(TextAt(session.local(), 10, 17, 3), "No ");
  });
  session.script().Local("E").Then([&] {
    // Six cells are compared, one more than the five the editor blanks, to see that nothing of
    // "Enter" is left.
    EXPECT_EQ(TextAt(session.local(), 9, 17, 6), "\x01     ");
    EXPECT_EQ(TextAt(session.local(), 10, 17, 3), "Yes");
  });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).HotKey.text(), "\x01");

  // A second session reads what the first one saved. Switching auto execution off there has to
  // leave an empty hot key, not the Enter from before.
  ScreenRig again_rig(board_);
  Session& again = again_rig.session;
  EditLine(again, 1);
  again.script().Local("E").Then([&] {
    EXPECT_EQ(TextAt(again.local(), 9, 17, 6), Blanks(6));
    EXPECT_EQ(TextAt(again.local(), 10, 17, 3), "No ");
  });
  again.script().Local("D").Local(" ").Then(
      [&] { EXPECT_EQ(TextAt(again.local(), 9, 17, 6), "Space "); });
  again.script().Local("D").Local("q");
  Finish(again, true);
  EXPECT_EQ(RunLocal(again_rig), kReturned);
  EXPECT_EQ(Stored(1).HotKey.text(), "Q") << "keys come upper-cased";
}

// In these steps the pair acts like one number with the foreground running fastest: white on black
// goes up to black on blue, back down, then to yellow on black.
TEST_F(MenuLineEditorTest, ColourStepsThroughThePairs) {
  menu_.lines[0].Foreground = 15;
  menu_.lines[0].Background = 0;
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Local("F").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 24),
              "Press + For Next Colour Or - For Previous Colour (Enter To Accept)");
  });
  // The x is neither + nor -, so the sample must keep the colours of the step before.
  const std::vector<std::pair<char, uint8_t>> steps = {
      {'+', MakeAttr(kBlack, kBlue)},
      {'-', MakeAttr(kWhite, kBlack)},
      {'-', MakeAttr(kYellow, kBlack)},
      {'x', MakeAttr(kYellow, kBlack)},
  };
  for (const auto& [key, attr] : steps) {
    // The attribute is copied into the check because the script plays after this loop has ended,
    // when the loop's own variable is gone.
    session.script().Local(std::string(1, key)).Then([&, attr = attr] {
      EXPECT_EQ(TextAt(session.local(), 11, 17, 6), "COLOUR");
      EXPECT_EQ(session.local().At(11, 17).attr, attr);
    });
  }
  session.script().Local("\r").Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "Select:"); });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).Foreground, 14);
  EXPECT_EQ(Stored(1).Background, 0);
}

// Each case presses a field's key, edits the number and compares both the cells and the stored
// value.
TEST_F(MenuLineEditorTest, NumbersAreBlankedTypedAndKeptToTheirFieldsBits) {
  struct Case {
    std::string keys;
    int row, column, blanked;
    std::string shown;
    std::function<bool(const MenuRecord&)> stored;
  };
  // Without backspaces typing goes on behind the old number: 5 turns 42 into 425 and 0 turns 60
  // into 600. The 16-bit fields keep the low bits, so 70000 becomes 4464 and 99999 becomes 34463.
  // The digit limit cuts 300 to 30 for the age and eight nines to seven for the cost. An emptied
  // field means 0. For the speed, x is not allowed and 28800 already has its five digits, so
  // nothing changes.
  const std::vector<Case> cases = {
      {"G\b\b70000\r", 12, 17, 7, "4464",
       [](const MenuRecord& r) { return r.MinSecurity == 4464; }},
      {"H" + Backspaces(5) + "\r", 13, 17, 7, "0",
       [](const MenuRecord& r) { return r.MaxSecurity == 0; }},
      {"I" + Backspaces(7) + "99999999\r", 14, 17, 7, "9999999",
       [](const MenuRecord& r) { return r.FlatCost == 9999999; }},
      {"O\b\b300\r", 13, 39, 2, "30", [](const MenuRecord& r) { return r.Age == 30; }},
      {"P5\r", 14, 39, 9, "425", [](const MenuRecord& r) { return r.TimeCost == 425; }},
      {"R\b\b99999\r", 9, 64, 5, "34463", [](const MenuRecord& r) { return r.TimeUsed == 34463; }},
      {"S0\r", 10, 64, 5, "600", [](const MenuRecord& r) { return r.TimeLeft == 600; }},
      {"T\b\b\b\b9600\r", 11, 64, 5, "9600",
       [](const MenuRecord& r) { return r.MinSpeed == 9600; }},
      {"Ux1\r", 12, 64, 5, "28800", [](const MenuRecord& r) { return r.MaxSpeed == 28800; }},
      {"V" + Backspaces(3) + "999999999\r", 13, 64, 9, "999999999",
       [](const MenuRecord& r) { return r.CreditNeeded == 999999999; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenRig rig(board_);
    Session& session = rig.session;
    EditLine(session, 1);
    session.script().Local(c.keys.substr(0, 1)).Then([&] {
      // The current value stands alone in its blanked cells, the cursor behind it.
      const int row = c.row;
      // Pressing the field's key alone has to move the cursor to its row, before anything is
      // typed.
      EXPECT_EQ(session.local().cursor_row(), row);
    });
    session.script().Local(c.keys.substr(1)).Then([&] {
      // The comparison covers all the blanked cells, so digits left over from a longer number
      // would show.
      EXPECT_EQ(TextAt(session.local(), c.row, c.column, c.blanked),
                c.shown + Blanks(c.blanked - static_cast<int>(c.shown.size())))
          << "the value as stored";
    });
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_TRUE(c.stored(Stored(1)));
  }
}

// These stored values take more cells than their fields blank, or carry a sign. They must be
// neither cut on the screen nor changed by a save.
TEST_F(MenuLineEditorTest, NumbersWiderThanTheirCellsShowWhole) {
  menu_.lines[0].Age = 200;
  menu_.lines[0].MinSpeed = 115200;
  menu_.lines[0].MaxSpeed = 115200;
  menu_.lines[0].TimeCost = -5;
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Then([&] {
    EXPECT_EQ(TextAt(session.local(), 13, 39, 4), "200 ");
    // The seventh cell is the blank behind the six digits; five cells alone would not tell a whole
    // number from a cut one.
    EXPECT_EQ(TextAt(session.local(), 11, 64, 7), "115200 ");
    EXPECT_EQ(TextAt(session.local(), 12, 64, 7), "115200 ");
    EXPECT_EQ(TextAt(session.local(), 14, 39, 3), "-5 ");
  });
  session.script().Local("T").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 11, 64, 7), "115200 ");
    // The number starts at column 64 and has six digits, so the cursor belongs at 70.
    EXPECT_EQ(session.local().cursor_column(), 70) << "behind the whole number";
  });
  // Enter without typing takes the six digits back, although the field's limit is five.
  session.script().Local("\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 11, 64, 7), "115200 "); });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).MinSpeed, 115200);
  // The age was never opened here, so 200 must come through the save by itself.
  EXPECT_EQ(Stored(1).Age, 200);
}

// A minus cannot be typed, but the start value of an edit may have one.
TEST_F(MenuLineEditorTest, ANegativeNumberTakenBackUnchangedStays) {
  menu_.lines[0].FlatCost = -100;
  menu_.lines[0].CreditNeeded = -7;
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  // Enter on the cost takes "-100" back as it is. For the credit the backspace turns "-7" into
  // "-", which counts as 0, and the old two characters must be gone from the cells.
  session.script().Local("I\r").Local("V\b\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 14, 17, 5), "-100 ");
    EXPECT_EQ(TextAt(session.local(), 13, 64, 3), "0  ") << "a lone sign is no number";
  });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).FlatCost, -100);
  EXPECT_EQ(Stored(1).CreditNeeded, 0);
}

TEST_F(MenuLineEditorTest, FlagSetsAskUntilEightCharactersAreGiven) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Local("L").Then([&] {
    // Eight flags from column 39 on put the cursor at 47.
    EXPECT_EQ(session.local().cursor_column(), 47);
    EXPECT_EQ(session.local().cursor_row(), 10);
  });
  // Two flags are too few, so Enter does not end the field: it shows them upper-cased and waits
  // behind them at 39 + 2 = 41.
  session.script().Local(Backspaces(8) + "xo\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 10, 39, 8), "XO      ");
    EXPECT_EQ(session.local().cursor_column(), 41);
    EXPECT_EQ(session.local().cursor_row(), 10);
  });
  // These six characters are added to the two already there, which makes the full eight and ends
  // the field.
  session.script().Local("-o-x-o\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 10, 39, 8), "XO-O-X-O");
    EXPECT_EQ(session.local().cursor_column(), 8);
    EXPECT_EQ(session.local().cursor_row(), 24);
  });
  session.script().Local("N\r");  // set D as it was
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  const MenuRecord stored = Stored(1);
  // "XO-O-X-O" read from the lowest bit: X at bits 0 and 5 gives 0x21, O at bits 1, 3 and 7 gives
  // 0x8A.
  EXPECT_EQ(stored.FlagsOn[1], 0x21);
  EXPECT_EQ(stored.FlagsOff[1], 0x8A);
  EXPECT_EQ(stored.FlagsOn[3], 0x00);
  EXPECT_EQ(stored.FlagsOff[3], 0x0F);
  EXPECT_EQ(stored.FlagsOn[0], 0x01) << "the other sets stay";
}

TEST_F(MenuLineEditorTest, TerminalStepsAndANewLinesThreeBecomesTheFirst) {
  // 3 is past the last terminal type and has no label, so its 15 cells start out blank and the
  // first W leads to type 0.
  menu_.lines[0].Terminal = 3;
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Then([&] { EXPECT_EQ(TextAt(session.local(), 14, 64, 15), Blanks(15)); });
  for (const char* label :
       {"Ansi/Avatar/Asc", "Ansi Only      ", "Avatar Only    ", "Ansi/Avatar/Asc"}) {
    // Four presses go through 0, 1 and 2 and back to 0, the value the save is checked for. The
    // label is captured by value because the script plays after the loop.
    session.script().Local("W").Then(
        [&, label] { EXPECT_EQ(TextAt(session.local(), 14, 64, 15), label); });
  }
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).Terminal, 0);
}

// One key leads through both times of a day. Monday's start stands at column 43 and its stop at
// 49, so the cursor shows which of the two is being asked.
TEST_F(MenuLineEditorTest, DayTimesAreEditedStartThenStop) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Local("2").Then([&] {
    EXPECT_EQ(session.local().cursor_column(), 48);
    EXPECT_EQ(session.local().cursor_row(), 17);
  });
  // Four digits are enough; the colon is not typed, and 0100 is kept as 01:00, 60 minutes.
  session.script().Local(Backspaces(5) + "0100\r").Then([&] {
    EXPECT_EQ(session.local().cursor_column(), 54) << "behind the stop time";
  });
  // Two characters are no whole time, so Enter leaves the cursor behind them at 49 + 2 = 51.
  session.script().Local(Backspaces(5) + "12\r").Then([&] {
    EXPECT_EQ(session.local().cursor_column(), 51) << "asked again until five characters";
  });
  // The typed 12:75 is 12 * 60 + 75 = 795 minutes, and the redraw from the stored value shows that
  // as 13:15.
  session.script().Local("75\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 17, 43, 11), "01:00 13:15") << "as stored"; });
  // Both of Saturday's times are accepted unchanged. The 25:00 has to stay 1500 and not be wrapped
  // into the next day.
  session.script().Local("7\r\r");
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).StartTime[1], 60);
  EXPECT_EQ(Stored(1).StopTime[1], 795);
  EXPECT_EQ(Stored(1).StartTime[6], 1500);
  EXPECT_EQ(Stored(1).StopTime[6], 0);
}

// The first session answers no and must leave the file byte for byte the same and the log without
// a save. The second changes one text and answers yes.
TEST_F(MenuLineEditorTest, SavingWritesTheWholeRecordAtItsLineAndNothingElse) {
  const std::string before = MenuBytes("MAIN.MNU");
  {
    ScreenRig rig(board_);
    Session& session = rig.session;
    EditLine(session, 2);
    session.script().Local("X").Then([&] {
      EXPECT_EQ(RowAt(session.local(), 24), "Save this line? Yes or No?");
      EXPECT_EQ(Foreground(session.local().At(24, 1).attr), kLightRed);
      // The question takes 16 cells, so column 17 is the Y of "Yes", which stands out in white
      // from the red letters around it.
      EXPECT_EQ(Foreground(session.local().At(24, 17).attr), kWhite);
      EXPECT_EQ(Foreground(session.local().At(24, 18).attr), kLightRed);
    });
    session.script().Local("N");
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
  EXPECT_EQ(MenuBytes("MAIN.MNU"), before);
  EXPECT_FALSE(board_.Log().find("changed & saved") != std::string::npos);

  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 2);
  session.script().Local("A!\r");
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The expected file is built from the menu of the fixture with a single text changed, so a
  // change in any other line or field fails the comparison.
  MenuFile expected = menu_;
  expected.lines[1].Display.Set("[G]oodbye!");
  EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(expected))
      << "reserved bytes and the bytes behind the texts carried";
  EXPECT_TRUE(Logged("Menu [C:\\RA\\MENUS\\MAIN.MNU] changed & saved"));
}

// Another node inserts a line in front of the one being edited: what stands
// at its place on disk is no longer the line that was loaded.
TEST_F(MenuLineEditorTest, ALineSavedAfterAnotherNodesInsertAsksBeforeOverwriting) {
  const MenuRecord inserted = BoardLine(40, "[N]ew from node 2", "N", 1);
  MenuFile after_insert = menu_;
  after_insert.lines.insert(after_insert.lines.begin() + 1, inserted);
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwritten" : "kept");
    WriteMenu("MAIN.MNU", menu_);
    // The log starts empty in each pass, so the check at the end sees the entries of that run
    // alone.
    board_.Remove("system/KAVED.LOG");
    ScreenRig rig(board_);
    Session& session = rig.session;
    EditLine(session, 2);
    // The insert happens after the line was loaded and changed but before X, so only the
    // comparison made by the save can notice it.
    session.script().Local("A!\r").Then([&] { WriteMenu("MAIN.MNU", after_insert); });
    session.script().Local("X").Local("Y").Then([&] {
      const Screen& screen = session.local();
      EXPECT_EQ(RowAt(screen, 24),
                "Menu line changed on disk since it was loaded! Overwrite it? Yes or No?");
      EXPECT_EQ(Foreground(screen.At(24, 1).attr), kLightRed);
      // This question is 61 cells long, which puts the Y of "Yes" at column 62.
      EXPECT_EQ(Foreground(screen.At(24, 62).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(24, 63).attr), kLightRed);
    });
    session.script().Local(overwrite ? "Y" : "N");
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
    MenuFile expected = after_insert;
    if (overwrite) {
      // A yes replaces the other node's line at place 2. The unedited original is still at place
      // 3, so the file keeps its four lines and holds both forms of the edited one.
      expected.lines[1] = menu_.lines[1];
      expected.lines[1].Display.Set("[G]oodbye!");
    }
    EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(expected));
    EXPECT_EQ(Logged("Menu [C:\\RA\\MENUS\\MAIN.MNU] changed & saved"), overwrite);
  }
}

// Nothing has been saved when the chat ends, so the changed values can only come back on the
// screen from the editor's working copy.
TEST_F(MenuLineEditorTest, AChatRedrawsTheScreenWithTheChangesKept) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  session.script().Local("A!\r").Local("W").AltC().Then([&] {
    EXPECT_EQ(TextAt(session.local(), 1, 23, 35), "Kavorite Menu Editor - Orvel Dansky");
    EXPECT_EQ(TextAt(session.local(), 3, 7, 11), "[M]essages!");
    // The line starts with terminal type 1, and the one W moved it to 2.
    EXPECT_EQ(TextAt(session.local(), 14, 64, 15), "Avatar Only    ");
    EXPECT_FALSE(ScreenHas(session.local(), "No User On-Line!!"));
  });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).Display.text(), "[M]essages!");
}

TEST_F(MenuLineEditorTest, ASaveAfterTheMenuFileWentWritesNothing) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller("\r").Caller("main\r").Caller("1\r").Caller("A");
  // The file is removed while the line is open with a change typed, so it is the save that first
  // meets the loss.
  session.script().Caller("!\r").Then([&] { board_.Remove("drive_c/RA/MENUS/MAIN.MNU"); });
  session.script().Caller("X").Caller("Y").Then([&] {
    // The list finds the file gone and holds its message until it is answered,
    // on both sides.
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_TRUE(ScreenHas(*screen, "Error opening: C:\\RA\\MENUS\\MAIN.MNU"));
      EXPECT_TRUE(ScreenHas(*screen, "Press Enter To Continue ..."));
    }
  });
  session.script().Caller("\r");
  EXPECT_EQ(RunDoor(rig), kReturned);
  // The save must not create the file again with a single line in it.
  EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/MAIN.MNU"));
  EXPECT_EQ(board_.Log().find("changed & saved"), std::string::npos);
  // Looks at what was sent to the caller and not at the screen: the message has to end its own
  // line.
  EXPECT_NE(session.link().sent().find("Error opening: C:\\RA\\MENUS\\MAIN.MNU\r\n"),
            std::string::npos)
      << "the list ends when it finds the file gone";
  EXPECT_TRUE(Logged("Menu [C:\\RA\\MENUS\\MAIN.MNU] not saved, the file is gone: menu line 1"));
  EXPECT_TRUE(Logged("Error opening: C:\\RA\\MENUS\\MAIN.MNU"));
  // Told on standard error at the end of the run: what went, what was lost,
  // where the folder came from.
  const std::string& notes = session.platform().notes.text();
  EXPECT_NE(notes.find("kav-edit: C:\\RA\\MENUS\\MAIN.MNU went while kav-edit had it open "
                       "(erased or renamed away), so menu line 1 was not saved; nothing was "
                       "written.\n"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find("kav-edit: Its folder is the menu folder of the language English "
                       "(LANGUAGE.RA in C:\\RA\\).\n"),
            std::string::npos)
      << notes;
}

// The chart puts 16 numbers in a column from row 2 down, with columns five cells apart. So 100 = 6
// * 16 + 4 stands on row 6 of the seventh column, and 99 right above it.
TEST_F(MenuLineEditorTest, NodeAndGroupCharts) {
  menu_.lines[0].Nodes.fill(0);
  // Byte 12 holds numbers 96 to 103, and 0x10 is its bit 4: 12 * 8 + 4 = 100.
  menu_.lines[0].Nodes[12] = 0x10;  // node 100
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EditLine(session, 1);
  const std::string marker = "\xFE";
  session.script().Local("J").Then([&] {
    const Screen& screen = session.local();
    EXPECT_EQ(RowAt(screen, 1), "-Node Selection-");
    EXPECT_EQ(RowAt(screen, 2),
              " 0    16   32   48   64   80   96  112  128  144  160  176  192  208  224  240");
    EXPECT_EQ(RowAt(screen, 17),
              " 15   31   47   63   79   95  111  127  143  159  175  191  207  223  239  255");
    EXPECT_EQ(TextAt(screen, 6, 30, 4), marker + "100");
    EXPECT_EQ(Foreground(screen.At(6, 30).attr), kWhite);
    EXPECT_EQ(Foreground(screen.At(6, 31).attr), kLightRed);
    EXPECT_EQ(RowAt(screen, 18),
              "Select Number To Toggle (T=Turn All On - O=Turn All Off) (C/R To Quit) ->");
    EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
  });
  session.script().Local("99\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 5, 31, 3), marker + "99");
    EXPECT_EQ(RowAt(session.local(), 18),
              "Select Number To Toggle (T=Turn All On - O=Turn All Off) (C/R To Quit) ->")
        << "the answer is cleared away";
  });
  session.script().Local("0\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 2, 1, 2), " 0") << "node 0 is no number to toggle";
  });
  // 256 is past the last number and changes nothing, while 100, on from the start, is switched
  // off.
  session.script().Local("256\r").Local("100\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 6, 30, 4), " 100"); });
  session.script().Local("T\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 17, 75, 4), marker + "255"); });
  // The command works in lower case as well. T had also switched node 0 on, and O leaves that one
  // as it is.
  session.script().Local("o\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 2, 1, 2), marker + "0") << "node 0 stays on";
    EXPECT_EQ(TextAt(session.local(), 5, 31, 3), " 99");
  });
  session.script().Local("7\r").Local("\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 15, 2, 9), "[J] Nodes") << "back on the edit screen";
  });
  session.script().Local("Q").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 1), "-Group Selection-"); });
  // The fixture starts with all groups on, so toggling group 0 switches it off. Unlike node 0, it
  // can be toggled by number.
  session.script().Local("0\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 2, 1, 2), " 0") << "group 0 toggles"; });
  // An answer without digits is taken as 0 and so switches group 0 back on.
  session.script().Local("x\r").Then([&] {
    EXPECT_EQ(TextAt(session.local(), 2, 1, 2), marker + "0") << "no number counts as 0";
  });
  // For groups O clears everything, number 0 included, as the all-zero block at the end confirms.
  session.script().Local("O\r").Local("\r");
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  ByteBlock<32> nodes{};
  nodes[0] = 0x81;  // nodes 0 and 7
  EXPECT_EQ(Stored(1).Nodes, nodes);
  EXPECT_EQ(Stored(1).Groups, ByteBlock<32>{}) << "no group is kept on";
}

}  // namespace
}  // namespace kav
