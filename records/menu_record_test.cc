/*
 * Tests the byte layout of a menu record and the splitting of a file into records. Random images
 * serve as input, so a byte that is lost, moved or overwritten shows up as a difference from the
 * original. The field table changes one field at a time and also proves, by adding up widths, that
 * the whole record is accounted for. The remaining tests cover blank lines, the display of hot
 * keys, and files with no whole record or a partial last one.
 */
#include "records/menu_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/safe_text.h"
#include "testing/record_images.h"

namespace kav {
namespace {

using testing::Pascal;
using testing::RandomImage;

// Random bytes also fill Reserved and the space behind a text's length, which a record made by
// hand would mostly leave at 0.
TEST(MenuRecordTest, RoundTripKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = RandomImage(kMenuRecordSize, seed);
    EXPECT_EQ(EncodeMenuRecord(DecodeMenuRecord(image)), image) << "seed " << seed;
  }
  EXPECT_EQ(EncodeMenuRecord(MenuRecord{}).size(), kMenuRecordSize);
}

// One field's change and the bytes it must produce. `bytes` may be shorter than `width`: the start
// of the field is compared with `bytes`, and only what lies outside `width` must stay unchanged.
struct FieldCase {
  const char* field;
  size_t offset;
  std::function<void(MenuRecord&)> set;
  std::string bytes;
  size_t width;
};

TEST(MenuRecordTest, EachFieldLandsAtItsOffsetAndTouchesNothingElse) {
  using R = MenuRecord&;
  // Values containing zero bytes are built with an explicit length, since a std::string made from
  // a plain literal ends at the first zero. Numbers have the low byte first: 2400 is 0x0960,
  // stored 60 09 00 00.
  const std::vector<FieldCase> cases = {
      {"ActionType", 0, [](R r) { r.ActionType = 74; }, "\x4A", 1},
      {"MinSecurity", 1, [](R r) { r.MinSecurity = 0x0102; }, "\x02\x01", 2},
      {"MaxSecurity", 3, [](R r) { r.MaxSecurity = 0xFFFE; }, "\xFE\xFF", 2},
      {"FlagsOff", 5,
       [](R r) {
         r.FlagsOff = {1, 2, 3, 4};
       },
       "\x01\x02\x03\x04", 4},
      {"FlagsOn", 9,
       [](R r) {
         r.FlagsOn = {5, 6, 7, 8};
       },
       "\x05\x06\x07\x08", 4},
      {"TimeLeft", 13, [](R r) { r.TimeLeft = 0x0A0B; }, "\x0B\x0A", 2},
      {"TimeUsed", 15, [](R r) { r.TimeUsed = 0x0C0D; }, "\x0D\x0C", 2},
      {"Age", 17, [](R r) { r.Age = 18; }, "\x12", 1},
      {"Terminal", 18, [](R r) { r.Terminal = 2; }, "\x02", 1},
      {"MinSpeed", 19, [](R r) { r.MinSpeed = 2400; }, std::string("\x60\x09\x00\x00", 4), 4},
      {"MaxSpeed", 23, [](R r) { r.MaxSpeed = -1; }, "\xFF\xFF\xFF\xFF", 4},
      {"CreditNeeded", 27, [](R r) { r.CreditNeeded = 0x01020304; }, "\x04\x03\x02\x01", 4},
      {"FlatCost", 31, [](R r) { r.FlatCost = 0x05060708; }, "\x08\x07\x06\x05", 4},
      {"TimeCost", 35, [](R r) { r.TimeCost = 0x090A0B0C; }, "\x0C\x0B\x0A\x09", 4},
      {"Nodes", 39,
       [](R r) {
         // The set is emptied first because the decoded record holds random bits. The two bits
         // then set are nodes 0 and 255, the ends of the range.
         r.Nodes = {};
         r.Nodes[0] = 1;
         r.Nodes[31] = 0x80;
       },
       std::string("\x01") + std::string(30, '\0') + "\x80", 32},
      {"Groups", 71,
       [](R r) {
         // Bit 1 of byte 1 is group 9: 9 / 8 = 1 and 9 % 8 = 1.
         r.Groups = {};
         r.Groups[1] = 2;
       },
       std::string("\x00\x02", 2), 32},
      {"StartTime", 103, [](R r) { r.StartTime = {0, 1, 2, 3, 4, 5, 0x0102}; },
       std::string("\0\0\1\0\2\0\3\0\4\0\5\0\2\1", 14), 14},
      {"StopTime", 117, [](R r) { r.StopTime.fill(1439); }, std::string(7, '\0'), 14},
      {"Display", 131, [](R r) { r.Display.Set("[M]essages"); }, Pascal("[M]essages"), 136},
      {"HotKey", 267, [](R r) { r.HotKey.Set("M"); }, Pascal("M"), 9},
      {"Data", 276, [](R r) { r.Data.Set("MESSAGE"); }, Pascal("MESSAGE"), 136},
      {"Foreground", 412, [](R r) { r.Foreground = 14; }, "\x0E", 1},
      {"Background", 413, [](R r) { r.Background = 1; }, "\x01", 1},
      {"Reserved", 414,
       [](R r) {
         r.Reserved[0] = 0x77;
         r.Reserved[49] = 0x66;
       },
       "\x77", 50},
  };
  const std::string original = RandomImage(kMenuRecordSize, 9);
  size_t covered = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.field);
    // Decoding the original afresh keeps one case's change out of the next.
    MenuRecord record = DecodeMenuRecord(original);
    c.set(record);
    const std::string image = EncodeMenuRecord(record);
    // StopTime is checked day by day here, not against the bytes in its table row.
    if (std::string(c.field) == "StopTime") {
      // 1439 is 9F 05, seven times.
      for (int day = 0; day < 7; ++day) {
        // Two bytes a day: the last day lies at 117 + 12 = 129 and ends just before Display at
        // 131.
        EXPECT_EQ(image.substr(117 + 2 * day, 2), "\x9F\x05");
      }
    } else {
      EXPECT_EQ(image.substr(c.offset, c.bytes.size()), c.bytes);
    }
    for (size_t i = 0; i < kMenuRecordSize; ++i) {
      if (i < c.offset || i >= c.offset + c.width) {
        // ASSERT leaves the test at the first changed byte, where EXPECT could report hundreds for
        // one shifted field.
        ASSERT_EQ(image[i], original[i]) << "byte " << i << " changed";
      }
    }
    covered += c.width;
  }
  // The widths add up to 464 only if the table leaves no field out; a new field carved out of
  // Reserved needs its own row and a smaller width there.
  EXPECT_EQ(covered, kMenuRecordSize);
}

TEST(MenuRecordTest, BlankLineValuesKeepReserved) {
  // Starting from random bytes makes a field that BlankMenuLine forgets show up below.
  MenuRecord record = DecodeMenuRecord(RandomImage(kMenuRecordSize, 4));
  const ByteBlock<50> reserved = record.Reserved;
  BlankMenuLine(record);
  const std::string image = EncodeMenuRecord(record);
  // Bytes 0 to 17 run from ActionType to Age; the 20 bytes from 19 are the five four-byte speed
  // and cost numbers.
  EXPECT_EQ(image.substr(0, 18), std::string(18, '\0'));
  EXPECT_EQ(image[18], '\x03');  // Terminal
  EXPECT_EQ(image.substr(19, 20), std::string(20, '\0'));
  EXPECT_EQ(image.substr(39, 64), std::string(64, '\xFF'));  // every node and group
  EXPECT_EQ(image.substr(103, 14), std::string(14, '\0'));
  EXPECT_EQ(record.StopTime[6], 1439);
  // For the three texts only the length byte is checked, 0 for empty; nothing is claimed about the
  // bytes behind it.
  EXPECT_EQ(image[131], '\0');
  EXPECT_EQ(image[267], '\0');
  EXPECT_EQ(image[276], '\0');
  EXPECT_EQ(image[412], '\x0F');
  EXPECT_EQ(image[413], '\0');
  EXPECT_EQ(record.Reserved, reserved);
}

TEST(MenuRecordTest, AHotKeyIsShownByTheScreensNamesAndNeverActsOnTheTerminal) {
  const struct {
    // The escape sequence in the table would clear an ANSI terminal's screen if it were sent as it
    // is. The doubled marks show that Enter and auto-exec count only as the whole key.
    std::string hot_key;
    std::string shown;
    bool auto_exec;
  } cases[] = {
      {"\r", "Enter", false},
      {" ", "Space", false},
      {"\x01", "\x01", true},  // the mark's glyph, shown as it is
      {"A", "A", false},
      {"\x1B[2J", SafeText("\x1B[2J"), false},
      {"\x01\x01", SafeText("\x01\x01"), false},  // the mark is one character alone
      {"\r\r", SafeText("\r\r"), false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    FixedText<8> hot_key;
    hot_key.Set(c.hot_key);
    EXPECT_EQ(HotKeyShown(hot_key, "Enter", "Space"), c.shown) << c.hot_key;
    EXPECT_EQ(IsAutoExec(hot_key), c.auto_exec) << c.hot_key;
    // The lone auto-exec mark is the one control code shown unchanged, so it is left out of this
    // check.
    if (!c.auto_exec) {
      EXPECT_EQ(HotKeyShown(hot_key, "Enter", "Space").find_first_of("\x1B\r\x01"),
                std::string::npos)
          << c.hot_key;
    }
  }
}

TEST(MenuFileTest, RecordZeroIsThePrompt) {
  MenuFile file = NewMenuFile();
  EXPECT_EQ(file.prompt.Display.text(), "Select:");
  EXPECT_EQ(file.prompt.ActionType, 0);  // highlight attribute 0
  EXPECT_EQ(file.prompt.Data.text(), "");
  ASSERT_EQ(file.lines.size(), 1u);
  const std::string bytes = EncodeMenuFile(file);
  ASSERT_EQ(bytes.size(), 2 * kMenuRecordSize);
  EXPECT_EQ(bytes.substr(131, 8), Pascal("Select:"));
  // The line's Display length sits at 464 + 131 = 595.
  EXPECT_EQ(bytes[kMenuRecordSize + 131], '\0');
  EXPECT_EQ(DecodeMenuFile(bytes), file);
}

TEST(MenuFileTest, CountsOnlyWholeRecords) {
  EXPECT_EQ(MenuRecordCount(0), 0);
  EXPECT_EQ(MenuRecordCount(463), 0);
  EXPECT_EQ(MenuRecordCount(464), 1);
  EXPECT_EQ(MenuRecordCount(928), 2);
  EXPECT_EQ(MenuRecordCount(1000), 2);

  const std::string prompt_only = RandomImage(kMenuRecordSize, 1);
  EXPECT_TRUE(DecodeMenuFile(prompt_only).lines.empty());
  const std::string two = RandomImage(2 * kMenuRecordSize, 2);
  // 928 + 7 bytes still make two records, a prompt and one line. The tail is dropped, so encoding
  // gives back the 928 bytes without it.
  const MenuFile file = DecodeMenuFile(two + "partial");
  EXPECT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(EncodeMenuFile(file), two);
  EXPECT_TRUE(DecodeMenuFile("short").lines.empty());
}

}  // namespace
}  // namespace kav
