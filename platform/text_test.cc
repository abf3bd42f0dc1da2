/*
 * Checks the text helpers and ParseNumber() against fixed examples, chiefly at their edges:
 * midnight, empty and all-blank texts, bytes outside ASCII, and the limits of a 32-bit number.
 */
#include "platform/decimal.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(TextTest, ClockTexts) {
  EXPECT_EQ(TimeString(WallTime{1994, 2, 1, 8, 9}), "08:09");
  EXPECT_EQ(TimeString(WallTime{1994, 2, 1, 0, 0}), "00:00");
  EXPECT_EQ(TimeString(WallTime{1994, 2, 1, 23, 59}), "23:59");
  EXPECT_EQ(DateString(WallTime{1994, 2, 1}), "02-01-1994");
  EXPECT_EQ(DateString(WallTime{2026, 12, 22}), "12-22-2026");
}

TEST(TextTest, CaseChangesTouchOnlyAsciiLetters) {
  // In CP437 \x84 is a small a with two dots and does have a capital, yet it must stay as it is
  // while the z beside it changes.
  EXPECT_EQ(UpperString("john smith \x84z"), "JOHN SMITH \x84Z");
  EXPECT_EQ(LowerChar('Q'), 'q');
  EXPECT_EQ(LowerChar('\x8E'), '\x8E');
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"JOHN SMITH", "John Smith"},
               {"john smith", "John Smith"},
               {"O'NEIL", "O'neil"},
               {"MC DONALD", "Mc Donald"},
               {"MARY-ANN", "Mary-ann"},
               {"", ""},
               {"x", "X"},
               {"  two  blanks", "  Two  Blanks"}};
  for (const Case& c : cases) EXPECT_EQ(ProperName(c.in), c.out) << c.in;
}

TEST(TextTest, TrimmingRemovesBlanksButNotTabs) {
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
}

TEST(TextTest, NumbersAreWholeTrimmedSignedDecimals) {
  EXPECT_EQ(ParseNumber(" 42 "), 42);
  EXPECT_EQ(ParseNumber("-7"), -7);
  EXPECT_EQ(ParseNumber("+7"), 7);
  EXPECT_EQ(ParseNumber("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
  // apply to it only afterwards.
  EXPECT_EQ(ParseNumber("-2147483648"), -2147483647 - 1);
  for (const char* bad : {"", "  ", "4 2", "12a", "-", "0x10", "99999999999"}) {
    EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace kav
