// Reading back from a hit: the block it is in and the line before it.
#include "viewers/log_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_file.h"

namespace kav {
namespace {

using testing::MemoryFile;

TEST(LogBlocksTest, LinesThatEndACallListing) {
  struct Case {
    const char* line;
    bool ends;
  } cases[] = {
      {"", true},
      {"+ 10:00 John Smith on-line at 2400 baud", true},
      {"! 10:09 Lost carrier", true},
      {"+ 10:09 User off-line", true},
      {"+ 10:09 USER OFF-LINE", true},
      {": 10:01 Calling from Springfield", false},
      {" ", false},
      {"online at 2400", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsCallListing(c.line), c.ends) << c.line;
}

TEST(LogBlocksTest, StartOfTheLineBefore) {
  const std::string log = "first\r\nsecond\nthird\r\n";
  MemoryFile file(log);
  EXPECT_EQ(StartOfLineBefore(file, 7), 0);
  EXPECT_EQ(StartOfLineBefore(file, 14), 7);
  EXPECT_EQ(StartOfLineBefore(file, 21), 14);
  // A line before longer than one step back.
  MemoryFile long_file(std::string(200000, 'x') + "\r\nhit\r\n");
  EXPECT_EQ(StartOfLineBefore(long_file, 200002), 0);
  MemoryFile after(std::string("a\n") + std::string(200000, 'x') + "\nhit\n");
  EXPECT_EQ(StartOfLineBefore(after, 200003), 2);
}

TEST(LogBlocksTest, EndOfTheLastEmptyLine) {
  //                 0         1          2
  //                 0123 4 5 6 7 8 901 2 3 4 5
  const std::string log = "head\r\n\r\nabc\n\nhit\r\n";
  MemoryFile file(log);
  struct Case {
    int64_t from, to, end;
  } cases[] = {
      {0, 18, 13},  // the bare LF after abc
      {0, 12, 8},   // the CR LF line
      {8, 12, -1},  // nothing empty in "abc"
      {6, 8, 8},    // the CR LF line alone
      {7, 12, -1},  // that line starts before `from`
      {0, 6, -1},  {13, 18, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndOfLastEmptyLine(file, c.from, c.to), c.end) << c.from << "-" << c.to;
  }
  MemoryFile top("\r\nx\r\n");
  EXPECT_EQ(EndOfLastEmptyLine(top, 0, 5), 2) << "an empty first line";
  MemoryFile bare("\nx\n");
  EXPECT_EQ(EndOfLastEmptyLine(bare, 0, 3), 1);
  // Far behind the hit, more than one step back.
  MemoryFile far("a\r\n\r\n" + std::string(150000, 'y') + "\r\nhit\r\n");
  EXPECT_EQ(EndOfLastEmptyLine(far, 0, 150007), 5);
}

TEST(LogBlocksTest, BlockStartFollowsTheEmptyLinesTheSearchRead) {
  // Two header lines (the second empty), a first block, a second block.
  const std::string log = "HEADER\r\n\r\nA1 hit\r\nA2\r\n\r\nB1\r\nB2 hit\r\n\r\nC1 hit\r\n";
  MemoryFile file(log);
  BlockStart start(file, 10);  // the search began after the two header lines
  EXPECT_EQ(start.ForHit(10), 0) << "no empty line read yet: the top of the file";
  EXPECT_EQ(start.ForHit(log.find("B2")), static_cast<int64_t>(log.find("B1")));
  start.ListedTo(static_cast<int64_t>(log.find("C1")));
  EXPECT_EQ(start.ForHit(log.find("C1")), static_cast<int64_t>(log.find("C1")));
}

}  // namespace
}  // namespace kav
