#include "testing/utf8_terminal.h"

namespace kav::testing {
namespace {

constexpr std::string_view kClear = "\x1B[2J";
constexpr std::string_view kClearKeepingCursor = "\x1B[s\x1B[2J\x1B[u";

}  // namespace

std::string Utf8Terminal::Decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char byte : bytes) {
    for (char32_t code_point : decoder_.Feed(byte)) {
      const std::optional<unsigned char> cp437 = CodePointToCp437(code_point);
      if (cp437) {
        Put(out, *cp437);
      } else {
        Put(out, static_cast<unsigned char>(kUnshown));
        ++unshown_;
      }
    }
  }
  return out;
}

void Utf8Terminal::Put(std::string& out, unsigned char byte) {
  clear_begun_ += static_cast<char>(byte);
  if (clear_begun_ == kClear) {
    out += kClearKeepingCursor;
    clear_begun_.clear();
    return;
  }
  if (kClear.starts_with(clear_begun_)) return;
  // Not a clear after all: what was held back goes as it came, and its last
  // byte may begin one.
  const char last = clear_begun_.back();
  clear_begun_.pop_back();
  out += clear_begun_;
  clear_begun_.clear();
  if (last == kClear[0]) {
    clear_begun_ = last;
  } else {
    out += last;
  }
}

}  // namespace kav::testing
