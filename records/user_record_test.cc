/*
 * Pins the binary layout of the 1016-byte user record and of the small index and online records
 * that go with it, plus the name checksum and the flag text. Most record tests build an image,
 * decode it, perhaps change a field, encode it again and compare bytes, so a field that moves,
 * widens or changes byte order shows up at once. Random images stand in for records whose unused
 * bytes hold leftovers, which decoding and encoding have to carry through untouched. The later
 * tests check what is computed from a record: defaults for a new user, checksums that ignore ASCII
 * case, and flag strings in both directions.
 */
#include "records/user_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "testing/record_images.h"

namespace kav {
namespace {

using testing::Pascal;
using testing::RandomImage;

// Random images contain length bytes above a text's capacity and leftovers behind short texts.
// Equality therefore holds only while decoding keeps the raw bytes and does not tidy them up. The
// seed in the message makes a failing image repeatable.
TEST(UserRecordTest, RoundTripKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = RandomImage(kUserRecordSize, seed);
    EXPECT_EQ(EncodeUserRecord(DecodeUserRecord(image)), image) << "seed " << seed;
  }
  const std::string zeros(kUserRecordSize, '\0');
  EXPECT_EQ(EncodeUserRecord(DecodeUserRecord(zeros)), zeros);
  EXPECT_EQ(EncodeUserRecord(UserRecord{}).size(), kUserRecordSize);
}

// The input may be longer than one record: the second image must neither leak into the result nor
// make decoding fail.
TEST(UserRecordTest, DecodeReadsOnlyTheFirstRecord) {
  std::string two = RandomImage(kUserRecordSize, 7) + RandomImage(kUserRecordSize, 8);
  EXPECT_EQ(EncodeUserRecord(DecodeUserRecord(two)), two.substr(0, kUserRecordSize));
}

// One change to one field. `bytes` is compared over its own length only and may be shorter than
// `width`, because a text that is set keeps the old characters behind it. An empty `bytes` checks
// nothing at the offset itself.
struct FieldCase {
  const char* field;
  size_t offset;
  std::function<void(UserRecord&)> set;
  std::string bytes;  // what the file holds at `offset` afterwards
  size_t width;       // the field's whole size in the file
};

// Rows follow the file, so an offset plus its width gives the next offset: Name is one length byte
// and 35 characters, 0 + 36 = 36, where Location starts. Numbers are little-endian, so 0x11223344
// is stored as 44 33 22 11 and Credit -2 as FE FF FF FF. Expected bytes that contain a zero need
// std::string with a length, since a plain literal would end at the first zero: "\x18\x00" would
// become one byte.
std::vector<FieldCase> FieldCases() {
  using R = UserRecord&;
  return {
      {"Name", 0, [](R r) { r.Name.Set("Jo"); }, Pascal("Jo"), 36},
      {"Location", 36, [](R r) { r.Location.Set("Oslo"); }, Pascal("Oslo"), 26},
      {"Org", 62, [](R r) { r.Org.Set("X"); }, Pascal("X"), 51},
      {"Address1", 113, [](R r) { r.Address1.Set("A1"); }, Pascal("A1"), 51},
      {"Address2", 164, [](R r) { r.Address2.Set("A2"); }, Pascal("A2"), 51},
      {"Address3", 215, [](R r) { r.Address3.Set("A3"); }, Pascal("A3"), 51},
      {"Handle", 266, [](R r) { r.Handle.Set("Zed"); }, Pascal("Zed"), 36},
      {"Comment", 302, [](R r) { r.Comment.Set("c"); }, Pascal("c"), 81},
      {"PasswordCrc", 383, [](R r) { r.PasswordCrc = 0x11223344; }, "\x44\x33\x22\x11", 4},
      {"DataPhone", 387, [](R r) { r.DataPhone.Set("555"); }, Pascal("555"), 16},
      {"HomePhone", 403, [](R r) { r.HomePhone.Set("666"); }, Pascal("666"), 16},
      {"LastTime", 419, [](R r) { r.LastTime.Set("12:34"); }, Pascal("12:34"), 6},
      {"LastDate", 425, [](R r) { r.LastDate.Set("10-15-93"); }, Pascal("10-15-93"), 9},
      {"Options1", 434, [](R r) { r.Options1 = 0x81; }, "\x81", 1},
      {"Options2", 435, [](R r) { r.Options2 = 0x42; }, "\x42", 1},
      {"FlagsA", 436, [](R r) { r.FlagsA = 1; }, "\x01", 1},
      {"FlagsB", 437, [](R r) { r.FlagsB = 2; }, "\x02", 1},
      {"FlagsC", 438, [](R r) { r.FlagsC = 4; }, "\x04", 1},
      {"FlagsD", 439, [](R r) { r.FlagsD = 0x80; }, "\x80", 1},
      {"Credit", 440, [](R r) { r.Credit = -2; }, "\xFE\xFF\xFF\xFF", 4},
      {"Pending", 444, [](R r) { r.Pending = 0x01020304; }, "\x04\x03\x02\x01", 4},
      {"Msgs", 448, [](R r) { r.Msgs = 0xBEEF; }, "\xEF\xBE", 2},
      {"Security", 450, [](R r) { r.Security = 65535; }, "\xFF\xFF", 2},
      {"Read", 452, [](R r) { r.Read = 258; }, std::string("\x02\x01\x00\x00", 4), 4},
      {"NumberOfCalls", 456, [](R r) { r.NumberOfCalls = 0x7F000001; },
       std::string("\x01\x00\x00\x7F", 4), 4},
      {"Uploads", 460, [](R r) { r.Uploads = 0x0A0B0C0D; }, "\x0D\x0C\x0B\x0A", 4},
      {"Downloads", 464, [](R r) { r.Downloads = 0x0E0F1011; }, "\x11\x10\x0F\x0E", 4},
      {"UploadK", 468, [](R r) { r.UploadK = 0x12131415; }, "\x15\x14\x13\x12", 4},
      {"DownloadK", 472, [](R r) { r.DownloadK = 0x16171819; }, "\x19\x18\x17\x16", 4},
      {"TodayK", 476, [](R r) { r.TodayK = 0x1A1B1C1D; }, "\x1D\x1C\x1B\x1A", 4},
      {"TimeUsedToday", 480, [](R r) { r.TimeUsedToday = -300; }, "\xD4\xFE", 2},
      {"ScreenLength", 482, [](R r) { r.ScreenLength = 24; }, std::string("\x18\x00", 2), 2},
      {"LastPwdChange", 484, [](R r) { r.LastPwdChange = 9; }, "\x09", 1},
      {"Group", 485, [](R r) { r.Group = 0x0302; }, "\x02\x03", 2},
      {"CombinedAreas", 487,
       [](R r) {
         // Sets both ends of the array, though the row's `bytes` can show only the first. The last
         // element is checked at byte 886 after the loop of the test that uses this table.
         r.CombinedAreas[0] = 0xAA;
         r.CombinedAreas[399] = 0xBB;
       },
       "\xAA", 400},
      {"FirstDate", 887, [](R r) { r.FirstDate.Set("01-02-93"); }, Pascal("01-02-93"), 9},
      {"Birthdate", 896, [](R r) { r.Birthdate.Set("03-04-65"); }, Pascal("03-04-65"), 9},
      {"SubDate", 905, [](R r) { r.SubDate.Set("05-06-94"); }, Pascal("05-06-94"), 9},
      {"ScreenWidth", 914, [](R r) { r.ScreenWidth = 0x5A; }, "\x5A", 1},
      {"Language", 915, [](R r) { r.Language = 3; }, "\x03", 1},
      {"DateFormat", 916, [](R r) { r.DateFormat = 4; }, "\x04", 1},
      {"ForwardTo", 917, [](R r) { r.ForwardTo.Set("Sysop"); }, Pascal("Sysop"), 36},
      {"MsgArea", 953, [](R r) { r.MsgArea = 0x0201; }, "\x01\x02", 2},
      {"FileArea", 955, [](R r) { r.FileArea = 0x0403; }, "\x03\x04", 2},
      {"Protocol", 957, [](R r) { r.Protocol = 'Z'; }, "Z", 1},
      {"FileGroup", 958, [](R r) { r.FileGroup = 0x0605; }, "\x05\x06", 2},
      {"LastDobCheck", 960, [](R r) { r.LastDobCheck = 7; }, "\x07", 1},
      {"Sex", 961, [](R r) { r.Sex = 2; }, "\x02", 1},
      {"XiRecord", 962, [](R r) { r.XiRecord = 0x04030201; }, "\x01\x02\x03\x04", 4},
      {"MsgGroup", 966, [](R r) { r.MsgGroup = 0x0807; }, "\x07\x08", 2},
      {"Attribute3", 968, [](R r) { r.Attribute3 = 0x21; }, "\x21", 1},
      {"KeptPassword", 969, [](R r) { r.KeptPassword.Set("SECRET"); }, Pascal("SECRET"), 16},
      {"LastDateCentury", 985, [](R r) { r.LastDateCentury.Set("19"); }, Pascal("19"), 3},
      {"FirstDateCentury", 988, [](R r) { r.FirstDateCentury.Set("20"); }, Pascal("20"), 3},
      {"BirthdateCentury", 991, [](R r) { r.BirthdateCentury.Set("19"); }, Pascal("19"), 3},
      {"SubDateCentury", 994, [](R r) { r.SubDateCentury.Set("20"); }, Pascal("20"), 3},
      {"Reserved997", 997, [](R r) { r.Reserved997[18] = 0xCC; }, "", 19},
  };
}

// A fresh decode of the same image for each row keeps changes from adding up, so a differing byte
// belongs to the field named in the trace.
TEST(UserRecordTest, EachFieldLandsAtItsOffsetAndTouchesNothingElse) {
  const std::string original = RandomImage(kUserRecordSize, 42);
  size_t covered = 0;
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.field);
    UserRecord record = DecodeUserRecord(original);
    c.set(record);
    const std::string image = EncodeUserRecord(record);
    // Asserted, not expected, because the loop below indexes the image up to this size.
    ASSERT_EQ(image.size(), kUserRecordSize);
    EXPECT_EQ(image.substr(c.offset, c.bytes.size()), c.bytes);
    for (size_t i = 0; i < kUserRecordSize; ++i) {
      // The field owns the half-open range from offset to offset + width. Bytes inside it but
      // behind `bytes` are not compared.
      if (i < c.offset || i >= c.offset + c.width) {
        // An assert ends the whole test at the first stray byte, which avoids hundreds of failures
        // when everything behind a field has shifted.
        ASSERT_EQ(image[i], original[i]) << "byte " << i << " changed";
      }
    }
    covered += c.width;
  }
  // The table names every byte of the record once.
  EXPECT_EQ(covered, kUserRecordSize);
  // Covers the array ends that the table cannot: 487 + 399 = 886 for CombinedAreas and 997 + 18 =
  // 1015, the last byte of the record, for Reserved997.
  UserRecord record = DecodeUserRecord(original);
  record.CombinedAreas[399] = 0xBB;
  record.Reserved997[18] = 0xCC;
  const std::string image = EncodeUserRecord(record);
  // The cast is needed where char is signed: 0xBB would otherwise compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(image[886]), 0xBB);
  EXPECT_EQ(static_cast<uint8_t>(image[1015]), 0xCC);
}

// Name and Handle have the same width, as do the adjoining DataPhone and HomePhone, so an offset
// must be found by the member itself and not by its size.
TEST(UserRecordTest, FieldOffsetsComeFromTheLayout) {
  EXPECT_EQ(UserFieldOffset(&UserRecord::Name), 0u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::Location), 36u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::Handle), 266u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::Comment), 302u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::DataPhone), 387u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::HomePhone), 403u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::FlagsA), 436u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::FlagsD), 439u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::Security), 450u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::Birthdate), 896u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::XiRecord), 962u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::KeptPassword), 969u);
  EXPECT_EQ(UserFieldOffset(&UserRecord::SubDateCentury), 994u);
}

// Reads a hand-made image, so a mistake that encoding and decoding share cannot cancel out as it
// would in a round trip. Security is 2C 01, that is 0x012C = 300, and FF FF in TimeUsedToday must
// come out signed.
TEST(UserRecordTest, DecodedFieldsReadTheRightBytes) {
  std::string image(kUserRecordSize, '\0');
  // Eleven bytes are a length byte and ten characters. Replacing as many bytes as are written
  // keeps the image's size, and with it the offsets used below.
  image.replace(0, 11, Pascal("John Smith"));
  image.replace(266, 4, Pascal("JJS"));
  image[450] = '\x2C';  // Security 300
  image[451] = '\x01';
  image[957] = 'Z';
  image.replace(480, 2, "\xFF\xFF");  // TimeUsedToday -1
  const UserRecord record = DecodeUserRecord(image);
  EXPECT_EQ(record.Name.text(), "John Smith");
  EXPECT_EQ(record.Handle.text(), "JJS");
  EXPECT_EQ(record.Security, 300);
  EXPECT_EQ(record.Protocol, 'Z');
  EXPECT_EQ(record.TimeUsedToday, -1);
}

// Setting "Al" writes the length 2 and overwrites "Jo", leaving "hn Smith" in place; text() stops
// at the new length. The expected literal is split after \x02 because the A that follows would be
// taken as another hex digit.
TEST(UserRecordTest, TextKeepsBytesBehindItsLength) {
  std::string image(kUserRecordSize, '\0');
  image.replace(0, 11, Pascal("John Smith"));
  UserRecord record = DecodeUserRecord(image);
  record.Name.Set("Al");
  const std::string out = EncodeUserRecord(record);
  // The old characters behind the new length stay, as the board leaves them.
  EXPECT_EQ(out.substr(0, 11), std::string("\x02"
                                           "Alhn Smith"));
  EXPECT_EQ(record.Name.text(), "Al");
}

// A length byte is not trusted as a count. LastTime claims 9 characters but yields the five at 420
// to 424, so reading does not run on into LastDate at 425.
TEST(UserRecordTest, LengthAboveCapacityReadsAsCapacity) {
  std::string image = RandomImage(kUserRecordSize, 3);
  image[0] = '\xFF';    // Name, capacity 35
  image[419] = '\x09';  // LastTime, capacity 5; the next field follows at 425
  const UserRecord record = DecodeUserRecord(image);
  EXPECT_EQ(record.Name.text(), image.substr(1, 35));
  EXPECT_EQ(record.LastTime.text(), image.substr(420, 5));
  // Kept as read, so the record is written back as it was.
  EXPECT_EQ(EncodeUserRecord(record), image);
}

// Unlike a length that was decoded, one written by Set is within capacity: nine characters are cut
// to five and the stored length byte says 5 too.
TEST(UserRecordTest, SetCutsToCapacity) {
  UserRecord record;
  record.LastTime.Set("12:345678");
  EXPECT_EQ(record.LastTime.text(), "12:34");
  EXPECT_EQ(record.LastTime.length_byte(), 5);
  record.Name.Set(std::string(60, 'N'));
  EXPECT_EQ(record.Name.size(), 35u);
}

TEST(UserRecordTest, NewUserValuesTakeNothingOfTheRecordTheyReplace) {
  // Every byte of the record set, as on a board that keeps passwords and
  // century texts.
  UserRecord record = DecodeUserRecord(std::string(kUserRecordSize, '\x37'));
  // Set leaves 0x37 bytes behind these texts. Clearing the length alone would leave them in the
  // record, which is why whole byte ranges are compared below.
  record.KeptPassword.Set("OLDSECRET");
  record.LastDateCentury.Set("19");
  SetNewUserValues(record);
  EXPECT_EQ(record.Name.text(), "New User");
  EXPECT_EQ(record.Handle.text(), "");
  EXPECT_EQ(record.LastTime.text(), "  :  ");
  EXPECT_EQ(record.LastDate.text(), "  -  -  ");
  EXPECT_EQ(record.SubDate.text(), "  -  -  ");
  EXPECT_EQ(record.PasswordCrc, 0u);
  EXPECT_EQ(record.Security, 0);
  EXPECT_EQ(record.DateFormat, 1);
  EXPECT_EQ(record.Protocol, '@');
  const std::string image = EncodeUserRecord(record);
  EXPECT_EQ(image.substr(957, 1), "@");
  EXPECT_EQ(image.substr(914, 1), "\x50") << "ScreenWidth 80";
  struct Zeroed {
    const char* what;
    size_t from, to;  // inclusive
  };
  // The last range holds 48 bytes: Attribute3 (1), KeptPassword (16), four century texts (12) and
  // Reserved997 (19).
  for (const Zeroed& z : {Zeroed{"the combined areas", 487, 886}, Zeroed{"XiRecord", 962, 965},
                          Zeroed{"the flag byte, kept password and century texts", 968, 1015}}) {
    SCOPED_TRACE(z.what);
    EXPECT_EQ(image.substr(z.from, z.to - z.from + 1), std::string(z.to - z.from + 1, '\0'));
  }
}

// The checksum is a CRC-32 that starts from all ones and skips the final inversion, so an empty
// name gives 0xFFFFFFFF.
TEST(ChecksumTest, KnownValues) {
  EXPECT_EQ(NameChecksum("ABC"), 0x5C7CFCB7u);
  EXPECT_EQ(NameChecksum(""), 0xFFFFFFFFu);
  // The usual CRC-32 of "123456789" is 0xCBF43926; without the final inversion:
  EXPECT_EQ(NameChecksum("123456789"), ~0xCBF43926u);
  EXPECT_EQ(UpperNameChecksum("abc"), 0x5C7CFCB7u);
  EXPECT_EQ(UpperNameChecksum("john smith"), NameChecksum("JOHN SMITH"));
}

// The fiftieth character still counts, the fifty-first does not: changing the last Q to R alters
// the result, adding a tail does not.
TEST(ChecksumTest, OnlyTheFirstFiftyCharactersCount) {
  const std::string fifty(50, 'Q');
  EXPECT_EQ(NameChecksum(fifty + "tail"), NameChecksum(fifty));
  EXPECT_NE(NameChecksum(fifty.substr(0, 49) + "R"), NameChecksum(fifty));
}

// Upper-casing covers a to z alone. Folding 0x94 to 0x99 as well would give such names a different
// checksum.
TEST(ChecksumTest, UpperCasingLeavesCp437LettersAlone) {
  // "Jörg" in CP437: o-umlaut is 0x94 and its capital 0x99 stays different.
  EXPECT_EQ(UpperNameChecksum("J\x94rg"), NameChecksum("J\x94RG"));
  EXPECT_NE(UpperNameChecksum("J\x94rg"), NameChecksum("J\x99RG"));
}

// The index stores checksums of the upper-cased texts, name first and then handle, as two
// little-endian 32-bit numbers. It is a snapshot, so IndexRecordFor has to be called again once
// the user has changed.
TEST(IndexRecordTest, ChecksumsOfNameAndHandle) {
  UserRecord user;
  user.Name.Set("john smith");
  const IndexRecord index = IndexRecordFor(user);
  EXPECT_EQ(index.NameCrc, NameChecksum("JOHN SMITH"));
  EXPECT_EQ(index.HandleCrc, 0xFFFFFFFFu);  // empty handle
  user.Handle.Set("Zorro");
  EXPECT_EQ(IndexRecordFor(user).HandleCrc, NameChecksum("ZORRO"));

  const std::string bytes = EncodeIndexRecord({0x5C7CFCB7u, 0xFFFFFFFFu});
  EXPECT_EQ(bytes, "\xB7\xFC\x7C\x5C\xFF\xFF\xFF\xFF");
  EXPECT_EQ(DecodeIndexRecord(bytes), (IndexRecord{0x5C7CFCB7u, 0xFFFFFFFFu}));
}

// A slot is a length byte followed by the name. A zeroed slot reads as an empty name, and a length
// of 0xC8 (200) is cut to 35 characters.
TEST(OnlineRecordTest, NameAndFreeSlot) {
  const std::string record = EncodeOnlineRecord("John Smith");
  ASSERT_EQ(record.size(), kOnlineRecordSize);
  EXPECT_EQ(OnlineRecordName(record), "John Smith");
  EXPECT_EQ(OnlineRecordName(std::string(kOnlineRecordSize, '\0')), "");
  std::string oversized = RandomImage(kOnlineRecordSize, 5);
  oversized[0] = '\xC8';
  EXPECT_EQ(OnlineRecordName(oversized), oversized.substr(1, 35));
}

// The leftmost character is bit 0: 5 = 1 + 4 sets the first and third characters, and 0x40 the
// seventh.
TEST(FlagStringTest, BothDirections) {
  struct Case {
    uint8_t flags;
    const char* text;
  };
  for (const Case& c : {Case{0, "--------"}, Case{5, "X-X-----"}, Case{129, "X------X"},
                        Case{255, "XXXXXXXX"}, Case{0x40, "------X-"}}) {
    EXPECT_EQ(FlagString(c.flags), c.text);
    EXPECT_EQ(ParseFlagString(c.text), c.flags);
  }
  EXPECT_EQ(ParseFlagString("xx------"), 3);
  // A character that is no X still takes up its position: here X is bit 0 and the x in fifth place
  // is bit 4, giving 1 + 16.
  EXPECT_EQ(ParseFlagString("X?O x"), 1 | 16);  // only X counts, either case
  EXPECT_EQ(ParseFlagString("X"), 1);
  EXPECT_EQ(ParseFlagString("--------X"), 0);  // a ninth character is no flag
}

}  // namespace
}  // namespace kav
