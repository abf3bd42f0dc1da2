// The key decoder fed any bytes, in chunks with the terminal's quiet spells
// (timeouts) between them: after a timeout nothing waits, and every key
// that comes out is a character or a known kind of extended key.
#include "fuzz/fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  KeyDecoder decoder;
  size_t at = 0;
  size_t keys = 0;
  while (at < size) {
    // A control byte: the chunk's length and whether a quiet spell follows.
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x7F, size - at);
    decoder.Feed(fuzz::Bytes(data + at, length));
    at += length;
    if (control & 0x80) {
      decoder.Timeout();
      fuzz::Check(!decoder.HasPending(), "bytes still pending after a timeout");
    }
    while (decoder.Next()) ++keys;
  }
  decoder.Timeout();
  fuzz::Check(!decoder.HasPending(), "bytes still pending at the end");
  while (decoder.Next()) ++keys;
  fuzz::Check(keys <= size, "more keys than bytes");
  return 0;
}
