/*
 * Maps a CP437 text to code points byte by byte and appends them as UTF-8, in order.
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
