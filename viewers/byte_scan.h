// The two byte loops every pass of the viewers over a file spends its time
// in: counting one byte (line ends) and finding where two bytes stand a
// fixed distance apart (the first and last character of a search text).
// Both use the widest vector unit the processor has (AVX2 or SSE2 on x86),
// else a plain loop; the results are the same on every path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kav {

// How many of the `size` bytes at `data` are `byte`.
size_t CountByte(const char* data, size_t size, char byte);

// One byte of a pattern: a byte b matches when (b | ignore) == value. A
// letter ignores bit 0x20 (its case); any other byte is matched exactly
// (ignore 0).
struct BytePattern {
  uint8_t value;
  uint8_t ignore;
  bool Matches(uint8_t b) const { return (b | ignore) == value; }
};

// The pattern that takes `c` in either case when it is an ASCII letter.
BytePattern CaseFolded(char c);

// The first position p with p + distance < size where `first` matches
// data[p] and `second` matches data[p + distance]; `size` when there is none.
size_t FindBytePair(const char* data, size_t size, BytePattern first, BytePattern second,
                    size_t distance);

}  // namespace kav
