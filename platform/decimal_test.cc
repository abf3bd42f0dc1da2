// Each decimal rule on the entries where the rules part: signs, blanks,
// letters, the empty text and numbers past their width.
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kav {
namespace {

// Each row runs one text through six parsers, so a change to one rule shows up against its
// neighbours. " 42 " parts the rules that trim from those that do not, and "+7" those that take a
// plus sign.
TEST(DecimalTest, EachRuleReadsTheEntriesWhereTheRulesPart) {
  // Rows are filled by position, so a new field has to go into every row at the same place.
  struct Case {
    std::string text;
    std::optional<int32_t> number;  // ParseNumber
    int64_t digits;                 // DigitsValue
    int64_t signed_digits;          // SignedDigitsValue
    // 2147483648 is 0x80000000, whose low 16 bits are 0. Twenty nines are 10^20 - 1, and 10^20 is
    // a multiple of 65536, which leaves 65535.
    uint16_t low16;                 // DigitsLow16
    // Signs and letters are skipped, hence 7 for "-7" and 12 for "1a2".
    int64_t count;                  // CountOfDigits
    int64_t decimal;                // DecimalOrZero
  } cases[] = {
      {"42", 42, 42, 42, 42, 42, 42},
      {" 42 ", 42, 0, 0, 42, 42, 42},
      {"", std::nullopt, 0, 0, 0, 0, 0},
      {"-7", -7, 0, -7, 0, 7, -7},
      {"+7", 7, 0, 0, 0, 7, 7},
      {"-", std::nullopt, 0, 0, 0, 0, 0},
      {"1a2", std::nullopt, 0, 0, 0, 12, 0},
      {"70000", 70000, 70000, 70000, 4464, 70000, 70000},
      {"2147483648", std::nullopt, 2147483648LL, 2147483648LL, 0, 2147483648LL, 2147483648LL},
      {"-2147483648", INT32_MIN, 0, -2147483648LL, 0, 2147483648LL, -2147483648LL},
      // DigitsLow16 counts in 32 bits (its field takes five digits).
      {"1234567890123456789", std::nullopt, 0, 0, 33045, 1234567890123456789LL,
       1234567890123456789LL},
      {"99999999999999999999", std::nullopt, 0, 0, 65535, INT64_MAX, INT64_MAX},
      {"-99999999999999999999", std::nullopt, 0, 0, 0, INT64_MAX, 0},
  };
  for (const Case& c : cases) {
    // The quotes keep blanks and the empty text visible in a failure message.
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(ParseNumber(c.text), c.number);
    EXPECT_EQ(DigitsValue(c.text), c.digits);
    EXPECT_EQ(SignedDigitsValue(c.text), c.signed_digits);
    EXPECT_EQ(DigitsLow16(c.text), c.low16);
    EXPECT_EQ(CountOfDigits(c.text), c.count);
    EXPECT_EQ(DecimalOrZero(c.text), c.decimal);
  }
}

// Both ends of the range belong to it. "-1" parses and is then refused as too low, while "x" is 0
// because it does not parse.
TEST(DecimalTest, NumberWithinOrZeroKeepsOnlyValuesInItsRange) {
  EXPECT_EQ(NumberWithinOrZero("32767", 0, 32767), 32767);
  EXPECT_EQ(NumberWithinOrZero("32768", 0, 32767), 0);
  EXPECT_EQ(NumberWithinOrZero("-1", 0, 32767), 0);
  EXPECT_EQ(NumberWithinOrZero(" 12 ", 0, 32767), 12);
  EXPECT_EQ(NumberWithinOrZero("x", 0, 32767), 0);
}

}  // namespace
}  // namespace kav
