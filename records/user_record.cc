/*
 * Converts user, index and on-line records between byte images and values, and computes the
 * checksums the index is keyed by. For user records one walk over pairs of field and offset serves
 * decoding, encoding and offset lookup, depending on the visitor passed in, so an offset edited
 * there changes all three together. The index record instead repeats its offsets in its two
 * functions, which must agree. The only lasting state is a probe record and a checksum table, each
 * built on first use and constant afterwards, so calls may come in any order.
 */
#include "records/user_record.h"

#include <array>
#include <cstdlib>

namespace kav {
namespace {

// The one description of the layout; ByteReader and ByteWriter both walk it.
template <typename Io, typename Record>
void VisitUserRecord(Io& io, Record& r) {
  // A text takes one length byte plus its capacity: Name fills 0 to 35, so Location starts at 36.
  // Numbers follow without alignment, PasswordCrc at 383 for one, so an image cannot simply be
  // laid over the struct.
  io.Field(r.Name, 0);
  io.Field(r.Location, 36);
  io.Field(r.Org, 62);
  io.Field(r.Address1, 113);
  io.Field(r.Address2, 164);
  io.Field(r.Address3, 215);
  io.Field(r.Handle, 266);
  io.Field(r.Comment, 302);
  io.Field(r.PasswordCrc, 383);
  io.Field(r.DataPhone, 387);
  io.Field(r.HomePhone, 403);
  io.Field(r.LastTime, 419);
  io.Field(r.LastDate, 425);
  io.Field(r.Options1, 434);
  io.Field(r.Options2, 435);
  io.Field(r.FlagsA, 436);
  io.Field(r.FlagsB, 437);
  io.Field(r.FlagsC, 438);
  io.Field(r.FlagsD, 439);
  io.Field(r.Credit, 440);
  io.Field(r.Pending, 444);
  io.Field(r.Msgs, 448);
  io.Field(r.Security, 450);
  io.Field(r.Read, 452);
  io.Field(r.NumberOfCalls, 456);
  io.Field(r.Uploads, 460);
  io.Field(r.Downloads, 464);
  io.Field(r.UploadK, 468);
  io.Field(r.DownloadK, 472);
  io.Field(r.TodayK, 476);
  io.Field(r.TimeUsedToday, 480);
  io.Field(r.ScreenLength, 482);
  io.Field(r.LastPwdChange, 484);
  io.Field(r.Group, 485);
  io.Field(r.CombinedAreas, 487);
  io.Field(r.FirstDate, 887);
  io.Field(r.Birthdate, 896);
  io.Field(r.SubDate, 905);
  io.Field(r.ScreenWidth, 914);
  io.Field(r.Language, 915);
  io.Field(r.DateFormat, 916);
  io.Field(r.ForwardTo, 917);
  io.Field(r.MsgArea, 953);
  io.Field(r.FileArea, 955);
  io.Field(r.Protocol, 957);
  io.Field(r.FileGroup, 958);
  io.Field(r.LastDobCheck, 960);
  io.Field(r.Sex, 961);
  io.Field(r.XiRecord, 962);
  io.Field(r.MsgGroup, 966);
  io.Field(r.Attribute3, 968);
  io.Field(r.KeptPassword, 969);
  // The century texts take three bytes each, which puts the last block at 997; its 19 bytes end
  // the record at 1016.
  io.Field(r.LastDateCentury, 985);
  io.Field(r.FirstDateCentury, 988);
  io.Field(r.BirthdateCentury, 991);
  io.Field(r.SubDateCentury, 994);
  io.Field(r.Reserved997, 997);
}

// Walks the layout and notes the offset of the one field at `target`.
class OffsetFinder {
 public:
  explicit OffsetFinder(const void* target) : target_(target) {}
  template <typename T>
  void Field(const T& field, size_t offset) {
    if (static_cast<const void*>(&field) == target_) found_ = offset;
  }
  size_t found() const { return found_; }

 private:
  const void* target_;
  // One past the last byte, so no field can start there and the value can mean "not found".
  size_t found_ = kUserRecordSize;
};

// Entry i is i after eight shift steps. For 0x80 seven plain shifts leave 1, and the eighth gives
// 0xEDB88320.
std::array<uint32_t, 256> ChecksumTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

namespace user_layout {

// Has to return the same object on each call: the lookup compares addresses inside it, and a
// second instance would match nothing.
const UserRecord& Probe() {
  static const UserRecord probe;
  return probe;
}

size_t OffsetOf(const void* field_of_probe) {
  OffsetFinder finder(field_of_probe);
  VisitUserRecord(finder, Probe());
  // Not a field of the probe: a programming error.
  if (finder.found() == kUserRecordSize) std::abort();
  return finder.found();
}

}  // namespace user_layout

// Cutting to one record lets a caller pass a view that runs on into further records; substr does
// not pad a short one.
UserRecord DecodeUserRecord(std::string_view image) {
  UserRecord record;
  ByteReader reader(image.substr(0, kUserRecordSize));
  VisitUserRecord(reader, record);
  return record;
}

std::string EncodeUserRecord(const UserRecord& record) {
  std::string image;
  image.reserve(kUserRecordSize);
  ByteWriter writer(image);
  VisitUserRecord(writer, record);
  return image;
}

void SetNewUserValues(UserRecord& record) {
  record.Name.Set("New User");
  // A list of pointers needs one type, so only the texts of capacity 50 share this loop.
  for (auto* text : {&record.Address1, &record.Address2, &record.Address3, &record.Org}) {
    text->Set("");
  }
  record.Location.Set("");
  record.Handle.Set("");
  record.Comment.Set("");
  record.DataPhone.Set("");
  record.HomePhone.Set("");
  record.ForwardTo.Set("");
  record.PasswordCrc = 0;
  record.LastTime.Set("  :  ");
  for (auto* date : {&record.LastDate, &record.FirstDate, &record.Birthdate, &record.SubDate}) {
    date->Set("  -  -  ");
  }
  record.Options1 = record.Options2 = 0;
  record.FlagsA = record.FlagsB = record.FlagsC = record.FlagsD = 0;
  record.Credit = record.Pending = record.Read = record.NumberOfCalls = 0;
  record.Uploads = record.Downloads = record.UploadK = record.DownloadK = record.TodayK = 0;
  record.Msgs = record.Security = record.ScreenLength = record.Group = 0;
  record.TimeUsedToday = 0;
  record.MsgArea = record.FileArea = record.FileGroup = record.MsgGroup = 0;
  record.LastPwdChange = record.Language = record.LastDobCheck = record.Sex = 0;
  record.DateFormat = kDateDdMmYy;
  record.Protocol = '@';
  record.ScreenWidth = kNewUserScreenWidth;
  record.XiRecord = 0;
  record.CombinedAreas = {};
  record.Attribute3 = 0;
  // Clearing the bytes wipes the characters along with the length, so no old digits stay behind an
  // empty text.
  for (auto* text : {&record.LastDateCentury, &record.FirstDateCentury, &record.BirthdateCentury,
                     &record.SubDateCentury}) {
    text->bytes = {};
  }
  record.KeptPassword.bytes = {};
  record.Reserved997 = {};
}

uint32_t NameChecksum(std::string_view text) {
  static const std::array<uint32_t, 256> table = ChecksumTable();
  uint32_t c = 0xFFFFFFFFu;
  // The low byte of the register and the character pick the table entry: for a leading "A" that is
  // 0xFF ^ 0x41 = 0xBE. Names that differ only after character 50 share a checksum.
  for (unsigned char b : text.substr(0, 50)) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c;
}

uint32_t UpperNameChecksum(std::string_view text) {
  // Cut at the same 50 characters as NameChecksum, so the copy stays small and the result is
  // unaffected.
  std::string upper(text.substr(0, 50));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return NameChecksum(upper);
}

IndexRecord DecodeIndexRecord(std::string_view image) {
  IndexRecord record;
  ByteReader reader(image.substr(0, kIndexRecordSize));
  reader.Field(record.NameCrc, 0);
  reader.Field(record.HandleCrc, 4);
  return record;
}

std::string EncodeIndexRecord(const IndexRecord& record) {
  std::string image;
  ByteWriter writer(image);
  writer.Field(record.NameCrc, 0);
  writer.Field(record.HandleCrc, 4);
  return image;
}

std::string OnlineRecordName(std::string_view image) { return GetText(image, 0, 35); }

std::string EncodeOnlineRecord(std::string_view name) {
  std::string image(kOnlineRecordSize, '\0');
  PutText(image, 0, 35, name);
  return image;
}

std::string FlagString(uint8_t flags) {
  std::string text(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    // Bit 0 goes leftmost, the reverse of written binary: 0x80 gives "-------X".
    if (flags & (1 << bit)) text[bit] = 'X';
  }
  return text;
}

uint8_t ParseFlagString(std::string_view text) {
  uint8_t flags = 0;
  for (size_t k = 0; k < text.size() && k < 8; ++k) {
    if (text[k] == 'X' || text[k] == 'x') flags |= static_cast<uint8_t>(1 << k);
  }
  return flags;
}

}  // namespace kav
