// How a board upper-cases a user's name and password before it takes their
// checksums (USERSIDX.BBS's keys, PasswordCrc), and when two names are one.
//
// Boards differ. Some upper-case a to z only (ProBoard, GoldED's user code);
// EleBBS also upper-cases eight letters of code page 437:
//
//   lower  0x81 ü  0x82 é  0x84 ä  0x86 å  0x87 ç  0x91 æ  0x94 ö  0xA4 ñ
//   upper  0x9A Ü  0x90 É  0x8E Ä  0x8F Å  0x80 Ç  0x92 Æ  0x99 Ö  0xA5 Ñ
//
// (0x83 â, which has no capital in the code page, stays.) A key written by
// the other rule is not found by the board: "Jürgen Müller" keyed a to z
// only is a stranger to EleBBS. The rule of a board is decided once
// (records/board_user_rules.h) and handed to every checksum here.
//
// Whether two names are one is the same on every board: a to z and the
// eight letters above are compared without regard to case, blanks at either
// end left out, so "JÜRGEN MÜLLER" and "Jürgen Müller" are one name even
// where the board keys them apart (a second such user would be a second
// account of the same person to the sysop's eyes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/user_record.h"

namespace kav {

enum class NameCase : uint8_t {
  kAsciiOnly,  // a to z only
  kCp437,      // a to z and the eight letters of the file comment
};

// "ascii" or "cp437" (the names of KAVEDIT_NAME_CASE), case ignored.
std::optional<NameCase> NameCaseNamed(std::string_view name);
const char* NameCaseName(NameCase rule);

char UpperNameChar(char c, NameCase rule);
// The same as a table of 256 bytes, for loops over many texts.
const unsigned char* UpperNameTable(NameCase rule);
std::string UpperName(std::string_view text, NameCase rule);
// Whether the two rules upper-case `text` differently: it holds one of the
// eight lower-case letters. Only then does a board's rule matter.
bool RulesDifferFor(std::string_view text);

// A name's text without the blanks (code 32) at either end.
std::string_view TrimmedName(std::string_view name);

// The key of a name or handle: the checksum of its trimmed text upper-cased
// by `rule` (the board trims before it takes it).
uint32_t NameKey(std::string_view name, NameCase rule);
// The checksum of a password (PasswordCrc): at most 15 characters, as typed
// (not trimmed), upper-cased by `rule`.
uint32_t PasswordKey(std::string_view password, NameCase rule);
// The index entry of a record on a board of `rule`.
IndexRecord IndexRecordFor(const UserRecord& record, NameCase rule);

// The name as it is compared: trimmed, a to z and the eight letters
// upper-cased.
std::string ComparedName(std::string_view name);
// Whether `a` and `b` are one name (see the file comment).
bool SameName(std::string_view a, std::string_view b);

}  // namespace kav
