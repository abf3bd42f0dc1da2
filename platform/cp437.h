// Code page 437, the character set of every text the system shows and
// stores, and its Unicode form for the host terminal and host file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The Unicode code point the PC showed for a CP437 byte. Control codes 1-31
// and 127 show their glyphs (a diamond for 4, and so on); 0 is a blank.
char32_t Cp437ToCodePoint(unsigned char byte);

// The CP437 byte for a code point, if the code page has one.
std::optional<unsigned char> CodePointToCp437(char32_t code_point);

// CP437 text to UTF-8 (every byte has a form).
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text to CP437; characters without a CP437 form are dropped, and so
// are bytes that are not valid UTF-8. ASCII maps to itself.
std::string Utf8ToCp437(std::string_view utf8);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace kav
