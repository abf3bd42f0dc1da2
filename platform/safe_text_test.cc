/*
 * Checks SafeText by chosen examples and then over all 256 byte values, so that a code no example
 * names is covered too.
 */
#include "platform/safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

TEST(SafeTextTest, ControlCodesBecomeOneStandInEach) {
  struct Case {
    std::string value;
    std::string shown;
  } cases[] = {
      {"John Smith", "John Smith"},
      {"\x1B]52;c;cm0gLXJmIH4=\x07", "?]52;c;cm0gLXJmIH4=?"},  // a clipboard write
      {"Town\x1B[6n", "Town?[6n"},                             // a cursor-place query
      {"a\r\nb\bc\td", "a??b?c?d"},
      {std::string("x\0y", 3), "x?y"},
      {"\x7F", "?"},
      {"M\x81ller \x9B\xC4\xFF", "M\x81ller \x9B\xC4\xFF"},  // CP437 letters and signs stay
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeText(c.value), c.shown) << c.shown;
    EXPECT_EQ(SafeText(c.value).size(), c.value.size()) << "cell for cell";
  }
}

TEST(SafeTextTest, NoControlCodeIsLeft) {
  std::string every;
  // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  for (unsigned char byte : SafeText(every)) EXPECT_FALSE(IsControlCode(byte)) << int{byte};
}

}  // namespace
}  // namespace kav
