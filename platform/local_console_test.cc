/*
 * Writes text and escape sequences to a LocalConsole and checks the cells, colours and cursor of
 * its screen model. A table covers the ANSI driver, one fresh console per row. Further tests cover
 * clearing, scrolling and the text window, which shares screen and cursor with the driver but has
 * its own colours. The last two use a counting renderer, first without a clock and then with a
 * hand-driven one, to check when drawing happens.
 */
#include "platform/local_console.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

// The driver's colours before any ESC[...m, and again after a reset.
constexpr uint8_t kGrey = MakeAttr(kLightGrey, kBlack);

// Keeps ESC apart from what follows, so a hex digit at the start of the rest cannot be read as
// part of the \x1B escape. Being a std::string, the result can be joined with +.
std::string Esc(const std::string& rest) { return "\x1B" + rest; }

// What the ANSI driver makes of a text written to a fresh console: the text
// seen at a place, the colour of its first cell, and where the cursor ends.
struct DriverCase {
  const char* what;
  std::string input;
  // Where to look for the text, counted from 1 like the screen itself; not where the cursor ends.
  int row;
  int column;
  std::string text;
  uint8_t attr;
  int cursor_row;
  int cursor_column;
};

TEST(LocalConsoleTest, DriverCarriesOutTheScreensSequences) {
  // The cursor columns also show wrapping. In "column clamped", 99 becomes column 80, the X lands
  // there and wraps, so the cursor ends at row 6, column 1. In "column 80 then wrap", A fills row
  // 4, column 80 and B goes to row 5, column 1, leaving the cursor in column 2.
  const DriverCase cases[] = {
      {"cursor position", Esc("[5;10HAB"), 5, 10, "AB", kGrey, 5, 12},
      {"cursor home", "abc" + Esc("[HX"), 1, 1, "Xbc", kGrey, 1, 2},
      {"row only", Esc("[7HX"), 7, 1, "X", kGrey, 7, 2},
      {"column only", Esc("[;9HX"), 1, 9, "X", kGrey, 1, 10},
      {"row clamped", Esc("[99;70HX"), 25, 70, "X", kGrey, 25, 71},
      {"column clamped", Esc("[5;99HX"), 5, 80, "X", kGrey, 6, 1},
      {"cursor forward", Esc("[3;1Habc") + Esc("[3CX"), 3, 1, "abc   X", kGrey, 3, 8},
      {"cursor forward one", "a" + Esc("[CX"), 1, 1, "a X", kGrey, 1, 4},
      {"cursor up", Esc("[10;5H") + Esc("[AZ"), 9, 5, "Z", kGrey, 9, 6},
      {"cursor up two", Esc("[10;5H") + Esc("[2AZ"), 8, 5, "Z", kGrey, 8, 6},
      {"cursor up stops at row 1", Esc("[AZ"), 1, 1, "Z", kGrey, 1, 2},
      {"bold red is light red", Esc("[31;1mR"), 1, 1, "R", MakeAttr(kLightRed, kBlack), 1, 2},
      {"bold first", Esc("[1;31mR"), 1, 1, "R", MakeAttr(kLightRed, kBlack), 1, 2},
      {"blue background", Esc("[44mB"), 1, 1, "B", MakeAttr(kLightGrey, kBlue), 1, 2},
      {"yellow on magenta", Esc("[1;33;45mY"), 1, 1, "Y", MakeAttr(kYellow, kMagenta), 1, 2},
      {"brown", Esc("[33mY"), 1, 1, "Y", MakeAttr(kBrown, kBlack), 1, 2},
      {"cyan", Esc("[36mC"), 1, 1, "C", MakeAttr(kCyan, kBlack), 1, 2},
      {"bright white", Esc("[37;1mW"), 1, 1, "W", MakeAttr(kWhite, kBlack), 1, 2},
      {"dark grey", Esc("[1;30mD"), 1, 1, "D", MakeAttr(kDarkGrey, kBlack), 1, 2},
      {"bright magenta", Esc("[35;1m\xB0"), 1, 1, "\xB0", MakeAttr(kLightMagenta, kBlack), 1, 2},
      {"blink", Esc("[5;32mG"), 1, 1, "G", MakeAttr(kGreen, kBlack, true), 1, 2},
      {"reset", Esc("[31;1;44;5m") + Esc("[0mN"), 1, 1, "N", kGrey, 1, 2},
      {"empty reset", Esc("[31;1m") + Esc("[mN"), 1, 1, "N", kGrey, 1, 2},
      {"reset inside a list", Esc("[1;44;0;32mN"), 1, 1, "N", MakeAttr(kGreen, kBlack), 1, 2},
      {"colour kept across lines", Esc("[32ma\r\nb"), 2, 1, "b", MakeAttr(kGreen, kBlack), 2, 2},
      {"control code shown as its glyph", "\x04\x01\x7F", 1, 1, "\x04\x01\x7F", kGrey, 1, 4},
      {"byte after a lone ESC shown", Esc("Q"), 1, 1, "Q", kGrey, 1, 2},
      {"unknown sequence swallowed", Esc("[?25lX") + Esc("[=7hY"), 1, 1, "XY", kGrey, 1, 3},
      {"carriage return", "abc\rX", 1, 1, "Xbc", kGrey, 1, 2},
      {"line feed keeps the column", "ab\nc", 2, 3, "c", kGrey, 2, 4},
      {"CR LF", "ab\r\ncd", 2, 1, "cd", kGrey, 2, 3},
      {"backspace", "ab\bX", 1, 1, "aX", kGrey, 1, 3},
      {"backspace stops at column 1", "\b\bX", 1, 1, "X", kGrey, 1, 2},
      {"tab", "a\tb", 1, 9, "b", kGrey, 1, 10},
      {"wrap after column 80", std::string(80, 'x') + "y", 2, 1, "y", kGrey, 2, 2},
      {"column 80 then wrap", Esc("[4;80HAB"), 4, 80, "A", kGrey, 5, 2},
      {"saved cursor", Esc("[3;3H") + Esc("[s") + Esc("[9;9H") + Esc("[uS"), 3, 3, "S", kGrey, 3,
       4},
      {"bell not shown", "a\aX", 1, 1, "aX", kGrey, 1, 3},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No renderer is given, so the table tests the model alone.
    LocalConsole console;
    console.Write(c.input);
    const Screen& screen = console.screen();
    // The expected text sets how many cells are read, so what lies after it in the row is not
    // checked.
    EXPECT_EQ(screen.Text(c.row, c.column, static_cast<int>(c.text.size())), c.text);
    // Cast to int so that a failure prints a number; a uint8_t would be printed as a character.
    EXPECT_EQ(static_cast<int>(screen.At(c.row, c.column).attr), c.attr);
    EXPECT_EQ(screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(screen.cursor_column(), c.cursor_column);
  }
}

TEST(LocalConsoleTest, SequenceSplitAcrossWritesStillActs) {
  LocalConsole console;
  console.Write("\x1B");
  console.Write("[3");
  // The cut falls inside a number: 3 and 1 must join to 31, red, for the bold R to come out light
  // red.
  console.Write("1;1mR");
  // The extra parentheses are needed because the macro would split its arguments at the comma
  // inside the braces.
  EXPECT_EQ(console.screen().At(1, 1), (Cell{'R', MakeAttr(kLightRed, kBlack)}));
}

TEST(LocalConsoleTest, ClearScreenSequenceClearsInTheDriversColourAndHomes) {
  LocalConsole console;
  // The text comes first, so there is something to clear, and the background is set before ESC[2J,
  // so that the blanks must take it.
  console.Write(Esc("[10;10Hsomething") + Esc("[44m") + Esc("[2J"));
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // ASSERT and not EXPECT: the first wrong cell ends the test instead of giving up to 2000
      // messages.
      ASSERT_EQ(screen.At(row, column), (Cell{' ', MakeAttr(kLightGrey, kBlue)}))
          << row << "," << column;
    }
  }
}

TEST(LocalConsoleTest, EraseToEndOfLineBlanksOnlyTheRest) {
  LocalConsole console;
  // Row 2 is filled too, to show that the erasing stops at the end of row 1.
  console.Write(Esc("[2;1Habcdef") + Esc("[1;1Habcdef"));
  console.Write(Esc("[1;3H") + Esc("[44m") + Esc("[K"));
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.Text(1, 1, 3), "ab ");
  // Columns 3 and 80 are the two ends of the erased stretch, and column 2 is the last cell that
  // must keep its colour.
  EXPECT_EQ(screen.At(1, 3).attr, MakeAttr(kLightGrey, kBlue));
  EXPECT_EQ(screen.At(1, 80).attr, MakeAttr(kLightGrey, kBlue));
  EXPECT_EQ(screen.At(1, 2).attr, kGrey);
  EXPECT_EQ(screen.Text(2, 1, 6), "abcdef");
  EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(LocalConsoleTest, LineFeedOnRow25ScrollsTheWholeScreen) {
  LocalConsole console;
  // The CR takes the cursor to column 1 and the LF scrolls: "second" moves up to row 1, "bottom"
  // to row 24, and "top" is lost.
  console.Write(Esc("[1;1Htop") + Esc("[2;1Hsecond") + Esc("[25;1Hbottom\r\n"));
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.Text(1, 1, 6), "second");
  EXPECT_EQ(screen.Text(24, 1, 6), "bottom");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(LocalConsoleTest, WritingTheLastCellScrolls) {
  LocalConsole console;
  console.Write("top");
  // One glyph in the last cell is enough to scroll, with no line feed sent: Z ends up in row 24
  // and "top" is gone.
  console.Write(Esc("[25;80HZ"));
  EXPECT_EQ(console.screen().At(24, 80).character, 'Z');
  EXPECT_EQ(console.screen().Text(1, 1, 3), "   ");
}

TEST(LocalConsoleTest, TextWindowWritesInItsOwnColoursAndShowsEscAsAGlyph) {
  LocalConsole console;
  console.Write(Esc("[31m"));
  console.SetTextColour(kYellow);
  console.SetTextBackground(kBlue);
  // Six cells, as the ESC takes one like any other glyph: ESC, [, 3, 2, m and X.
  console.DirectWrite("\x1B[32mX");
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.Text(1, 1, 6), "\x1B[32mX");
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(screen.At(1, column).attr, MakeAttr(kYellow, kBlue)) << column;
  }
  // The driver's colour is its own and untouched.
  console.Write("r");
  // Column 7, because the driver goes on from the shared cursor, yet in the red it was given
  // before the window wrote.
  EXPECT_EQ(screen.At(1, 7), (Cell{'r', MakeAttr(kRed, kBlack)}));
  EXPECT_EQ(console.text_attr(), MakeAttr(kYellow, kBlue));
}

TEST(LocalConsoleTest, TextWindowLineEndsAndPlacement) {
  LocalConsole console;
  console.GotoXY(5, 3);
  // The line end goes to column 1 of row 4, not back to column 5 where the text began.
  console.DirectWriteLine("one");
  console.DirectWrite("two");
  EXPECT_EQ(console.screen().Text(3, 5, 3), "one");
  EXPECT_EQ(console.screen().Text(4, 1, 3), "two");
  EXPECT_EQ(console.WhereX(), 4);
  EXPECT_EQ(console.WhereY(), 4);
}

TEST(LocalConsoleTest, TextColourFrom16UpBlinks) {
  struct Case {
    uint8_t colour;
    uint8_t attr;
  };
  const Case cases[] = {
      {kWhite, MakeAttr(kWhite, kRed)},
      {16 + kWhite, MakeAttr(kWhite, kRed, true)},
      {16 + kBlue, MakeAttr(kBlue, kRed, true)},
      {128 + kWhite, MakeAttr(kWhite, kRed, true)},  // White + Blink, as DOS programs wrote it
  };
  for (const Case& c : cases) {
    LocalConsole console;
    // Set before the text colour, to show that SetTextColour() keeps the background.
    console.SetTextBackground(kRed);
    console.SetTextColour(c.colour);
    EXPECT_EQ(static_cast<int>(console.text_attr()), c.attr) << static_cast<int>(c.colour);
  }
}

TEST(LocalConsoleTest, ClearScreenUsesTheWindowColours) {
  LocalConsole console;
  console.Write("junk");
  console.SetTextBackground(kCyan);
  console.ClearScreen();
  // The foreground was never set, so it is still the default light grey; only the background
  // changed.
  EXPECT_EQ(console.screen().At(1, 1), (Cell{' ', MakeAttr(kLightGrey, kCyan)}));
  EXPECT_EQ(console.screen().At(25, 80), (Cell{' ', MakeAttr(kLightGrey, kCyan)}));
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
}

TEST(LocalConsoleTest, DeleteLineOnRow25BlanksIt) {
  LocalConsole console;
  console.Write(Esc("[24;1Hrow 24"));
  console.GotoXY(1, 25);
  console.DirectWrite("status line");
  console.GotoXY(1, 25);
  console.SetTextBackground(kBlack);
  // With the cursor on row 25 the scrolled area is that single row, so it is blanked and row 24
  // does not move.
  console.DeleteLine();
  EXPECT_EQ(console.screen().RowText(25), std::string(80, ' '));
  EXPECT_EQ(console.screen().Text(24, 1, 6), "row 24");
}

TEST(LocalConsoleTest, DeleteLineMovesTheRowsBelowUp) {
  LocalConsole console;
  console.Write(Esc("[9;1Hnine") + Esc("[10;1Hten") + Esc("[11;1Heleven") + Esc("[25;1Hlast"));
  console.GotoXY(1, 10);
  // Rows 11 to 25 move up by one: "eleven" lands on row 10 and "last" on row 24, while row 9,
  // above the cursor, stays.
  console.DeleteLine();
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.Text(9, 1, 4), "nine");
  EXPECT_EQ(screen.Text(10, 1, 6), "eleven");
  EXPECT_EQ(screen.Text(24, 1, 4), "last");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
}

TEST(LocalConsoleTest, StatusLineOf79BlanksOnRow25DoesNotScroll) {
  LocalConsole console;
  console.Write("top");
  console.GotoXY(1, 25);
  console.SetTextBackground(kBlue);
  // 79 and not 80: the cursor comes to rest on column 80 with that cell unwritten. One more blank
  // would wrap and scroll "top" off the screen.
  console.DirectWrite(std::string(79, ' '));
  console.GotoXY(2, 25);
  console.DirectWrite("Alt-H Hang up");
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.Text(1, 1, 3), "top");
  EXPECT_EQ(screen.Text(25, 2, 13), "Alt-H Hang up");
  EXPECT_EQ(screen.At(25, 79).attr, MakeAttr(kLightGrey, kBlue));
  // The unwritten last cell keeps the colour of the fresh screen.
  EXPECT_EQ(screen.At(25, 80).attr, kGrey);
}

class CountingRenderer : public ScreenRenderer {
 public:
  void Draw(const Screen& screen) override {
    ++draws;
    // A copy, so a test can look at the screen as it was when drawn, even if the console has
    // changed since.
    last = screen;
  }
  void Beep() override { ++beeps; }
  int draws = 0;
  int beeps = 0;
  Screen last;
};

TEST(LocalConsoleTest, RendererDrawsOncePerPresentWhenSomethingChanged) {
  CountingRenderer renderer;
  // No clock is passed, so writing only marks the screen as changed and nothing is drawn before
  // Present().
  LocalConsole console(&renderer);
  console.Write("hello");
  console.Write(" world");
  EXPECT_EQ(renderer.draws, 0);
  console.Present();
  // Finds nothing changed since the first call and must not draw again.
  console.Present();
  EXPECT_EQ(renderer.draws, 1);
  EXPECT_EQ(renderer.last.Text(1, 1, 11), "hello world");
  console.Write("\a");
  // The bell reaches the renderer at once, with no Present() needed.
  EXPECT_EQ(renderer.beeps, 1);
  EXPECT_EQ(console.beeps(), 1);
}

TEST(LocalConsoleTest, LongOutputIsDrawnEvery16Ms) {
  CountingRenderer renderer;
  int64_t now = 0;
  // The clock reads `now` by reference, so the loop moves time on by 2 ms before each write.
  LocalConsole console(&renderer, [&now] { return now; });
  for (int i = 0; i < 100; ++i) {
    now += 2;
    console.Write("x");
  }
  // 200 ms of output: a draw every 16 ms or so, not one per write.
  EXPECT_GE(renderer.draws, 10);
  // Draws fall at 16, 32 and so on up to 192 ms, 12 in all; the bounds leave a little room around
  // that.
  EXPECT_LE(renderer.draws, 13);
}

}  // namespace
}  // namespace kav
