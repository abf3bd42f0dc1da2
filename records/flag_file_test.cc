// FLAGSTAT.KAV: 32 lines of DOS text, whatever the file holds.
#include "records/flag_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_layer.h"
#include "testing/board_files_test.h"

namespace kav {
namespace {

const std::string kFile = "system/FLAGSTAT.KAV";

class FlagFileTest : public testing::BoardFilesTest {};

TEST_F(FlagFileTest, NewFileIs32EmptyLines) {
  EXPECT_TRUE(CreateFlagFileIfMissing(files()));
  std::string expected;
  for (int i = 0; i < 32; ++i) expected += "\r\n";
  EXPECT_EQ(board_.Read(kFile), expected);
  EXPECT_EQ(expected.size(), 64u);
  // One line is not a full flag file, but existence alone decides, so the content must stay as it
  // is.
  board_.Write(kFile, "x");
  EXPECT_FALSE(CreateFlagFileIfMissing(files()));
  EXPECT_EQ(board_.Read(kFile), "x");
}

TEST_F(FlagFileTest, LinesReadInOrderAndASaveWritesExactly32) {
  struct Case {
    const char* what;
    std::string file;
    // Samples at indexes 0, 10 and 31: the first line, the eleventh and the last.
    std::string a1, b3, d8;
  };
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += "line " + std::to_string(i) + "\r\n";
  const std::string long_line(300, 'L');
  const Case cases[] = {
      {"fewer lines", "first\r\n\r\n", "first", "", ""},
      {"more than 32", forty, "line 1", "line 11", "line 32"},
      {"no line end at the end", "a\r\nb", "a", "", ""},
      {"lone LF and CR", "a\nb\rc\n", "a", "", ""},
      {"Ctrl-Z ends the text",
       "a\r\n\x1A"
       "b\r\n",
       "a", "", ""},
      {"a line over 255 characters", long_line + "\r\nnext\r\n", long_line.substr(0, 255), "", ""},
      {"empty file", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write(kFile, c.file);
    FlagLines lines = ReadFlagLines(files());
    EXPECT_EQ(lines[0], c.a1);
    EXPECT_EQ(lines[10], c.b3);
    EXPECT_EQ(lines[31], c.d8);
    // Saving what was read brings any input to exactly 32 lines, and reading that again must
    // change nothing.
    WriteFlagLines(files(), lines);
    EXPECT_EQ(board_.Lines(kFile).size(), 32u);
    EXPECT_EQ(ReadFlagLines(files()), lines);
  }
}

TEST_F(FlagFileTest, SaveWritesTheLinesByteForByte) {
  FlagLines lines;
  lines[0] = "Validated";
  // A byte above ASCII and a long line, both to be written unchanged.
  lines[31] = std::string(100, 'd') + "\xB0";
  WriteFlagLines(files(), lines);
  std::string expected = "Validated\r\n";
  // Indexes 1 to 30 are empty, which gives 30 bare line ends between the two texts.
  for (int i = 1; i < 31; ++i) expected += "\r\n";
  expected += lines[31] + "\r\n";
  EXPECT_EQ(board_.Read(kFile), expected);
}

// Index 7 is the last flag of group A, where a slip in the division or remainder would show; 0 and
// 31 are the ends of the range.
TEST(FlagNameTest, GroupLetterAndPosition) {
  EXPECT_EQ(FlagName(0), "A1");
  EXPECT_EQ(FlagName(7), "A8");
  EXPECT_EQ(FlagName(10), "B3");
  EXPECT_EQ(FlagName(31), "D8");
}

}  // namespace
}  // namespace kav
