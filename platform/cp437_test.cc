/*
 * Checks the code page conversion in both directions, then the decoder that takes UTF-8 one byte
 * at a time. The round-trip and uniqueness tests cover the table as a whole, while the fixed pairs
 * pin single bytes to their characters. Bad input has two outcomes here: the string conversion
 * drops it, whereas the decoder puts U+FFFD in its place.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kav {
namespace {

TEST(Cp437Test, EveryByteButZeroSurvivesTheTripThroughUtf8) {
  // Starts at 1 because byte 0 becomes a blank, which comes back as 0x20 and so cannot survive the
  // trip.
  for (int byte = 1; byte < 256; ++byte) {
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "byte " << byte;
    EXPECT_EQ(CodePointToCp437(Cp437ToCodePoint(static_cast<unsigned char>(byte))), byte)
        << "byte " << byte;
  }
}

TEST(Cp437Test, ByteZeroShowsAsABlank) {
  EXPECT_EQ(Cp437ToCodePoint(0), U' ');
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
}

TEST(Cp437Test, NoTwoBytesShareAGlyph) {
  // Byte 0 stays out here too, since it shares U+0020 with byte 32.
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      ASSERT_NE(Cp437ToCodePoint(static_cast<unsigned char>(a)),
                Cp437ToCodePoint(static_cast<unsigned char>(b)))
          << a << " and " << b;
    }
  }
}

TEST(Cp437Test, ScreenCharactersMapToTheirBytes) {
  struct Case {
    const char* utf8;
    unsigned char byte;
  };
  const Case cases[] = {
      {"┌", 0xDA}, {"─", 0xC4},      {"┐", 0xBF}, {"│", 0xB3}, {"└", 0xC0}, {"┘", 0xD9},
      {"█", 0xDB}, {"▀", 0xDF},      {"░", 0xB0}, {"■", 0xFE}, {"·", 0xFA}, {"╔", 0xC9},
      {"═", 0xCD}, {"╝", 0xBC},      {"▒", 0xB1}, {"▓", 0xB2}, {"ü", 0x81}, {"é", 0x82},
      {"ß", 0xE1}, {"\u00A0", 0xFF}, {"☺", 0x01}, {"♦", 0x04}, {"►", 0x10}, {"▼", 0x1F},
      {"⌂", 0x7F}, {"∙", 0xF9},      {"√", 0xFB},
  };
  // Each direction is compared with a fixed value, as a table with two entries swapped would still
  // pass the round-trip test.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Hi \xB0\xB1\xB2"), "╔═╗ Hi ░▒▓");
}

TEST(Cp437Test, AsciiAndControlCodesPassAsThemselves) {
  std::string all_ascii;
  // Byte 0 is included: towards CP437 it stays 0, and only the way back turns it into a blank.
  for (int byte = 0; byte < 128; ++byte) all_ascii += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToCp437(all_ascii), all_ascii);
  EXPECT_EQ(Utf8ToCp437("\r\b\x1B"), "\r\b\x1B");
}

TEST(Cp437Test, Utf8ThatCannotBeShownIsDropped) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  // Literals are split after an escape where a hex digit follows, because "\xACb" would be read as
  // one longer escape. The overlong C0 AF would carry the bits of 0x2F, a slash, if it were
  // accepted.
  const Case cases[] = {
      {"a\xE2\x82\xAC"
       "b",
       "ab"},  // the euro sign has no CP437 form
      {"a\xF0\x9F\x98\x80"
       "b",
       "ab"},  // an emoji
      {"a\x80"
       "b",
       "ab"},          // a stray continuation byte
      {"a\xC3", "a"},  // cut short at the end
      {"a\xC3"
       "b",
       "ab"},  // cut short by a plain character
      {"\xE2\x94"
       "x\xE2\x94\x8C",
       "x\xDA"},                 // a broken box corner, then a whole one
      {"\xC0\xAF", ""},          // an overlong slash
      {"\xE0\x80\xAF", ""},      // another overlong slash
      {"\xED\xA0\x80", ""},      // a surrogate
      {"\xF4\x90\x80\x80", ""},  // past U+10FFFF
      {"\xFF\xFE", ""},          // never valid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << testing::PrintToString(c.utf8);
  }
}

TEST(Cp437Test, AppendUtf8WritesEveryLength) {
  std::string out;
  AppendUtf8(out, U'A');
  AppendUtf8(out, U'\u00E9');
  AppendUtf8(out, U'\u2588');
  AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80");
}

// The code points each byte of `bytes` completes, fed one byte at a time
// (one byte a read, the worst a line can do), as "U+XXXX" words.
std::string FedByteByByte(const std::string& bytes) {
  // One decoder serves the whole string, so a character begun by one byte is still pending when
  // the next arrives.
  Utf8Decoder decoder;
  std::string out;
  char word[16];
  for (unsigned char byte : bytes) {
    // One byte can yield two code points: after E2 96, the letter "a" gives U+FFFD for the broken
    // character and then U+0061.
    for (char32_t code_point : decoder.Feed(byte)) {
      std::snprintf(word, sizeof word, "%sU+%04X", out.empty() ? "" : " ",
                    static_cast<unsigned>(code_point));
      out += word;
    }
  }
  return out;
}

// A well-begun character that is cut short gives a single U+FFFD, so E2 96 "a" has one. Bytes that
// cannot belong together get one each: A0 may not follow ED, so ED A0 80 gives three.
TEST(Utf8DecoderTest, CharactersSplitOverReadsComeOutOnceWhenWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string code_points;
  } cases[] = {
      {"ascii and controls", "a\r\x1B", "U+0061 U+000D U+001B"},
      {"two bytes", "\xC3\xA9", "U+00E9"},
      {"three bytes", "\xE2\x96\x91", "U+2591"},
      {"four bytes", "\xF0\x9F\x98\x80", "U+1F600"},
      {"stray continuation",
       "\x80"
       "a",
       "U+FFFD U+0061"},
      {"cut short by a letter",
       "\xE2\x96"
       "a",
       "U+FFFD U+0061"},
      {"cut short by a new lead", "\xE2\xC3\xA9", "U+FFFD U+00E9"},
      {"overlong two-byte lead", "\xC0\xAF", "U+FFFD U+FFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", "U+FFFD U+FFFD U+FFFD"},
      {"surrogate", "\xED\xA0\x80", "U+FFFD U+FFFD U+FFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "U+FFFD U+FFFD U+FFFD U+FFFD"},
      {"never valid", "\xFF\xFE", "U+FFFD U+FFFD"},
      {"highest and lowest of each length", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       "U+0080 U+FFFF U+10FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FedByteByByte(c.bytes), c.code_points) << c.name;
}

TEST(Utf8DecoderTest, ResetForgetsABegunCharacter) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.Feed(0xE2).count, 0u);
  EXPECT_TRUE(decoder.pending());
  decoder.Reset();
  EXPECT_FALSE(decoder.pending());
  // Had E2 still been pending, this step would hold U+FFFD before the "x" and count 2.
  const Utf8Step step = decoder.Feed('x');
  ASSERT_EQ(step.count, 1u);
  EXPECT_EQ(step.code_points[0], U'x');
}

}  // namespace
}  // namespace kav
