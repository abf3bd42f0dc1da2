/*
 * Joins colours and text into one string, repeating the bracket colour so the closing bracket does
 * not keep the key's.
 */
#include "terminal/key_label.h"

namespace kav {

std::string KeyInBrackets(std::string_view key, std::string_view bracket_colour,
                          std::string_view key_colour) {
  std::string text(bracket_colour);
  text += '[';
  text += key_colour;
  text += key;
  text += bracket_colour;
  text += ']';
  return text;
}

}  // namespace kav
