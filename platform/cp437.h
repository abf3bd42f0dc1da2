// Code page 437, the character set of every text the system shows and
// stores, and its Unicode form for the host terminal and host file names.
#pragma once

#include <array>
#include <cstddef>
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

// What a modern terminal shows for bytes that are not UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points a byte completes: none while a character is still coming,
// one as a rule, two when a character cut short is followed by a byte that
// stands for itself (the cut one's replacement character, then that byte).
struct Utf8Step {
  std::array<char32_t, 2> code_points{};
  size_t count = 0;
  const char32_t* begin() const { return code_points.data(); }
  const char32_t* end() const { return code_points.data() + count; }
};

// UTF-8 taken one byte at a time, as it arrives over a line: a character
// whose bytes come in separate reads is decoded once, when its last byte is
// there. Every byte that cannot belong to a character (a stray continuation,
// an overlong form, a surrogate, a value past U+10FFFF, a lead cut short)
// gives one replacement character, and the next byte is looked at afresh.
class Utf8Decoder {
 public:
  Utf8Step Feed(unsigned char byte);
  // A character has begun and not yet ended.
  bool pending() const { return needed_ != 0; }
  // Forgets a begun character without a replacement for it.
  void Reset() { needed_ = 0; }

 private:
  // Begins a character (or takes a byte standing alone) into `step`.
  void Begin(unsigned char byte, Utf8Step& step);

  size_t needed_ = 0;  // continuation bytes still to come
  char32_t value_ = 0;
  // The range the next continuation byte must lie in: narrower than 80-BF
  // right after some leads, which keeps out overlong forms, surrogates and
  // values past U+10FFFF.
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

}  // namespace kav
