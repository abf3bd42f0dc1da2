// The small encodings of a menu line that the menu editor's screens share:
// the action types and their texts, the colour pairs, the times of day, the
// flag sets and the node and group sets.
//
//  - Action type: 0 to 74, each with a text of its own ("Type 5 - Display
//    .ANS/.ASC file"). A board may store a higher number; it gets a text
//    that names the number and is never changed but by stepping.
//  - Colour pair: foreground 0-15 and background 0-7 in the PC's order; the
//    128 pairs are stepped in the order background * 16 + foreground. A
//    text attribute (the prompt's highlight) packs a pair the same way.
//  - Time of day: minutes after midnight, shown "HH:MM" without reducing
//    the hours (1500 minutes is "25:00").
//  - Flag set: one byte in FlagsOn and one in FlagsOff per set A-D; as text
//    eight characters, "X" on, "O" off (O wins), "-" neither.
//  - Node or group set: 256 bits, number n is bit n % 8 of byte n / 8; one
//    byte as text is eight characters, "X" set, "-" clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "records/record_bytes.h"

namespace kav {

inline constexpr int kActionTypeCount = 75;

// The table text of types 0-74; for a higher stored number "Type <n> -
// Unknown action type".
std::string ActionTypeText(int type);

struct ColourPair {
  uint8_t foreground = 15;
  uint8_t background = 0;
  bool operator==(const ColourPair&) const = default;
};

// One step through the 128 pairs: next raises the foreground and, past 15,
// sets it to 0 and raises the background, which past 7 becomes 0; previous
// the other way (below 0 the foreground becomes 15, the background 7).
ColourPair NextColour(ColourPair pair);
ColourPair PreviousColour(ColourPair pair);

// "HH:MM" of `minutes`.
std::string TimeText(uint16_t minutes);
// "00:00" is 0; otherwise characters 1-2 are the hours and 4-5 the minutes
// (a part that is no number counts 0), hours * 60 + minutes kept to 16 bits.
uint16_t TimeValue(std::string_view text);

struct FlagMaskPair {
  uint8_t on = 0;
  uint8_t off = 0;
  bool operator==(const FlagMaskPair&) const = default;
};

std::string FlagText(uint8_t on_mask, uint8_t off_mask);
// Character k "X" (either case) sets bit k - 1 of on, "O" of off; other
// characters and missing ones set nothing.
FlagMaskPair FlagMasks(std::string_view text);

std::string BitText(uint8_t byte);
// Character k "X" (either case) sets bit k - 1; every other bit is clear.
uint8_t BitByte(std::string_view text);

// Number n (0-255) of a node or group set.
bool InNumberSet(const ByteBlock<32>& set, int number);
void FlipInNumberSet(ByteBlock<32>& set, int number);

}  // namespace kav
