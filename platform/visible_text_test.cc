/*
 * Checks the byte-to-glyph conversion in both directions. Hand-picked samples fix the exact UTF-8
 * for plain text, escape sequences and line drawing. A string of the 256 byte values then goes
 * through VisibleText, once to look for surviving control codes and once to come back unchanged
 * through TextFromVisible.
 */
#include "platform/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

TEST(VisibleTextTest, ControlCodesBecomeTheirGlyphs) {
  struct Case {
    std::string cp437;
    std::string shown;
  } cases[] = {
      {"Runtime error 2 at open KAV-EDIT.CFG", "Runtime error 2 at open KAV-EDIT.CFG"},
      {"C:\\RA\\\x1B]0;PWNED\x07\\CONFIG.RA", "C:\\RA\\\u2190]0;PWNED\u2022\\CONFIG.RA"},
      {"\x1B[6n", "\u2190[6n"},
      {"a\r\nb\tc\bd", "a\u266A\u25D9b\u25CBc\u25D8d"},
      {std::string("x\0y", 3), "x\u2400y"},
      {"\x7F\x9B\x9D", "\u2302\u00A2\u00A5"},  // DEL; the C1 codes are CP437 letters
      {"\xC4\xC4 \xFE\xFA", "\u2500\u2500 \u25A0\u00B7"},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleText(c.cp437), c.shown) << c.shown;
}

TEST(VisibleTextTest, NoByteOfAnyResultIsAControlCode) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string shown = VisibleText(every);
  for (unsigned char byte : shown) {
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << static_cast<int>(byte);
  }
  // Nor a C1 control in its UTF-8 form (U+0080-U+009F is C2 80-C2 9F).
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (static_cast<unsigned char>(shown[i]) == 0xC2) {
      EXPECT_GE(static_cast<unsigned char>(shown[i + 1]), 0xA0) << i;
    }
  }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST(TextFromVisibleTest, EveryByteComesBackFromItsVisibleForm) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  // Equality here also proves that no two bytes share a glyph: were code 0 shown as a plain space,
  // it would come back as 32.
  EXPECT_EQ(TextFromVisible(VisibleText(every)), every);
}

TEST(TextFromVisibleTest, TextsWithoutACp437FormAreRefused) {
  // In order: three raw control codes, a euro sign that CP437 lacks, a lead byte without its
  // continuation, and a continuation byte without a lead.
  const char* refused[] = {"tab\there",         "esc\x1B[2J", "del\x7F",
                           "\xE2\x82\xAC euro", "cut \xC3",   "stray \x80"};
  for (const char* text : refused) EXPECT_EQ(TextFromVisible(text), std::nullopt) << text;
  EXPECT_EQ(TextFromVisible("Jos\xC3\xA9 \xE2\x96\x91"), std::string("Jos\x82 \xB0"));
}

}  // namespace
}  // namespace kav
