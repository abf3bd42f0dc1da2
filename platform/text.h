// Small text and clock helpers every program of the system uses. Texts are
// CP437 bytes; only the ASCII letters change case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kav {

// HH:MM, hours 00-23.
std::string TimeString(const WallTime& now);
// MM-DD-YYYY.
std::string DateString(const WallTime& now);

std::string UpperString(std::string_view text);
char LowerChar(char c);
// First letter and every letter after a blank upper-cased, the rest lowered:
// "JOHN SMITH" and "john smith" give "John Smith", "O'NEIL" gives "O'neil".
std::string ProperName(std::string_view text);

// Blanks are code 32 only; tabs stay.
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string Trim(std::string_view text);

// `text` `count` times over (nothing for a count below one).
std::string Repeat(std::string_view text, int count);

// At most `width` characters of the text.
inline std::string Cut(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}

}  // namespace kav
