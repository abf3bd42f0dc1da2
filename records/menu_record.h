// The board's menu files (*.MNU) as this system reads and writes them.
//
// A menu file is a run of 464-byte MenuRecords with no header; bytes after
// the last whole record are never read. Record 0 is the prompt record: its
// Display is the prompt text in Foreground/Background, its byte 0 (the
// ActionType position) the highlight attribute (background * 16 +
// foreground), its Data "/NO" when the prompt is suppressed; its other
// fields mean nothing to the system and are kept. Records 1 to N are the
// menu lines in the order the caller sees them.
//
// Numbers are little-endian; texts keep the bytes behind their length and
// Reserved is carried unchanged, so decoding and encoding gives back every
// byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_bytes.h"

namespace kav {

inline constexpr size_t kMenuRecordSize = 464;

// HotKey values with a meaning of their own (one character each).
inline constexpr char kHotKeyEnter = 13;
inline constexpr char kHotKeySpace = ' ';
inline constexpr char kHotKeyAutoExec = 1;

// Whether `hot_key` is the auto-exec mark: the line runs by itself when the
// caller enters the menu.
bool IsAutoExec(const FixedText<8>& hot_key);

// A hot key as a screen shows it: Enter and Space by the names `enter` and
// `space` each screen gives them (the line editor's "Enter" and "Space", the
// list's "Ent|" and "Spc|"), the auto-exec mark as its CP437 glyph, any
// other text with its control codes as stand-ins (platform/safe_text.h),
// so that no byte of it acts on the terminal.
std::string HotKeyShown(const FixedText<8>& hot_key, std::string_view enter,
                        std::string_view space);

// The action types the menu editor acts on itself (the simulation shows
// their files), by their numbers in the board's menu records.
namespace menu_action {
// A display file of the language's text directory (".ANS", else ".ASC").
inline constexpr uint8_t kDisplayFile = 5;
// A text file named with its whole path.
inline constexpr uint8_t kDirectTextFile = 39;
inline constexpr uint8_t kDisplayFileWithHotKeys = 40;
inline constexpr uint8_t kDisplayFileThenPause = 45;
inline constexpr uint8_t kDirectTextFileThenPause = 46;
}  // namespace menu_action

struct MenuRecord {
  uint8_t ActionType = 0;               //   0: 0-74; the highlight attribute in the prompt record
  uint16_t MinSecurity = 0;             //   1
  uint16_t MaxSecurity = 0;             //   3
  ByteBlock<4> FlagsOff{};              //   5: sets A-D, bit k-1 is flag k
  ByteBlock<4> FlagsOn{};               //   9
  uint16_t TimeLeft = 0;                //  13
  uint16_t TimeUsed = 0;                //  15
  uint8_t Age = 0;                      //  17
  uint8_t Terminal = 0;                 //  18: 0 any, 1 ANSI only, 2 Avatar only
  int32_t MinSpeed = 0;                 //  19
  int32_t MaxSpeed = 0;                 //  23
  int32_t CreditNeeded = 0;             //  27
  int32_t FlatCost = 0;                 //  31
  int32_t TimeCost = 0;                 //  35
  ByteBlock<32> Nodes{};                //  39: node n is bit n % 8 of byte n / 8
  ByteBlock<32> Groups{};               //  71: same encoding
  std::array<uint16_t, 7> StartTime{};  // 103: Sunday first, minutes after midnight
  std::array<uint16_t, 7> StopTime{};   // 117
  FixedText<135> Display;               // 131
  FixedText<8> HotKey;                  // 267
  FixedText<135> Data;                  // 276
  uint8_t Foreground = 0;               // 412: 0-15
  uint8_t Background = 0;               // 413: 0-7
  ByteBlock<50> Reserved{};             // 414: not interpreted, carried through every edit

  bool operator==(const MenuRecord&) const = default;
};

// `image` must hold at least kMenuRecordSize bytes; only those are read.
MenuRecord DecodeMenuRecord(std::string_view image);
// Exactly kMenuRecordSize bytes.
std::string EncodeMenuRecord(const MenuRecord& record);

// The values of a new menu line: action 0, no security, flag or cost limits,
// Terminal 3, all nodes and groups, the whole day (0 to 1439) every day,
// empty texts, white on black. Reserved is left as the record held it.
void BlankMenuLine(MenuRecord& record);
// A new line as the editor inserts, appends and erases to: the blank
// line's values with every reserved byte 0 (no buffer's leftovers).
MenuRecord NewBlankLine();

// Whole records in a file of `size` bytes (a partial last record is not one).
inline int64_t MenuRecordCount(int64_t size) {
  return size / static_cast<int64_t>(kMenuRecordSize);
}

// A whole menu file: the prompt record and the lines.
struct MenuFile {
  MenuRecord prompt;
  std::vector<MenuRecord> lines;
  bool operator==(const MenuFile&) const = default;
};

// Reads the whole records of a file; a file without a whole record gives a
// blank prompt record and no lines.
MenuFile DecodeMenuFile(std::string_view bytes);
std::string EncodeMenuFile(const MenuFile& file);

// A new file as the menu editor makes it: the prompt "Select:" (white on
// black, highlight 0, not suppressed) and one blank line, the reserved
// bytes of both 0.
MenuFile NewMenuFile();

}  // namespace kav
