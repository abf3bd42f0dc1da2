/*
 * Converts CP437 bytes to UTF-8 and back, a zero byte travelling as the visible sign U+2400. The
 * way back is all or nothing: one character it cannot take gives nullopt.
 */
#include "platform/visible_text.h"

#include "platform/cp437.h"

namespace kav {

std::string VisibleText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char byte : cp437) {
    AppendUtf8(out, byte == 0 ? U'\u2400' : Cp437ToCodePoint(byte));
  }
  return out;
}

}  // namespace kav

namespace kav {

std::optional<std::string> TextFromVisible(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  for (unsigned char byte : utf8) {
    for (char32_t code_point : decoder.Feed(byte)) {
      // The decoder's replacement character is refused too, so malformed input is not taken for
      // text.
      if (code_point < 0x20 || code_point == 0x7F || code_point == kReplacementCharacter) {
        return std::nullopt;
      }
      if (code_point == U'\u2400') {
        out += '\0';
        continue;
      }
      const std::optional<unsigned char> cp437 = CodePointToCp437(code_point);
      if (!cp437) return std::nullopt;
      out += static_cast<char>(*cp437);
    }
  }
  // The input stopped in the middle of a UTF-8 sequence.
  if (decoder.pending()) return std::nullopt;
  return out;
}

}  // namespace kav
