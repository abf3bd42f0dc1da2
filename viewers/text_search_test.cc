// Case-insensitive search as both viewers compare: ASCII letters in either
// case, every other byte only itself.
#include "viewers/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text.h"

namespace kav {
namespace {

// Each row is a needle, a text and the index of the first match; in the first row 18 bytes stand
// before "Lost".
TEST(TextSearchTest, FirstPlaceIgnoringCase) {
  struct Case {
    std::string needle;
    std::string text;
    size_t at;
  } cases[] = {
      {"lost carrier", "! 04 Oct 10:09:00 Lost carrier", 18},
      {"LOST CARRIER", "lost carrierLOST CARRIER", 0},
      {"upload", "# Upload UPLOAD", 2},
      {"x", "X", 0},
      {"x", "", TextFinder::npos},
      {"abc", "ab", TextFinder::npos},
      {"abc", "abxabc", 3},
      {"a.c", "abc a.c", 4},
      {"\x84", "\x8E\x84", 1},  // CP437 letters keep their case
      {"\x84", "\x8E", TextFinder::npos},
      {"[1]", "{1} [1]", 4},  // "[" and "{" differ only in bit 0x20
      {"@", "`@", 1},
      {std::string("a\0b", 3), std::string("xa\0b", 4), 1},
      {"", "anything", TextFinder::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFinder(c.needle).FindIn(c.text), c.at) << c.needle << " in " << c.text;
  }
}

TEST(TextSearchTest, AgreesWithUpperCasedFindOnRandomText) {
  // A fixed seed gives the same texts on every run, so the round printed on failure can be
  // repeated.
  std::mt19937 engine(3);
  const std::string alphabet = "aAbB \n\r[{\x1B\0";
  for (int round = 0; round < 2000; ++round) {
    std::string text(engine() % 300, ' ');
    for (char& c : text) c = alphabet[engine() % alphabet.size()];
    std::string needle(1 + engine() % 4, ' ');
    // Only the first five characters, the letters and the space, so that short needles turn up
    // often in the texts.
    for (char& c : needle) c = alphabet[engine() % 5];
    // The plain way to the same answer: both sides are upper-cased and searched with find.
    const size_t plain = UpperString(text).find(UpperString(needle));
    ASSERT_EQ(TextFinder(needle).FindIn(text), plain) << round;
  }
}

TEST(TextSearchTest, NeedlesNoLineCanHold) {
  EXPECT_TRUE(TextFinder("").FindsNoLine());
  EXPECT_TRUE(TextFinder("a\nb").FindsNoLine());
  EXPECT_TRUE(TextFinder("\x1A").FindsNoLine());
  // A carriage return can stand in the middle of a line, so such a needle is still looked for and
  // only flagged.
  EXPECT_FALSE(TextFinder("a\rb").FindsNoLine());
  EXPECT_TRUE(TextFinder("a\rb").HasCarriageReturn());
  EXPECT_FALSE(TextFinder("dos shell").FindsNoLine());
}

}  // namespace
}  // namespace kav
