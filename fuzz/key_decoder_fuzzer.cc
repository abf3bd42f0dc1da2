// The key decoder fed any bytes, in chunks with the terminal's quiet spells
// (a wait's length) between them: after a quiet spell nothing waits, and
// no more keys come out than bytes went in.
#include "fuzz/fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  KeyDecoder decoder;
  size_t at = 0;
  size_t keys = 0;
  int64_t now = 0;
  while (at < size) {
    // A control byte: the chunk's length and whether a quiet spell follows.
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x7F, size - at);
    decoder.Feed(fuzz::Bytes(data + at, length), now);
    at += length;
    if (control & 0x80) {
      now += KeyDecoder::kWaitForRestMs;
      while (decoder.Next(now)) ++keys;
      fuzz::Check(!decoder.Deadline(), "bytes still pending after a quiet spell");
    }
    while (decoder.Next(now)) ++keys;
  }
  decoder.Flush();
  fuzz::Check(!decoder.Deadline(), "bytes still pending at the end");
  while (decoder.Next(now)) ++keys;
  fuzz::Check(keys <= size, "more keys than bytes");
  return 0;
}
