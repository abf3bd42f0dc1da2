// Values taken from records and from the board's files (a user's name and
// location, a configured directory, the caller's name in the door file) as
// they may be shown to either side or written into the activity log.
//
// Such a value may hold any byte. A control code in it would act on the
// caller's terminal and on the local screen instead of being shown: an ESC
// starts a sequence (ESC ] 52 writes the caller's clipboard, ESC [ 6 n asks
// for the cursor's place and the answer comes back as keys), CR, LF, BS and
// BEL move the cursor or beep, and in the log a CR or LF would make a line
// of its own. So each control code (0-31 and 127) becomes one stand-in,
// kControlStandIn, cell for cell: the value keeps its length, and the fields
// and columns around it stay where they are. Every other byte, the CP437
// letters and signs of the upper half included, stays as it is.
//
// Only the shown or logged copy changes; the record keeps its bytes.
#pragma once

#include <string>
#include <string_view>

namespace kav {

inline constexpr char kControlStandIn = '?';

// True for the codes that act instead of showing: 0-31 and 127.
constexpr bool IsControlCode(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// `value` with each control code replaced by kControlStandIn.
std::string SafeText(std::string_view value);

}  // namespace kav
