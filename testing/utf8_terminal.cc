/*
 * Feeds each byte to a decoder that outlives the call, so a character may arrive in pieces, and
 * substitutes and counts code points without a CP437 form.
 */
#include "testing/utf8_terminal.h"

namespace kav::testing {

std::string Utf8Terminal::Decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char byte : bytes) {
    for (char32_t code_point : decoder_.Feed(byte)) {
      const std::optional<unsigned char> cp437 = CodePointToCp437(code_point);
      if (cp437) {
        out += static_cast<char>(*cp437);
      } else {
        out += kUnshown;
        ++unshown_;
      }
    }
  }
  return out;
}

}  // namespace kav::testing
