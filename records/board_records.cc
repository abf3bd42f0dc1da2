/*
 * Converts the board's binary records and its door text file to and from structs. For SYSINFO.BBS
 * and LANGUAGE.RA one field list per record serves both reading and writing, through the Decode
 * and Encode templates. CONFIG.RA and EXITINFO.BBS stay whole byte images in which single fields
 * are read or replaced at fixed offsets, so the other bytes survive. The door file is parsed by
 * line number, in the order in which DoorFileLines writes it.
 */
#include "records/board_records.h"

#include "platform/text.h"

namespace kav {
namespace {

// Io is a ByteReader or a ByteWriter, and Record is const when writing. The offsets leave no gap:
// a string[35] takes 36 bytes with its length byte, so 4 + 36 = 40, 40 + 36 = 76, and 76 + 92 =
// 168.
template <typename Io, typename Record>
void VisitSysInfo(Io& io, Record& r) {
  io.Field(r.TotalCalls, 0);
  io.Field(r.LastCaller, 4);
  io.Field(r.LastHandle, 40);
  io.Field(r.Rest, 76);
}

// The reserved blocks fill the space between the texts: 21 + 62 = 83, 83 + 61 = 144, 144 + 61 =
// 205, and 205 + 261 = 466.
template <typename Io, typename Record>
void VisitLanguage(Io& io, Record& r) {
  io.Field(r.Name, 0);
  io.Field(r.Reserved21, 21);
  io.Field(r.MenuDirectory, 83);
  io.Field(r.TextDirectory, 144);
  io.Field(r.Reserved205, 205);
}

template <typename Record, typename Visit>
Record Decode(std::string_view image, size_t size, Visit visit) {
  Record record;
  // The cut matters when the image runs on, as in DecodeLanguageFile, which passes the whole rest
  // of the file.
  ByteReader reader(image.substr(0, size));
  visit(reader, record);
  return record;
}

template <typename Record, typename Visit>
std::string Encode(const Record& record, Visit visit) {
  std::string image;
  ByteWriter writer(image);
  visit(writer, record);
  return image;
}

}  // namespace

SysInfoRecord DecodeSysInfo(std::string_view image) {
  return Decode<SysInfoRecord>(image, kSysInfoSize,
                               [](ByteReader& io, SysInfoRecord& r) { VisitSysInfo(io, r); });
}

std::string EncodeSysInfo(const SysInfoRecord& record) {
  return Encode(record, [](ByteWriter& io, const SysInfoRecord& r) { VisitSysInfo(io, r); });
}

LanguageRecord DecodeLanguageRecord(std::string_view image) {
  return Decode<LanguageRecord>(image, kLanguageRecordSize,
                                [](ByteReader& io, LanguageRecord& r) { VisitLanguage(io, r); });
}

std::string EncodeLanguageRecord(const LanguageRecord& record) {
  return Encode(record, [](ByteWriter& io, const LanguageRecord& r) { VisitLanguage(io, r); });
}

std::vector<LanguageRecord> DecodeLanguageFile(std::string_view bytes) {
  std::vector<LanguageRecord> records;
  // A short last record is dropped: 1000 bytes give records at 0 and 466, and the remaining 68
  // bytes are ignored.
  for (size_t at = 0; at + kLanguageRecordSize <= bytes.size(); at += kLanguageRecordSize) {
    records.push_back(DecodeLanguageRecord(bytes.substr(at)));
  }
  return records;
}

std::string MakeConfigRa(std::string_view directory) {
  std::string image(kConfigRaSize, '\0');
  PutText(image, kConfigRaDirectoryOffset, kConfigRaDirectoryCapacity, directory);
  return image;
}

std::string MakeConfigRa(std::string_view directory, uint16_t version_id) {
  std::string image = MakeConfigRa(directory);
  PutU16(image, kConfigRaVersionOffset, version_id);
  return image;
}

BoardRelease BoardReleaseOf(std::string_view config_ra_image, bool keeps_elebbs_config) {
  if (config_ra_image.size() >= kConfigRaVersionOffset + 2) {
    const uint16_t version = GetU16(config_ra_image, kConfigRaVersionOffset);
    // The version is tested before CONFIG.ELE counts. 0x250, 0 and 0x300 all fall through to the
    // last line.
    if (version >= 0x260 && version <= 0x2FF) return BoardRelease::k26x;
  }
  return keeps_elebbs_config ? BoardRelease::kEleBbs : BoardRelease::k250;
}

uint8_t LastDateFormat(BoardRelease release) {
  return release == BoardRelease::k250 ? kDateDdMmmYy : kDateDdMmmYyyy;
}

std::string ConfigRaDirectory(std::string_view image) {
  return GetText(image, kConfigRaDirectoryOffset, kConfigRaDirectoryCapacity);
}

std::string MakeExitInfo(const UserRecord& caller, int16_t caller_record_number) {
  std::string image(kExitInfoSize, '\0');
  // The user record fills bytes 241 to 1256 and the number starts at 1299, so neither write
  // disturbs the other.
  SetExitInfoUser(image, caller);
  PutU16(image, kExitInfoCallerRecordOffset, static_cast<uint16_t>(caller_record_number));
  return image;
}

UserRecord ExitInfoUser(std::string_view image) {
  return DecodeUserRecord(image.substr(kExitInfoUserOffset, kUserRecordSize));
}

int16_t ExitInfoCallerRecordNumber(std::string_view image) {
  return static_cast<int16_t>(GetU16(image, kExitInfoCallerRecordOffset));
}

void SetExitInfoUser(std::string& image, const UserRecord& caller) {
  // The image keeps its length only if the encoded user is exactly kUserRecordSize bytes; any
  // other length would shift the record number behind it.
  image.replace(kExitInfoUserOffset, kUserRecordSize, EncodeUserRecord(caller));
}

int CallerRecordIn(std::string_view exchange_record, int64_t user_count) {
  // The size is checked first because the number is read at a fixed offset. With 10 users, 0 to 9
  // are accepted and 10 gives -1.
  if (exchange_record.size() < kExitInfoSize) return -1;
  const int number = ExitInfoCallerRecordNumber(exchange_record);
  return number >= 0 && number < user_count ? number : -1;
}

namespace {

// Lines count from 1, so `number` must not be 0. A line past the end reads as empty, which lets a
// short door file parse with defaults.
std::string LineOf(const std::vector<std::string>& lines, size_t number) {
  return number <= lines.size() ? lines[number - 1] : std::string();
}

}  // namespace

DoorInfo ParseDoorFile(const std::vector<std::string>& lines) {
  DoorInfo info;
  std::string port_line = LineOf(lines, 4);
  // One digit is taken: "COM2" gives 2, while a line that is too short or has no digit there
  // leaves port 0.
  if (port_line.size() >= 4 && port_line[3] >= '0' && port_line[3] <= '9')
    info.port = port_line[3] - '0';
  // Four digits make at most 9999, which fits uint16_t. "300 BAUD" is cut to "300 " and stops at
  // the space, giving 300.
  std::string rate = LineOf(lines, 5).substr(0, 4);
  for (char c : rate) {
    if (c < '0' || c > '9') break;
    info.line_rate = static_cast<uint16_t>(info.line_rate * 10 + (c - '0'));
  }
  info.user_name = UpperString(Cut(LineOf(lines, 7) + " " + LineOf(lines, 8), 35));
  std::string graphics = LineOf(lines, 10);
  // Modes 2 and 3 fold into 0 and 1, so only "0" and "2" turn ANSI off; a missing or unknown mode
  // leaves it on.
  if (graphics == "2") graphics = "0";
  if (graphics == "3") graphics = "1";
  info.ansi = graphics != "0";
  return info;
}

std::vector<std::string> DoorFileLines(const DoorFileFields& f) {
  return {
      f.bbs_name,
      f.sysop_first_name,
      f.sysop_last_name,
      "COM" + std::to_string(f.port),
      std::to_string(f.line_rate) + " BAUD,N,8,1",
      "0",
      f.caller_first_name,
      f.caller_last_name,
      f.caller_location,
      std::to_string(f.graphics),
      std::to_string(f.security),
      std::to_string(f.minutes_left),
  };
}

std::string DoorFileText(const DoorFileFields& fields) {
  std::string text;
  for (const std::string& line : DoorFileLines(fields)) text += line + "\r\n";
  return text;
}

}  // namespace kav
