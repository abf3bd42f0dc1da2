// The caller's line both ways, in both character sets. What the caller types
// (any bytes, now and then a purge of the line's input) becomes keys: the
// LF or NUL after a CR (the rest of an Enter) is never a key; in CP437 no
// more keys than bytes, no DEL and no LF. A CP437 text of characters (no control
// codes) sent to a UTF-8 caller and typed back is the same text. Texts sent
// one after another are the same bytes as the texts sent as one.
#include "fuzz/fuzz_support.h"
#include "terminal/caller_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
  for (const CallerCharset charset : {CallerCharset::kCp437, CallerCharset::kUtf8}) {
    CallerInput input(charset);
    std::string keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if ((control & 0x80) != 0 && i % ((control & 0x0F) + 1) == 0) input.DropPartial();
      const std::optional<uint8_t> key = input.Take(static_cast<uint8_t>(bytes[i]));
      if (key) keys += static_cast<char>(*key);
      fuzz::Check(!key || i == 0 || bytes[i - 1] != '\r' || (bytes[i] != '\n' && bytes[i] != '\0'),
                  "an Enter's LF or NUL taken as a key of its own");
    }
    if (charset == CallerCharset::kCp437) {
      fuzz::Check(keys.size() <= bytes.size(), "more keys than bytes typed");
      fuzz::Check(keys.find('\x7f') == std::string::npos, "a DEL was not taken as Backspace");
      fuzz::Check(keys.find('\n') == std::string::npos, "an LF not taken as Enter");
    }

    // Sent in pieces (the control byte's low bits say where) or whole.
    const size_t split = bytes.empty() ? 0 : (control & 0x3F) % (bytes.size() + 1);
    CallerOutput pieces(charset);
    const std::string sent =
        pieces.Encode(bytes.substr(0, split)) + pieces.Encode(bytes.substr(split));
    CallerOutput whole(charset);
    fuzz::Check(sent == whole.Encode(bytes), "texts sent one after another differ from one text");
  }

  // Characters only, 0x20 to 0xFF but DEL, as a UTF-8 caller gets them and types them back.
  std::string characters;
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b != 0x7f) characters += c;
  }
  CallerInput typed(CallerCharset::kUtf8);
  std::string back;
  for (char c : EncodeForCaller(characters, CallerCharset::kUtf8)) {
    if (const std::optional<uint8_t> key = typed.Take(static_cast<uint8_t>(c))) {
      back += static_cast<char>(*key);
    }
  }
  fuzz::Check(back == characters, "a text sent to a UTF-8 caller did not come back as typed");
  return 0;
}
