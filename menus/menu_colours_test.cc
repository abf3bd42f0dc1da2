/*
 * Compares the exact bytes sent for colours, with "~" written for the escape character in the
 * expected texts. The first test goes through all 128 valid pairs of foreground and background and
 * then tries numbers out of range; the second takes attributes on both sides of the limits 16 and
 * 128.
 */
#include "menus/menu_colours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

std::string Esc(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '~' ? '\x1B' : c;
  return out;
}

TEST(MenuColoursTest, LineColourOfEachNumber) {
  const char* foregrounds[16] = {"~[30m",   "~[34m",   "~[32m",   "~[36m",   "~[31m",   "~[35m",
                                 "~[33m",   "~[37m",   "~[30;1m", "~[34;1m", "~[32;1m", "~[36;1m",
                                 "~[31;1m", "~[35;1m", "~[33;1m", "~[37;1m"};
  const char* backgrounds[8] = {"~[40m", "~[44m", "~[42m", "~[46m",
                                "~[41m", "~[45m", "~[43m", "~[47m"};
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      EXPECT_EQ(LineColour(foreground, background),
                Esc(std::string("~[0m") + foregrounds[foreground] + backgrounds[background]));
    }
  }
  EXPECT_EQ(LineColour(15, 0), Esc("~[0m~[37;1m~[40m"));
  // 20 and 9 are both out of range, so only the reset is left; the next two cases lose one part
  // each.
  EXPECT_EQ(LineColour(20, 9), Esc("~[0m"));
  EXPECT_EQ(LineColour(3, 8), Esc("~[0m~[36m"));
  EXPECT_EQ(LineColour(16, 1), Esc("~[0m~[44m"));
}

TEST(MenuColoursTest, AttributeColour) {
  // The attribute splits by 16: 30 is background 1 with foreground 14, and 127 is 7 with 15.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "~[0m~[30m~[40m"},
      {1, "~[0m~[34m"},
      {14, "~[0m~[33;1m"},
      {15, "~[0m~[37;1m"},
      {16, "~[0m~[30m~[44m"},
      {30, "~[0m~[33;1m~[44m"},
      {127, "~[0m~[37;1m~[47m"},
      {128, ""},
      {255, ""},
  };
  for (const auto& [attribute, text] : cases)
    EXPECT_EQ(AttributeColour(attribute), Esc(text)) << attribute;
}

}  // namespace
}  // namespace kav
