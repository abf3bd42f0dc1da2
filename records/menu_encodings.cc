/*
 * Converts the coded values of a menu into text or into neighbouring values, and text back into
 * codes. Times, on/off flag masks and plain bit bytes each have one function that writes the text
 * and one that reads it, and the two must agree on character positions. The colour functions step
 * through the pairs in opposite directions, and the number-set functions test and flip one bit.
 * Nothing is kept between calls.
 */
#include "records/menu_encodings.h"

namespace kav {
namespace {

// The position is the type number, so the order matters. A text missing at the end would still
// compile and leave a null pointer, from which ActionTypeText would build a string.
constexpr const char* kActionTypeTexts[kActionTypeCount] = {
    "Type 0 - Display only",
    "Type 1 - Goto another menu",
    "Type 2 - Gosub another menu",
    "Type 3 - Return from gosub",
    "Type 4 - Clear gosubs and goto menu",
    "Type 5 - Display .ANS/.ASC file",
    "Type 6 - Selection menu",
    "Type 7 - Execute sub-program",
    "Type 8 - Version information",
    "Type 9 - Terminate call (logoff user)",
    "Type 10 - Display usage graph of system",
    "Type 11 - Page Sysop for chat",
    "Type 12 - Execute a questionnaire",
    "Type 13 - Search user-list",
    "Type 14 - Current call time statistics",
    "Type 15 - Exit with errorlevel",
    "Type 16 - Change users location",
    "Type 17 - Change users password",
    "Type 18 - Change users screen-length",
    "Type 19 - Adjust screen-clearing",
    "Type 20 - Adjust page-pausing",
    "Type 21 - Toggle ANSI on/off",
    "Type 22 - Check personal mail-box",
    "Type 23 - Read messages",
    "Type 24 - Scan messages",
    "Type 25 - Quick-scan messages",
    "Type 26 - Delete a specified message",
    "Type 27 - Post a new message",
    "Type 28 - Choose combined message areas",
    "Type 29 - Move a file to another area",
    "Type 30 - Direct disk-directory listing",
    "Type 31 - List files in file area",
    "Type 32 - Download [send files to user] files",
    "Type 33 - Upload [receive files from user] files",
    "Type 34 - List files in specified archive",
    "Type 35 - Search file areas for a keyword",
    "Type 36 - Search file areas for a file name",
    "Type 37 - Search for new files since last call",
    "Type 38 - Display a text file in a file area",
    "Type 39 - Display a direct text file from any directory",
    "Type 40 - Display .ANS/.ASC file with menu hotkeys",
    "Type 41 - Toggle full screen/line editor",
    "Type 42 - Toggle use hotkeys",
    "Type 43 - [+] List message areas with new messages",
    "Type 44 - Clear all selected combined message areas",
    "Type 45 - Display .ANS/.ASC with enter pause at EOF",
    "Type 46 - Display a direct text file from any dir with pause",
    "Type 47 - Make an entry in the system log",
    "Type 48 - Download a specific file",
    "Type 49 - Select the current template message area",
    "Type 50 - Select the current template file area",
    "Type 51 - Todays callers list",
    "Type 52 - Whos online list",
    "Type 53 - Allow user to toggle do not disturb flag",
    "Type 54 - Send a message to user on another node",
    "Type 55 - Download ANY file with no restrictions",
    "Type 56 - [+] Browse nodelist",
    "Type 57 - Change home/voice phone number",
    "Type 58 - Change data/business phone number",
    "Type 59 - [+] Global download [search all areas for file]",
    "Type 60 - Change handle",
    "Type 61 - Toggle AVATAR codes",
    "Type 62 - Toggle full screen message reader",
    "Type 63 - Select a new language",
    "Type 64 - Select a new date format",
    "Type 65 - Change users flags",
    "Type 66 - Toggle text file shells",
    "Type 67 - Toggle auto message forwarding",
    "Type 68 - Create a new real time conference",
    "Type 69 - Join an existing real time conference",
    "Type 70 - Delete an existing real time conference",
    "Type 71 - View/edit list of tagged files",
    "Type 72 - Select new default protocol",
    "Type 73 - Toggle echomail in mailbox scan",
    "Type 74 - Change users mailing address",
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Pads a single character only: 5 gives "05", while 120 stays "120".
std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

// Characters `first`..`first + 1` (0-based) as a number, 0 when they are none.
int PartValue(std::string_view text, size_t first) {
  // substr throws when it starts beyond the end, so a text too short to have this part counts as 0
  // here.
  if (first >= text.size()) return 0;
  return static_cast<int>(DigitsValue(text.substr(first, 2)));
}

}  // namespace

// A number outside the table, negative ones included, still gets a text: -1 gives "Type -1 -
// Unknown action type".
std::string ActionTypeText(int type) {
  if (type >= 0 && type < kActionTypeCount) return kActionTypeTexts[type];
  return "Type " + std::to_string(type) + " - Unknown action type";
}

// The foreground runs fastest, 0 to 15, and its wrap moves the background on, 0 to 7. So 15 on 2
// is followed by 0 on 3, and 15 on 7 by 0 on 0.
ColourPair NextColour(ColourPair pair) {
  int foreground = pair.foreground + 1;
  int background = pair.background;
  if (foreground > 15) {
    foreground = 0;
    if (++background > 7) background = 0;
  }
  return {static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)};
}

// Undoes NextColour within those ranges: 0 on 3 goes back to 15 on 2, and 0 on 0 to 15 on 7. The
// values are held as int so that the step below 0 can be seen.
ColourPair PreviousColour(ColourPair pair) {
  int foreground = pair.foreground - 1;
  int background = pair.background;
  if (foreground < 0) {
    foreground = 15;
    if (--background < 0) background = 7;
  }
  return {static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)};
}

// 1439 gives "23:59". From 6000 minutes on the hours take three digits, and the text no longer
// fits the positions TimeValue reads.
std::string TimeText(uint16_t minutes) {
  return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
}

// Reads the hours at characters 0 and 1 and the minutes at 3 and 4, so the hours need their
// leading zero; the character between is not looked at. "23:59" gives 23 * 60 + 59 = 1439. There
// is no limit to one day: "24:00" gives 1440.
uint16_t TimeValue(std::string_view text) {
  if (text == "00:00") return 0;
  return static_cast<uint16_t>(PartValue(text, 0) * 60 + PartValue(text, 3));
}

std::string FlagText(uint8_t on_mask, uint8_t off_mask) {
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    // Tested first, so a bit set in both masks shows as "O". Bit 0 is the leftmost character: on
    // 0x05 with off 0x04 gives "X-O-----".
    if ((off_mask >> bit) & 1) {
      text += 'O';
    } else if ((on_mask >> bit) & 1) {
      text += 'X';
    } else {
      text += '-';
    }
  }
  return text;
}

// Reads FlagText's form back in either case: "x-o" gives on 0x01 and off 0x04. Characters after
// the eighth are ignored, and missing or other ones leave their bit clear in both masks. A
// character sets one mask at most, so a bit that was in both comes back in off alone.
FlagMaskPair FlagMasks(std::string_view text) {
  FlagMaskPair masks;
  for (size_t k = 0; k < text.size() && k < 8; ++k) {
    const char c = Upper(text[k]);
    if (c == 'X') masks.on = static_cast<uint8_t>(masks.on | (1 << k));
    if (c == 'O') masks.off = static_cast<uint8_t>(masks.off | (1 << k));
  }
  return masks;
}

// Bit 0 comes first, so 0x81 gives "X------X".
std::string BitText(uint8_t byte) {
  std::string text;
  for (int bit = 0; bit < 8; ++bit) text += ((byte >> bit) & 1) ? 'X' : '-';
  return text;
}

uint8_t BitByte(std::string_view text) {
  uint8_t byte = 0;
  for (size_t k = 0; k < text.size() && k < 8; ++k) {
    // Only "X" in either case sets a bit; an "O", which FlagMasks knows, counts as clear here.
    if (Upper(text[k]) == 'X') byte = static_cast<uint8_t>(byte | (1 << k));
  }
  return byte;
}

// The 32 bytes hold one bit for each number from 0 to 255, and the caller must stay in that range,
// as it is not checked. Number 10 is bit 2 of byte 1.
bool InNumberSet(const ByteBlock<32>& set, int number) {
  return ((set[static_cast<size_t>(number / 8)] >> (number % 8)) & 1) != 0;
}

// Exclusive or changes that one bit alone, so a second call with the same number restores the set.
// The range is that of InNumberSet.
void FlipInNumberSet(ByteBlock<32>& set, int number) {
  set[static_cast<size_t>(number / 8)] ^= static_cast<uint8_t>(1 << (number % 8));
}

}  // namespace kav
