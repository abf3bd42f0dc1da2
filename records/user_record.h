// The board's user files as this system reads and writes them.
//
// USERS.BBS is one 1016-byte UserRecord per user, numbered from 0, with no
// header. USERSIDX.BBS holds one 8-byte IndexRecord per user record (record
// k belongs to user k): the checksums of the upper-cased name and handle.
// USERON.BBS holds one 214-byte record per node; only its first field, the
// name of the user on line there (empty for a free node), is read.
// EXITINFO.BBS carries a copy of the caller's UserRecord at offset 241 and
// the caller's record number at 1299; CONFIG.RA is checked through its
// directory text at 812 (both whole images live in records/board_records.h).
//
// All numbers are little-endian. Texts are CP437 and keep the bytes behind
// their length (see FixedText), and the fields the system does not
// interpret are kept as read, so decoding and encoding a record gives back
// every byte, and changing a field changes only that field's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_bytes.h"

namespace kav {

inline constexpr size_t kUserRecordSize = 1016;
inline constexpr size_t kIndexRecordSize = 8;
inline constexpr size_t kOnlineRecordSize = 214;
inline constexpr size_t kExitInfoSize = 2363;
inline constexpr size_t kExitInfoUserOffset = 241;
inline constexpr size_t kExitInfoCallerRecordOffset = 1299;
inline constexpr size_t kConfigRaSize = 6331;
inline constexpr size_t kConfigRaVersionOffset = 0;
inline constexpr size_t kConfigRaDirectoryOffset = 812;
inline constexpr size_t kConfigRaDirectoryCapacity = 60;

inline constexpr char kUsersFileName[] = "USERS.BBS";
inline constexpr char kUsersIndexFileName[] = "USERSIDX.BBS";
inline constexpr char kUsersOnlineFileName[] = "USERON.BBS";

// Bits of Options1.
inline constexpr uint8_t kOptDeleted = 1 << 0;
inline constexpr uint8_t kOptScreenClearing = 1 << 1;
inline constexpr uint8_t kOptMorePrompt = 1 << 2;
inline constexpr uint8_t kOptAnsi = 1 << 3;
inline constexpr uint8_t kOptNoKill = 1 << 4;
inline constexpr uint8_t kOptXferPriority = 1 << 5;
inline constexpr uint8_t kOptFullScreenEditor = 1 << 6;
inline constexpr uint8_t kOptQuietMode = 1 << 7;
// Bits of Options2.
inline constexpr uint8_t kOptHotKeys = 1 << 0;
inline constexpr uint8_t kOptAvatar = 1 << 1;
inline constexpr uint8_t kOptFullScreenViewer = 1 << 2;
inline constexpr uint8_t kOptHiddenFromUserfile = 1 << 3;
inline constexpr uint8_t kOptPagePriority = 1 << 4;
// Set: no echomail in the mailbox scan (the yes/no screen's "Echomail
// Scan" shows "Yes" while it is clear).
inline constexpr uint8_t kOptNoEchomailScan = 1 << 5;
inline constexpr uint8_t kOptGuestAccount = 1 << 6;
inline constexpr uint8_t kOptPostBilling = 1 << 7;

// Values of DateFormat.
inline constexpr uint8_t kDateDdMmYy = 1;
inline constexpr uint8_t kDateMmDdYy = 2;
inline constexpr uint8_t kDateYyMmDd = 3;
inline constexpr uint8_t kDateDdMmmYy = 4;
// 2.60 and later.
inline constexpr uint8_t kDateDdMmYyyy = 5;
inline constexpr uint8_t kDateMmDdYyyy = 6;
inline constexpr uint8_t kDateYyyyMmDd = 7;
inline constexpr uint8_t kDateDdMmmYyyy = 8;

// One record of USERS.BBS; members in file order, the offset in front.
struct UserRecord {
  FixedText<35> Name;              //   0
  FixedText<25> Location;          //  36
  FixedText<50> Org;               //  62
  FixedText<50> Address1;          // 113
  FixedText<50> Address2;          // 164
  FixedText<50> Address3;          // 215
  FixedText<35> Handle;            // 266
  FixedText<80> Comment;           // 302
  uint32_t PasswordCrc = 0;        // 383: NameChecksum of the upper-cased password
  FixedText<15> DataPhone;         // 387
  FixedText<15> HomePhone;         // 403
  FixedText<5> LastTime;           // 419: HH:MM
  FixedText<8> LastDate;           // 425: MM-DD-YY
  uint8_t Options1 = 0;            // 434
  uint8_t Options2 = 0;            // 435
  uint8_t FlagsA = 0;              // 436: bit 0 is flag 1
  uint8_t FlagsB = 0;              // 437
  uint8_t FlagsC = 0;              // 438
  uint8_t FlagsD = 0;              // 439
  int32_t Credit = 0;              // 440
  int32_t Pending = 0;             // 444
  uint16_t Msgs = 0;               // 448
  uint16_t Security = 0;           // 450
  int32_t Read = 0;                // 452
  int32_t NumberOfCalls = 0;       // 456
  int32_t Uploads = 0;             // 460
  int32_t Downloads = 0;           // 464
  int32_t UploadK = 0;             // 468
  int32_t DownloadK = 0;           // 472
  int32_t TodayK = 0;              // 476
  int16_t TimeUsedToday = 0;       // 480
  uint16_t ScreenLength = 0;       // 482
  uint8_t LastPwdChange = 0;       // 484
  uint16_t Group = 0;              // 485
  ByteBlock<400> CombinedAreas{};  // 487: the user's combined message areas; 0 in a new record
  FixedText<8> FirstDate;          // 887
  FixedText<8> Birthdate;          // 896
  FixedText<8> SubDate;            // 905
  uint8_t Reserved914 = 0;         // 914: not interpreted; 0 in a new record
  uint8_t Language = 0;            // 915
  uint8_t DateFormat = 0;          // 916
  FixedText<35> ForwardTo;         // 917
  uint16_t MsgArea = 0;            // 953
  uint16_t FileArea = 0;           // 955
  char Protocol = 0;               // 957: upper-case letter; "@" in a new record
  uint16_t FileGroup = 0;          // 958
  uint8_t LastDobCheck = 0;        // 960
  uint8_t Sex = 0;                 // 961: 0 unknown, 1 male, 2 female
  int32_t XiRecord = 0;            // 962: the user's record number in USERSXI.BBS
  uint16_t MsgGroup = 0;           // 966
  uint8_t Attribute3 = 0;          // 968: a flag byte of the board's; 0 in a new record
  FixedText<15> KeptPassword;      // 969: the password as text (boards that keep it), else length 0
  FixedText<2> LastDateCentury;    // 985: "19" or "20" (newer boards; 0 bytes on older ones)
  FixedText<2> FirstDateCentury;   // 988
  FixedText<2> BirthdateCentury;   // 991
  FixedText<2> SubDateCentury;     // 994
  ByteBlock<19> Reserved997{};     // 997: not interpreted; 0 in a new record

  bool operator==(const UserRecord&) const = default;
};

// `image` must hold at least kUserRecordSize bytes; only those are read.
UserRecord DecodeUserRecord(std::string_view image);
// Exactly kUserRecordSize bytes.
std::string EncodeUserRecord(const UserRecord& record);

// Puts the values of a newly added user into `record`: the name "New User",
// empty texts, blank time and dates ("  :  ", "  -  -  "), zero numbers,
// DateFormat 1, Protocol "@". Bytes 914, 962-965 (XiRecord), 487-886 (the
// combined areas) and 968-1015 (the flag byte, the kept password, the
// century texts and what follows) become 0: a new user takes nothing of
// the record it replaces on screen.
void SetNewUserValues(UserRecord& record);

// Where a field of UserRecord starts in a record's image, from the one
// layout description (UserFieldOffset(&UserRecord::Security) is 450): for a
// scan that looks at one field of every record without decoding the rest.
namespace user_layout {
const UserRecord& Probe();
size_t OffsetOf(const void* field_of_probe);
}  // namespace user_layout
template <typename T>
size_t UserFieldOffset(T UserRecord::*member) {
  return user_layout::OffsetOf(&(user_layout::Probe().*member));
}

// The checksum of the index and of the password field: CRC-32 (reflected
// polynomial 0xEDB88320, register preset to 0xFFFFFFFF, no final inversion)
// over at most the first 50 characters. The caller upper-cases the text.
// "ABC" gives 0x5C7CFCB7; the empty text gives 0xFFFFFFFF.
uint32_t NameChecksum(std::string_view text);
// NameChecksum of the text with a to z upper-cased (nothing else changes).
uint32_t UpperNameChecksum(std::string_view text);

struct IndexRecord {
  uint32_t NameCrc = 0;    // UpperNameChecksum(Name)
  uint32_t HandleCrc = 0;  // UpperNameChecksum(Handle); 0xFFFFFFFF when empty
  bool operator==(const IndexRecord&) const = default;
};

IndexRecord IndexRecordFor(const UserRecord& record);
// `image` must hold at least kIndexRecordSize bytes.
IndexRecord DecodeIndexRecord(std::string_view image);
std::string EncodeIndexRecord(const IndexRecord& record);

// The name in a USERON.BBS record (its string[35] at offset 0); empty for a
// free node. `image` must hold at least the 36 bytes of the name.
std::string OnlineRecordName(std::string_view image);
// A whole USERON.BBS record naming `name`, every other byte 0.
std::string EncodeOnlineRecord(std::string_view name);

// A flag or options byte as 8 characters, character k for bit k - 1, "X"
// when set and "-" when clear: 5 gives "X-X-----".
std::string FlagString(uint8_t flags);
// Bit k - 1 for every character k (1 to 8) that is "X" or "x"; every other
// character, and characters past the eighth, count as clear.
uint8_t ParseFlagString(std::string_view text);

}  // namespace kav
