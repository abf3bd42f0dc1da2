/*
 * Counts a byte and finds byte pairs with vector loops that hand their leftovers down: AVX2 to
 * SSE2, SSE2 to the plain loop. The two public functions pick the widest loop at run time through
 * HasAvx2; on processors other than x86 just the plain loops are built. Patterns from CaseFolded
 * work the same in every loop, because each ORs in the ignored bits before comparing.
 */
#include "viewers/byte_scan.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KAV_X86 1
#endif

namespace kav {
namespace {

size_t CountByteScalar(const char* data, size_t size, char byte) {
  return static_cast<size_t>(std::count(data, data + size, byte));
}

// The bound is written as a sum because size - distance would wrap when the distance is larger
// than the size. `from` lets a vector loop pass on its tail while the result still counts from
// `data`.
size_t FindBytePairScalar(const char* data, size_t size, BytePattern first, BytePattern second,
                          size_t distance, size_t from) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  for (size_t p = from; p + distance < size; ++p) {
    if (first.Matches(bytes[p]) && second.Matches(bytes[p + distance])) return p;
  }
  return size;
}

#ifdef KAV_X86

// Byte counters that go up by one per match run at most 255 rounds before
// they are summed into the total (psadbw adds the eight bytes of each lane).
size_t CountByteSse2(const char* data, size_t size, char byte) {
  const __m128i needle = _mm_set1_epi8(byte);
  size_t total = 0;
  size_t i = 0;
  while (i + 16 <= size) {
    __m128i counts = _mm_setzero_si128();
    // At least one round is left here, since the while condition found 16 bytes.
    const size_t rounds = std::min<size_t>(255, (size - i) / 16);
    for (size_t r = 0; r < rounds; ++r, i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      // A matching lane compares to 0xFF, which is -1, so subtracting it adds one. A 256th round
      // could bring a lane back to 0.
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, needle));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    // Each half holds the sum of eight counters, at most 8 * 255 = 2040; the high half is moved
    // down to be read.
    total += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  return total + CountByteScalar(data + i, size - i, byte);
}

// The target attribute allows AVX2 instructions in this function alone, so it may be called only
// once HasAvx2 has said yes.
__attribute__((target("avx2"))) size_t CountByteAvx2(const char* data, size_t size, char byte) {
  const __m256i needle = _mm256_set1_epi8(byte);
  size_t total = 0;
  size_t i = 0;
  while (i + 32 <= size) {
    __m256i counts = _mm256_setzero_si256();
    const size_t rounds = std::min<size_t>(255, (size - i) / 32);
    for (size_t r = 0; r < rounds; ++r, i += 32) {
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(chunk, needle));
    }
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    total += static_cast<size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<size_t>(_mm256_extract_epi64(sums, 3));
  }
  // Up to 31 bytes remain: SSE2 takes 16 of them if it can, the plain loop the rest.
  return total + CountByteSse2(data + i, size - i, byte);
}

size_t FindBytePairSse2(const char* data, size_t size, BytePattern first, BytePattern second,
                        size_t distance) {
  const __m128i first_value = _mm_set1_epi8(static_cast<char>(first.value));
  const __m128i first_ignore = _mm_set1_epi8(static_cast<char>(first.ignore));
  const __m128i second_value = _mm_set1_epi8(static_cast<char>(second.value));
  const __m128i second_ignore = _mm_set1_epi8(static_cast<char>(second.ignore));
  size_t p = 0;
  // The load at p + distance reaches furthest, so bounding it keeps both loads inside the data.
  for (; p + distance + 16 <= size; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + distance));
    // Lane k of `b` is the byte `distance` after lane k of `a`, so the AND leaves the lanes where
    // both patterns match at once.
    const __m128i hits =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, first_ignore), first_value),
                      _mm_cmpeq_epi8(_mm_or_si128(b, second_ignore), second_value));
    // The lowest set bit is the earliest position: a mask of 0x14 gives p + 2. A zero mask must
    // not reach ctz, whose result is then undefined.
    if (const int mask = _mm_movemask_epi8(hits))
      return p + static_cast<size_t>(__builtin_ctz(mask));
  }
  return FindBytePairScalar(data, size, first, second, distance, p);
}

__attribute__((target("avx2"))) size_t FindBytePairAvx2(const char* data, size_t size,
                                                        BytePattern first, BytePattern second,
                                                        size_t distance) {
  const __m256i first_value = _mm256_set1_epi8(static_cast<char>(first.value));
  const __m256i first_ignore = _mm256_set1_epi8(static_cast<char>(first.ignore));
  const __m256i second_value = _mm256_set1_epi8(static_cast<char>(second.value));
  const __m256i second_ignore = _mm256_set1_epi8(static_cast<char>(second.ignore));
  size_t p = 0;
  for (; p + distance + 32 <= size; p += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + distance));
    const __m256i hits =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, first_ignore), first_value),
                         _mm256_cmpeq_epi8(_mm256_or_si256(b, second_ignore), second_value));
    if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits))) {
      return p + static_cast<size_t>(__builtin_ctz(mask));
    }
  }
  // The search restarts at data + p, so its answer is relative. With none found it returns size -
  // p, and adding p gives `size`: for 100 bytes and distance 1 the loop stops at p = 96, and 96 +
  // 4 = 100.
  const size_t rest = FindBytePairSse2(data + p, size - p, first, second, distance);
  return p + rest;
}

bool HasAvx2() {
  // The processor is asked on the first call and the answer kept.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif  // KAV_X86

}  // namespace

BytePattern CaseFolded(char c) {
  const auto b = static_cast<uint8_t>(c);
  const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  // Bit 0x20 may be ignored for letters only: '@' (0x40) would otherwise also match '`' (0x60).
  if (!letter) return {b, 0};
  // The value must have bit 0x20 set, as Matches sets it in the byte before comparing; a bare 'A'
  // would match nothing.
  return {static_cast<uint8_t>(b | 0x20), 0x20};
}

size_t CountByte(const char* data, size_t size, char byte) {
#ifdef KAV_X86
  if (HasAvx2()) return CountByteAvx2(data, size, byte);
  return CountByteSse2(data, size, byte);
#else
  return CountByteScalar(data, size, byte);
#endif
}

size_t FindBytePair(const char* data, size_t size, BytePattern first, BytePattern second,
                    size_t distance) {
#ifdef KAV_X86
  if (HasAvx2()) return FindBytePairAvx2(data, size, first, second, distance);
  return FindBytePairSse2(data, size, first, second, distance);
#else
  return FindBytePairScalar(data, size, first, second, distance, 0);
#endif
}

}  // namespace kav
