// A key as the screens label it: "[", the key, "]", the brackets in the
// screen's colour and the key in its own (bright white on every screen but
// the main menu). The name after it is the screen's, in its own colour.
#pragma once

#include <string>
#include <string_view>

#include "terminal/ansi.h"

namespace kav {

// `bracket_colour` "[" `key_colour` key `bracket_colour` "]".
std::string KeyInBrackets(std::string_view key, std::string_view bracket_colour,
                          std::string_view key_colour = ansi::kBrightWhite);
inline std::string KeyInBrackets(char key, std::string_view bracket_colour,
                                 std::string_view key_colour = ansi::kBrightWhite) {
  return KeyInBrackets(std::string_view(&key, 1), bracket_colour, key_colour);
}

}  // namespace kav
