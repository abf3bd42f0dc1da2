// The menu line's small encodings from any bytes: a time's text gives its
// value back, and any text gives a value whose text is five characters; a
// flag or bit text of a mask gives the mask back (O winning over X, as the
// text shows it); a mask from any text shows as eight of X, O and -; a
// colour step and the step back meet; an action type of any number has a
// text; a number set's flip flips that number alone.
#include <string>

#include "fuzz/fuzz_support.h"
#include "records/menu_encodings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < 6) return 0;
  const uint16_t minutes = static_cast<uint16_t>(data[0] | data[1] << 8);
  const uint8_t on = data[2];
  const uint8_t off = data[3];
  const std::string_view text = fuzz::Bytes(data + 6, size - 6);

  const std::string time = TimeText(minutes);
  fuzz::Check(time.size() >= 5 && time[time.size() - 3] == ':', "a time's text is not HH:MM");
  if (time.size() == 5) fuzz::Check(TimeValue(time) == minutes, "a time's text gave another value");
  const uint16_t typed = TimeValue(text);
  fuzz::Check(TimeText(typed).size() >= 5, "a typed time has no text");

  const std::string flags = FlagText(on, off);
  fuzz::Check(flags.size() == 8 && flags.find_first_not_of("XO-") == std::string::npos,
              "a flag text of other characters");
  const FlagMaskPair back = FlagMasks(flags);
  fuzz::Check(back.off == off && back.on == static_cast<uint8_t>(on & ~off),
              "a flag text gave other masks");
  const FlagMaskPair from_text = FlagMasks(text);
  fuzz::Check(FlagText(from_text.on, from_text.off).size() == 8, "a flag text not eight long");
  fuzz::Check(BitByte(BitText(on)) == on, "a bit text gave another byte");
  fuzz::Check(BitText(BitByte(text)).size() == 8, "a bit text not eight long");

  const ColourPair pair{static_cast<uint8_t>(data[4] % 16), static_cast<uint8_t>(data[4] / 16 % 8)};
  fuzz::Check(PreviousColour(NextColour(pair)) == pair, "a colour step and back do not meet");
  fuzz::Check(NextColour(PreviousColour(pair)) == pair, "a colour step back and on do not meet");

  fuzz::Check(!ActionTypeText(data[5]).empty(), "an action type without text");

  ByteBlock<32> set{};
  for (size_t i = 0; i < 32 && i < text.size(); ++i) set[i] = static_cast<uint8_t>(text[i]);
  const ByteBlock<32> before = set;
  const int number = data[5];
  FlipInNumberSet(set, number);
  for (int n = 0; n < 256; ++n) {
    fuzz::Check(
        InNumberSet(set, n) == (n == number ? !InNumberSet(before, n) : InNumberSet(before, n)),
        "a flip changed another number");
  }
  return 0;
}
