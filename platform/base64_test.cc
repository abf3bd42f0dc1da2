/*
 * Checks the encoder and decoder against fixed pairs, against each other on binary data, and the
 * decoder alone on malformed texts.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

TEST(Base64Test, TheStandardVectorsGoBothWays) {
  // The explicit length 3 keeps the leading zero byte, which would otherwise end the string; its
  // text also covers '/' and '+'.
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    EXPECT_EQ(DecodeBase64(text), bytes) << text;
  }
}

TEST(Base64Test, EveryByteValueSurvivesTheRoundTrip) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  // Lengths 256 down to 252 leave remainders of 1, 0 and 2 bytes, so each padding form is met.
  for (size_t length = 0; length <= 4; ++length) {
    const std::string bytes = every.substr(0, every.size() - length);
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
}

TEST(Base64Test, TextsThatAreNotBase64AreRefused) {
  // "Zm9=" has good length and padding but leaves 0x40 in the unused low byte; "Zg==Zg==" pads
  // before the last group.
  for (const char* text :
       {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zh==", "Zm9=", "=Zm9", "Zg==Zg==", "Zm 9v"}) {
    EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace kav
