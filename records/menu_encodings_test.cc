/*
 * Checks the text and bit encodings of a menu line against literal values, then loops over ranges
 * for properties a short table cannot show, such as one step undoing another. The time, flag and
 * bit texts are tested in both directions, with input that is short, out of range or not a number.
 * The last two tests reach further: one covers the digit parser, the other compares encoded
 * records with an image built by hand. No test depends on another.
 */
#include "records/menu_encodings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/menu_record.h"

namespace kav {
namespace {

TEST(ActionTypeTextTest, TableTextsAndUnknownNumbers) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Type 0 - Display only"},
      {5, "Type 5 - Display .ANS/.ASC file"},
      {32, "Type 32 - Download [send files to user] files"},
      {39, "Type 39 - Display a direct text file from any directory"},
      {46, "Type 46 - Display a direct text file from any dir with pause"},
      {59, "Type 59 - [+] Global download [search all areas for file]"},
      {74, "Type 74 - Change users mailing address"},
      {75, "Type 75 - Unknown action type"},
      {255, "Type 255 - Unknown action type"},
  };
  for (const auto& [type, text] : cases) EXPECT_EQ(ActionTypeText(type), text) << type;
  for (int type = 0; type < kActionTypeCount; ++type) {
    const std::string text = ActionTypeText(type);
    // rfind with position 0 can match only at the start, so 0 means the text begins with its own
    // number; a table entry out of its place fails here.
    EXPECT_EQ(text.rfind("Type " + std::to_string(type) + " - ", 0), 0u) << text;
    EXPECT_LE(text.size(), 75u) << text;
  }
}

TEST(ColourStepTest, StepsThroughAllPairsAndWraps) {
  struct Case {
    ColourPair from, next, previous;
  };
  // In the order background * 16 + foreground, {15, 7} is 127 and wraps to 0, while {0, 3} is 48,
  // so its previous pair is 47, {15, 2}.
  const std::vector<Case> cases = {
      {{15, 0}, {0, 1}, {14, 0}}, {{15, 7}, {0, 0}, {14, 7}}, {{0, 0}, {1, 0}, {15, 7}},
      {{0, 3}, {1, 3}, {15, 2}},  {{7, 4}, {8, 4}, {6, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextColour(c.from), c.next)
        << int(c.from.foreground) << "," << int(c.from.background);
    EXPECT_EQ(PreviousColour(c.from), c.previous)
        << int(c.from.foreground) << "," << int(c.from.background);
  }
  // 128 steps come back to the start and meet every pair once.
  ColourPair pair{15, 0};
  std::vector<bool> seen(128);
  for (int i = 0; i < 128; ++i) {
    const ColourPair before = pair;
    pair = NextColour(pair);
    // The index stays within 0-127 only while the foreground is at most 15 and the background at
    // most 7.
    seen[pair.background * 16 + pair.foreground] = true;
    EXPECT_EQ(PreviousColour(pair), before);
  }
  EXPECT_EQ(pair, (ColourPair{15, 0}));
  // 128 steps that mark 128 different slots leave no room for a pair met twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 128);
}

TEST(TimeTextTest, BothDirections) {
  const std::vector<std::pair<uint16_t, std::string>> shown = {
      {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {795, "13:15"}, {1439, "23:59"}, {1500, "25:00"},
  };
  for (const auto& [minutes, text] : shown) EXPECT_EQ(TimeText(minutes), text) << minutes;
  // Minutes above 59 are added, not refused: "12:75" is 12 * 60 + 75 = 795, which is shown as
  // "13:15". A bad part spoils only itself: "07:x5" keeps 7 * 60 = 420.
  const std::vector<std::pair<std::string, uint16_t>> read = {
      {"00:00", 0},    {"01:00", 60}, {"23:59", 1439}, {"12:75", 795},
      {"25:00", 1500}, {"ab:30", 30}, {"07:x5", 420},  {"", 0},
  };
  for (const auto& [text, minutes] : read) EXPECT_EQ(TimeValue(text), minutes) << text;
}

TEST(FlagTextTest, BothDirections) {
  EXPECT_EQ(FlagText(1, 128), "X------O");
  EXPECT_EQ(FlagText(0x81, 0x80), "X------O") << "a bit in both masks shows O";
  EXPECT_EQ(FlagText(0, 0), "--------");
  EXPECT_EQ(FlagText(0xFF, 0), "XXXXXXXX");
  // Characters 1 and 4 set bits 0 and 3 of on, 1 + 8 = 9; character 2 sets bit 1 of off, 2.
  EXPECT_EQ(FlagMasks("xo-X----"), (FlagMaskPair{9, 2}));
  EXPECT_EQ(FlagMasks("XO"), (FlagMaskPair{1, 2})) << "missing characters set nothing";
  EXPECT_EQ(FlagMasks("?*Z-----"), (FlagMaskPair{0, 0}));
  // A bit in both masks is shown as "O" and so comes back in off alone. With on = 7 and off = 0x11
  // the text is "OXX-O---", which reads as on = 6.
  for (int on = 0; on < 256; on += 7) {
    const FlagMaskPair masks = FlagMasks(FlagText(static_cast<uint8_t>(on), 0x11));
    EXPECT_EQ(masks.off, 0x11);
    EXPECT_EQ(masks.on, on & ~0x11);
  }
}

TEST(BitTextTest, BothDirections) {
  EXPECT_EQ(BitText(0), "--------");
  EXPECT_EQ(BitText(1), "X-------");
  EXPECT_EQ(BitText(0x80), "-------X");
  EXPECT_EQ(BitByte("x------X"), 0x81);
  EXPECT_EQ(BitByte("O-X"), 0x04);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(BitByte(BitText(static_cast<uint8_t>(byte))), byte);
}

TEST(NumberSetTest, NumberIsBitOfItsByte) {
  ByteBlock<32> set{};
  FlipInNumberSet(set, 0);
  EXPECT_EQ(set[0], 1);
  FlipInNumberSet(set, 255);
  EXPECT_EQ(set[31], 0x80);
  FlipInNumberSet(set, 100);  // byte 12, bit 4
  EXPECT_EQ(set[12], 0x10);
  EXPECT_TRUE(InNumberSet(set, 100));
  EXPECT_FALSE(InNumberSet(set, 99));
  FlipInNumberSet(set, 100);
  EXPECT_FALSE(InNumberSet(set, 100));
  EXPECT_EQ(set[12], 0);
}

TEST(DigitsValueTest, OnlyDigitsCount) {
  // One character that is no digit makes the whole text 0, even behind good digits ("5 ", "1C"). A
  // leading zero does not mean octal: "070000" is 70000.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"0", 0},  {"12", 12}, {"070000", 70000},        {"", 0}, {" 5", 0}, {"5 ", 0},
      {"-5", 0}, {"1C", 0},  {"999999999", 999999999},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(DigitsValue(text), value) << text;
}

TEST(NewBlankLineTest, BlankValuesAndZeroReservedBytes) {
  const std::string image = EncodeMenuRecord(NewBlankLine());
  std::string expected(kMenuRecordSize, '\0');
  expected[18] = 3;                                        // Terminal
  for (size_t i = 39; i < 103; ++i) expected[i] = '\xFF';  // every node and group
  for (size_t day = 0; day < 7; ++day) {
    expected[117 + 2 * day] = '\x9F';  // 1439
    expected[118 + 2 * day] = '\x05';
  }
  expected[412] = 15;  // white on black
  EXPECT_EQ(image, expected);
  const std::string file = EncodeMenuFile(NewMenuFile());
  std::string prompt = expected;
  // Eight bytes replace eight, the length 7 and the seven letters, so the offsets behind them stay
  // put.
  prompt.replace(131, 8, "\x07Select:");
  EXPECT_EQ(file, prompt + expected) << "record 0 the prompt, record 1 a blank line";
}

}  // namespace
}  // namespace kav
