// Layouts of the board's files that the system reads besides the user
// files and menus, with writers for making them (the demo board, tests):
//
//  - SYSINFO.BBS: 168-byte record 0: total calls (int32), last caller
//    (string[35]), the last caller's handle (string[35]), 92 bytes kept as
//    read (the board's published SYSINFOrecord: TotalCalls, LastCaller,
//    LastHandle, ExtraSpace).
//  - LANGUAGE.RA: 466-byte records: language name (string[20]) at 0, menu
//    directory (string[60]) at 83, text directory (string[60]) at 144; the
//    rest is kept as read.
//  - CONFIG.RA: only its first 6331-byte record counts, and of that only its
//    VersionID (uint16 at 0: the board's version in hex digits, 0x250 for
//    2.50) and the directory text (string[60]) at offset 812; the image is
//    carried whole.
//  - EXITINFO.BBS: one 2363-byte record carrying the caller's user record at
//    241 and the caller's record number in USERS.BBS (int16) at 1299; the
//    image is carried whole.
//  - DORINFO1.DEF: DOS text of the door's caller, port and rate.
//
// All numbers little-endian; texts keep the bytes behind their length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_bytes.h"
#include "records/user_record.h"

namespace kav {

inline constexpr size_t kSysInfoSize = 168;
inline constexpr size_t kLanguageRecordSize = 466;

struct SysInfoRecord {
  int32_t TotalCalls = 0;    //  0
  FixedText<35> LastCaller;  //  4: the last caller's Name
  FixedText<35> LastHandle;  // 40: and Handle, as the board writes them at log-off
  ByteBlock<92> Rest{};      // 76: not interpreted
  bool operator==(const SysInfoRecord&) const = default;
};

// `image` must hold at least kSysInfoSize bytes.
SysInfoRecord DecodeSysInfo(std::string_view image);
std::string EncodeSysInfo(const SysInfoRecord& record);

struct LanguageRecord {
  FixedText<20> Name;            //   0: an empty name is not listed
  ByteBlock<62> Reserved21{};    //  21
  FixedText<60> MenuDirectory;   //  83
  FixedText<60> TextDirectory;   // 144
  ByteBlock<261> Reserved205{};  // 205
  bool operator==(const LanguageRecord&) const = default;
};

// `image` must hold at least kLanguageRecordSize bytes.
LanguageRecord DecodeLanguageRecord(std::string_view image);
std::string EncodeLanguageRecord(const LanguageRecord& record);
// The whole records of a LANGUAGE.RA file, in order.
std::vector<LanguageRecord> DecodeLanguageFile(std::string_view bytes);

// A CONFIG.RA record of zeros holding `directory` at the directory offset.
std::string MakeConfigRa(std::string_view directory);
// The directory text of a CONFIG.RA image of at least kConfigRaSize bytes,
// as stored (no "\" added).
std::string ConfigRaDirectory(std::string_view image);

// The release of the board that keeps the files, as far as the toolkit
// tells them apart: 2.60 and later add four date formats (5 to 8) and the
// century texts of the user record. EleBBS writes a 2.50 CONFIG.RA, yet its
// users take the eight formats: its user editor steps DateFormat from 1 to
// 8, its log-on question offers the eight, its language names 5 to 8
// DD-MM-YYYY, MM-DD-YYYY, YYYY-MM-DD and DD-Mmm-YYYY, and its sign-ups get
// 5 unless the sysop chooses otherwise.
enum class BoardRelease { k250, k26x, kEleBbs };

// The one rule: from CONFIG.RA's VersionID, 0x260 to 0x2FF is a 2.6x board;
// any other value (2.50 writes 0x250, a CONFIG.RA laid by hand may hold 0)
// is 2.50, or EleBBS when `keeps_elebbs_config` (CONFIG.ELE stands beside
// CONFIG.RA, records/board_files.h). `image` holds at least the first two
// bytes of the record; a shorter one names no version.
BoardRelease BoardReleaseOf(std::string_view config_ra_image, bool keeps_elebbs_config = false);
// A CONFIG.RA record of zeros holding `directory` and the VersionID.
std::string MakeConfigRa(std::string_view directory, uint16_t version_id);

// The highest date format (DateFormat) the board knows: 4 on 2.50, 8 on 2.6x
// and EleBBS.
uint8_t LastDateFormat(BoardRelease release);

// An EXITINFO.BBS record of zeros carrying `caller` and its record number.
std::string MakeExitInfo(const UserRecord& caller, int16_t caller_record_number);
// The pieces of an image of at least kExitInfoSize bytes.
UserRecord ExitInfoUser(std::string_view image);
int16_t ExitInfoCallerRecordNumber(std::string_view image);
// Changes only bytes 241 to 1256 of the image.
void SetExitInfoUser(std::string& image, const UserRecord& caller);
// The caller's record number in a USERS.BBS of `user_count` records, from an
// exchange record; -1 when the record number is below 0 or past the last
// record, or there is no exchange record (local mode): then no record is
// the caller's.
int CallerRecordIn(std::string_view exchange_record, int64_t user_count);

// What the door file says, before anything acts on it: line 4 the port
// ("COM2": its 4th character), line 5 the connect rate (the leading digits
// of its first four characters), lines 7 and 8 the caller's first and last
// name, line 10 the graphics mode ("0" or "2": no ANSI).
struct DoorInfo {
  uint16_t port = 0;
  uint16_t line_rate = 0;
  std::string user_name;  // "FIRST LAST", upper-cased, at most 35 characters
  bool ansi = true;       // false: the caller said graphics mode 0
};
DoorInfo ParseDoorFile(const std::vector<std::string>& lines);

// What a board writes into DORINFO1.DEF for one caller.
struct DoorFileFields {
  std::string bbs_name;
  std::string sysop_first_name;
  std::string sysop_last_name;
  int port = 1;  // the N of "COMN"; 0 for a local caller
  int line_rate = 2400;
  std::string caller_first_name;
  std::string caller_last_name;
  std::string caller_location;
  int graphics = 1;  // 0 plain, 1 ANSI, 2 plain/Avatar, 3 ANSI/Avatar
  int security = 0;
  int minutes_left = 60;
};

// The 12 lines of the file: board name, sysop's first and last name, "COMn",
// "<rate> BAUD,N,8,1", "0", caller's first and last name, location,
// graphics mode, security level, minutes left.
std::vector<std::string> DoorFileLines(const DoorFileFields& fields);
// The lines as DOS text (each ended by CR LF).
std::string DoorFileText(const DoorFileFields& fields);

}  // namespace kav
