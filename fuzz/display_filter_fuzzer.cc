// The display filter over any text from a file: what passes is text and the
// DOS console's display sequences alone (no ENQ, every ESC begins ESC [
// digits and ";" and one of the console's finals), never longer than what
// came in; filtering again changes nothing; and the caller's plain-text
// form of what passes holds no escape.
#include "fuzz/fuzz_support.h"
#include "terminal/display_filter.h"
#include "terminal/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const std::string_view text = fuzz::Bytes(data, size);
  const std::string shown = FilterDisplaySequences(text);
  fuzz::Check(shown.size() <= text.size(), "the filter made a text longer");
  fuzz::Check(shown.find('\x05') == std::string::npos, "an ENQ passed");
  for (size_t at = shown.find('\x1b'); at != std::string::npos; at = shown.find('\x1b', at + 1)) {
    fuzz::Check(at + 1 < shown.size() && shown[at + 1] == '[', "an escape other than ESC [ passed");
    size_t end = at + 2;
    while (end < shown.size() && ((shown[end] >= '0' && shown[end] <= '9') || shown[end] == ';')) {
      ++end;
    }
    fuzz::Check(end - at - 2 <= kMaxDisplayParameters, "a sequence past its parameters' limit");
    fuzz::Check(end < shown.size() &&
                    std::string_view("mHABCDJKsu").find(shown[end]) != std::string_view::npos,
                "a sequence with a final the console does not display");
  }
  fuzz::Check(FilterDisplaySequences(shown) == shown, "filtering twice changed the text");
  fuzz::Check(StripAnsi(shown).find('\x1b') == std::string::npos,
              "an escape left in the plain text");
  return 0;
}
