// The viewers' vector byte loops and the case-ignoring search against the
// plain loops they stand for, on any bytes at any alignment: the count of a
// byte, the first pair of bytes at a distance, and the first place of a
// search text (ASCII letters in either case).
#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewers/byte_scan.h"
#include "viewers/text_search.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

size_t PlainFind(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  for (size_t p = 0; p + needle.size() <= text.size(); ++p) {
    bool same = true;
    for (size_t k = 0; k < needle.size() && same; ++k)
      same = Upper(text[p + k]) == Upper(needle[k]);
    if (same) return p;
  }
  return std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < 4) return 0;
  const char byte = static_cast<char>(data[0]);
  const size_t skew = data[1] % 32;  // where the bytes start within an aligned buffer
  const size_t needle_size = 1 + data[2] % 12;
  const size_t distance = data[3] % 40;
  const std::string_view rest = fuzz::Bytes(data + 4, size - 4);
  std::string buffer(skew, '\0');
  buffer += rest;
  const char* bytes = buffer.data() + skew;
  const size_t count = rest.size();

  fuzz::Check(CountByte(bytes, count, byte) ==
                  static_cast<size_t>(std::count(rest.begin(), rest.end(), byte)),
              "the byte count differs from the plain count");

  const BytePattern first = CaseFolded(byte);
  const BytePattern second = CaseFolded(rest.empty() ? 'a' : rest.back());
  size_t plain = count;
  for (size_t p = 0; p + distance < count; ++p) {
    if (first.Matches(static_cast<uint8_t>(bytes[p])) &&
        second.Matches(static_cast<uint8_t>(bytes[p + distance]))) {
      plain = p;
      break;
    }
  }
  fuzz::Check(FindBytePair(bytes, count, first, second, distance) == plain,
              "the pair search differs from the plain search");

  const std::string_view needle = rest.substr(0, std::min(needle_size, rest.size()));
  const std::string_view text = rest.substr(needle.size());
  fuzz::Check(TextFinder(needle).FindIn(text) == PlainFind(text, needle),
              "the search text was found elsewhere than the plain search finds it");
  return 0;
}
