// The vector loops against the plain answer, at every length and alignment
// the loops split differently (their 16- and 32-byte steps and the tails).
#include "viewers/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace kav {
namespace {

TEST(ByteScanTest, CountsTheByteAtEveryLengthAndAlignment) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 engine(11);
  std::string bytes(9000, '\0');
  for (char& c : bytes) c = "ab\n\r\x1A\xFF"[engine() % 6];
  for (size_t start : {0u, 1u, 7u, 31u}) {
    for (size_t length = 0; length < 300; ++length) {
      const char* data = bytes.data() + start;
      const size_t plain = static_cast<size_t>(std::count(data, data + length, '\n'));
      ASSERT_EQ(CountByte(data, length, '\n'), plain) << start << "+" << length;
    }
  }
  // Past the 255 rounds a byte counter holds before it is summed.
  const std::string all(70000, '\n');
  // With AVX2 this is 2187 steps of 32 bytes: eight full batches of 255, one of 147, and 16 bytes
  // for the SSE2 loop.
  EXPECT_EQ(CountByte(all.data(), all.size(), '\n'), 70000u);
  // 0xFF is negative as a signed char and is also what a vector compare writes for a match.
  EXPECT_EQ(CountByte(bytes.data(), bytes.size(), '\xFF'),
            static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\xFF')));
}

// '@' and '[' stand right beside the capital letters, where a wrong range check would show. The
// NUL case needs a string built with a length, as a literal would come out empty.
TEST(ByteScanTest, LettersMatchInEitherCaseOtherBytesOnlyThemselves) {
  struct Case {
    char pattern;
    std::string matches;
  } cases[] = {
      {'A', "Aa"},
      {'z', "Zz"},
      {' ', " "},
      {'@', "@"},
      {'[', "["},
      {'\x84', "\x84"},
      {'\0', std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    const BytePattern pattern = CaseFolded(c.pattern);
    for (int b = 0; b < 256; ++b) {
      const bool expected = c.matches.find(static_cast<char>(b)) != std::string::npos;
      EXPECT_EQ(pattern.Matches(static_cast<uint8_t>(b)), expected)
          << "pattern " << int(static_cast<uint8_t>(c.pattern)) << " byte " << b;
    }
  }
}

TEST(ByteScanTest, FindsThePairAsThePlainLoopDoes) {
  std::mt19937 engine(5);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = "xXyY \n"[engine() % 6];
  // The distances lie on both sides of the 16- and 32-byte steps. At 0 both patterns look at one
  // byte, which cannot be x and y together, so the answer is `length`.
  for (size_t distance : {0u, 1u, 5u, 15u, 16u, 31u, 32u, 33u, 64u}) {
    for (size_t length = 0; length < 200; length += 3) {
      for (size_t start : {0u, 3u}) {
        const char* data = bytes.data() + start;
        const BytePattern first = CaseFolded('x');
        const BytePattern second = CaseFolded('Y');
        size_t plain = length;
        for (size_t p = 0; p + distance < length; ++p) {
          if ((data[p] | 0x20) == 'x' && (data[p + distance] | 0x20) == 'y') {
            plain = p;
            break;
          }
        }
        ASSERT_EQ(FindBytePair(data, length, first, second, distance), plain)
            << distance << " " << length << " " << start;
      }
    }
  }
}

TEST(ByteScanTest, PairNeverReadsPastTheEnd) {
  // The second byte would stand one past the end: not a match.
  const std::string text = "....x";
  // The x stands at 4 and 4 + 1 is not below 5, so the size comes back.
  EXPECT_EQ(FindBytePair(text.data(), text.size(), CaseFolded('x'), CaseFolded('x'), 1), 5u);
  const std::string long_text = std::string(100, '.') + "x";
  // Of 101 bytes only p = 0 leaves room for distance 100. No vector step fits, so the plain loop
  // finds it.
  EXPECT_EQ(FindBytePair(long_text.data(), long_text.size(), CaseFolded('.'), CaseFolded('x'), 100),
            0u);
  // A distance equal to the size leaves no position to try.
  EXPECT_EQ(FindBytePair(long_text.data(), long_text.size(), CaseFolded('.'), CaseFolded('x'), 101),
            101u);
}

}  // namespace
}  // namespace kav
