/*
 * Pins the byte layout of the board's fixed-size records by comparing encoded images with literal
 * bytes at literal offsets. Random images go through decode and encode, or through a setter, and
 * the bytes a call does not own must come back unchanged. The readers of single fields are tried
 * with lengths, versions and record numbers at the edges of their ranges. The door file is text
 * and is checked by its lines. Each test builds its own images and shares no state with the
 * others.
 */
#include "records/board_records.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/record_images.h"

namespace kav {
namespace {

using testing::Pascal;
using testing::RandomImage;

TEST(SysInfoTest, LayoutAndRoundTrip) {
  const std::string random = RandomImage(kSysInfoSize, 1);
  // The random bytes also fill the gaps, the length bytes and the space behind short strings, so
  // equality holds only if decoding keeps what it does not interpret.
  EXPECT_EQ(EncodeSysInfo(DecodeSysInfo(random)), random);

  SysInfoRecord record = DecodeSysInfo(random);
  record.TotalCalls = 9999999;  // 0x0098967F
  record.LastCaller.Set("Jane Doe");
  const std::string image = EncodeSysInfo(record);
  ASSERT_EQ(image.size(), kSysInfoSize);
  // The length is given because the literal ends in a NUL: without it the expected string would
  // stop after three bytes.
  EXPECT_EQ(image.substr(0, 4), std::string("\x7F\x96\x98\x00", 4));
  EXPECT_EQ(image.substr(4, 9), Pascal("Jane Doe"));
  EXPECT_EQ(image.substr(13), random.substr(13));  // bytes behind the name and 40-167 kept
  record.LastHandle.Set("JD");
  const std::string with_handle = EncodeSysInfo(record);
  EXPECT_EQ(with_handle.substr(0, 40), image.substr(0, 40));
  EXPECT_EQ(with_handle.substr(40, 3), Pascal("JD"));
  EXPECT_EQ(with_handle.substr(43), random.substr(43));  // behind the handle and 76-167 kept

  std::string empty_caller = image;
  // Clears the length byte alone. The characters of "Jane Doe" still stand from 5 on, so the
  // length has to decide the text.
  empty_caller[4] = '\0';
  EXPECT_EQ(DecodeSysInfo(empty_caller).LastCaller.text(), "");
}

TEST(LanguageTest, LayoutAndRoundTrip) {
  const std::string random = RandomImage(kLanguageRecordSize, 2);
  EXPECT_EQ(EncodeLanguageRecord(DecodeLanguageRecord(random)), random);

  LanguageRecord record;
  record.Name.Set("English");
  record.MenuDirectory.Set("C:\\RA\\MENUS\\");
  record.TextDirectory.Set("C:\\RA\\TEXT\\");
  const std::string image = EncodeLanguageRecord(record);
  ASSERT_EQ(image.size(), kLanguageRecordSize);
  EXPECT_EQ(image.substr(0, 8), Pascal("English"));
  // A string of capacity 60 takes 61 bytes with its length byte: 83 + 61 = 144, where the next
  // directory begins.
  EXPECT_EQ(image.substr(83, 13), Pascal("C:\\RA\\MENUS\\"));
  EXPECT_EQ(image.substr(144, 12), Pascal("C:\\RA\\TEXT\\"));

  // Two whole records and four bytes more, too few for a third: the tail is dropped without an
  // error.
  const std::vector<LanguageRecord> file = DecodeLanguageFile(image + random + "tail");
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0], record);
  EXPECT_EQ(EncodeLanguageRecord(file[1]), random);
}

TEST(LanguageTest, LengthBytesAboveTheCapacityReadAsTheCapacity) {
  std::string image = RandomImage(kLanguageRecordSize, 5);
  image[0] = '\xFF';
  // One above the capacity of 60, the smallest length that has to be cut; the other two are far
  // above theirs (255 against 20, 200 against 60).
  image[83] = '\x3D';  // 61
  image[144] = '\xC8';
  const LanguageRecord record = DecodeLanguageRecord(image);
  EXPECT_EQ(record.Name.text(), image.substr(1, 20));
  EXPECT_EQ(record.MenuDirectory.text(), image.substr(84, 60));
  EXPECT_EQ(record.TextDirectory.text(), image.substr(145, 60));
  EXPECT_EQ(EncodeLanguageRecord(record), image) << "the length bytes are kept as read";
}

TEST(ConfigRaTest, DirectoryAtItsOffset) {
  const std::string image = MakeConfigRa("C:\\RA");
  ASSERT_EQ(image.size(), kConfigRaSize);
  EXPECT_EQ(image.substr(812, 6), Pascal("C:\\RA"));
  EXPECT_EQ(ConfigRaDirectory(image), "C:\\RA");
  std::string odd = RandomImage(kConfigRaSize, 3);
  odd[812] = '\xFF';  // a length above the capacity reads as 60
  EXPECT_EQ(ConfigRaDirectory(odd), odd.substr(813, 60));
}

// The board's release from CONFIG.RA's VersionID, its first word (low
// byte first): 0x260 to 0x2FF is 2.6x, anything else 2.50, or EleBBS when
// its CONFIG.ELE stands beside; the date formats each takes.
TEST(ConfigRaTest, TheVersionIdSaysTheBoardsRelease) {
  // 0x025F and 0x0300 lie just outside the 2.6x range on either side. 0x6202 is 0x0262 with its
  // bytes swapped: a reader that took the high byte first would call it 2.6x.
  const std::pair<uint16_t, BoardRelease> cases[] = {
      {0x0250, BoardRelease::k250}, {0x0000, BoardRelease::k250}, {0x025F, BoardRelease::k250},
      {0x0260, BoardRelease::k26x}, {0x0262, BoardRelease::k26x}, {0x02FF, BoardRelease::k26x},
      {0x0300, BoardRelease::k250}, {0x6202, BoardRelease::k250},
  };
  for (const auto& [version_id, release] : cases) {
    const std::string image = MakeConfigRa("C:\\RA", version_id);
    EXPECT_EQ(BoardReleaseOf(image), release) << std::hex << version_id;
    EXPECT_EQ(ConfigRaDirectory(image), "C:\\RA");
  }
  EXPECT_EQ(MakeConfigRa("C:\\RA", 0x262).substr(0, 3), std::string("\x62\x02\x00", 3));
  EXPECT_EQ(BoardReleaseOf(std::string("\x62", 1)), BoardRelease::k250) << "too short";
  struct BesideEleBbs {
    std::string image;
    BoardRelease release;
  };
  // A 2.6x version wins over CONFIG.ELE. The flag turns just the answers that would be 2.50 into
  // EleBBS, the one for an empty image included.
  const BesideEleBbs beside[] = {
      {MakeConfigRa("C:\\RA", 0x250), BoardRelease::kEleBbs},
      {MakeConfigRa("C:\\RA", 0x000), BoardRelease::kEleBbs},
      {MakeConfigRa("C:\\RA", 0x262), BoardRelease::k26x},
      {std::string(), BoardRelease::kEleBbs},
  };
  for (const BesideEleBbs& c : beside) {
    EXPECT_EQ(BoardReleaseOf(c.image, true), c.release) << "with CONFIG.ELE, " << c.image.size();
  }
  EXPECT_EQ(LastDateFormat(BoardRelease::k250), 4);
  EXPECT_EQ(LastDateFormat(BoardRelease::k26x), 8);
  EXPECT_EQ(LastDateFormat(BoardRelease::kEleBbs), 8);
}

TEST(ExitInfoTest, CallerRecordAndNumber) {
  UserRecord caller;
  caller.Name.Set("Jane Doe");
  caller.Security = 100;
  const std::string image = MakeExitInfo(caller, 12);
  ASSERT_EQ(image.size(), kExitInfoSize);
  EXPECT_EQ(image.substr(241, kUserRecordSize), EncodeUserRecord(caller));
  EXPECT_EQ(image.substr(1299, 2), std::string("\x0C\x00", 2));
  EXPECT_EQ(ExitInfoUser(image), caller);
  EXPECT_EQ(ExitInfoCallerRecordNumber(image), 12);

  std::string random = RandomImage(kExitInfoSize, 4);
  // FF FF is -1 as a signed 16-bit number; read as unsigned it would name record 65535.
  random[1299] = '\xFF';
  random[1300] = '\xFF';
  EXPECT_EQ(ExitInfoCallerRecordNumber(random), -1);
  std::string changed = random;
  SetExitInfoUser(changed, caller);
  // The record fills 241 to 1256 (1016 bytes). With random bytes on both sides, a write outside
  // that span shows up here or in the next check.
  EXPECT_EQ(changed.substr(0, 241), random.substr(0, 241));
  EXPECT_EQ(changed.substr(1257), random.substr(1257));
  EXPECT_EQ(ExitInfoUser(changed), caller);
}

TEST(DoorFileTest, TwelveLinesInTheBoardsOrder) {
  DoorFileFields fields;
  fields.bbs_name = "The Demo Board";
  fields.sysop_first_name = "Orvel";
  fields.sysop_last_name = "Dansky";
  fields.port = 1;
  fields.line_rate = 2400;
  fields.caller_first_name = "Jane";
  fields.caller_last_name = "Doe";
  fields.caller_location = "Boston, MA";
  fields.graphics = 1;
  fields.security = 100;
  fields.minutes_left = 45;
  const std::vector<std::string> lines = DoorFileLines(fields);
  // An ASSERT, because the checks below index into the vector; indexes count from 0, so lines[3]
  // is the fourth line.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "COM1");
  EXPECT_EQ(lines[4], "2400 BAUD,N,8,1");
  EXPECT_EQ(lines[6], "Jane");
  EXPECT_EQ(lines[7], "Doe");
  EXPECT_EQ(lines[9], "1");
  EXPECT_EQ(DoorFileText(fields).substr(0, 16), "The Demo Board\r\n");
  const std::string text = DoorFileText(fields);
  EXPECT_EQ(text.substr(text.size() - 4), "45\r\n");
}

TEST(CallerRecordInTest, ARecordNumberOutsideTheFileNamesNoCaller) {
  // Records count from 0: of 3 users, 2 is the last and 3 is outside, and with no users even 0 is.
  // 300 is 0x012C, so it needs both bytes; 32767 is the largest number the field holds.
  struct Case {
    int16_t stored;
    int64_t users;
    int expected;
  } cases[] = {{0, 3, 0},       {2, 3, 2},       {3, 3, -1}, {-1, 3, -1},
               {-32768, 3, -1}, {300, 301, 300}, {0, 0, -1}, {32767, 40000, 32767}};
  for (const Case& c : cases) {
    std::string image(kExitInfoSize, '\0');
    // Low byte first. The masks keep the two's complement bytes of a negative number: -32768 is
    // stored as 00 80.
    image[kExitInfoCallerRecordOffset] = static_cast<char>(c.stored & 0xFF);
    image[kExitInfoCallerRecordOffset + 1] = static_cast<char>((c.stored >> 8) & 0xFF);
    EXPECT_EQ(CallerRecordIn(image, c.users), c.expected) << c.stored << " of " << c.users;
  }
  EXPECT_EQ(CallerRecordIn("", 10), -1) << "local mode has no exchange record";
}

}  // namespace
}  // namespace kav
