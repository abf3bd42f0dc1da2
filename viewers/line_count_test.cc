// The viewers' total, from the cases their screens depend on.
#include "viewers/line_count.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_file.h"

namespace kav {
namespace {

using testing::MemoryFile;

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The empty file and the Ctrl-Z at the top hold no line to read, yet both total 1, because
// CountViewerLines() never returns less. 32768 and 70000 lines would not fit a signed and an
// unsigned 16-bit count.
TEST(LineCountTest, TheTotalTheViewersShow) {
  struct Case {
    const char* what;
    std::string text;
    int64_t total;
  } cases[] = {
      {"empty file counts one", "", 1},
      {"one line end", "\r\n", 1},
      {"exactly twenty", Lines(20), 20},
      {"last line without an end", Lines(3) + "four", 4},
      {"bare LF", "a\nb\nc\n", 3},
      {"Ctrl-Z at the top", "\x1A" + Lines(5), 1},
      {"Ctrl-Z in the middle", Lines(5) + "\x1A" + Lines(5), 5},
      {"over-long lines count once", std::string(70000, 'x') + "\r\n" + std::string(300, 'y'), 2},
      {"binary", std::string("\0\0\n\xFF\x1B\n", 6), 2},
      {"past 32767", Lines(32768), 32768},
      {"past 65535", Lines(70000), 70000},
  };
  for (const Case& c : cases) {
    for (size_t block : {size_t{3}, size_t{4096}, kDefaultBlockSize}) {
      MemoryFile file(c.text);
      DosTextReader reader(file, block);
      // Were the count taken from here, twenty lines would give 18.
      reader.SkipLines(2);  // wherever the reader stood, the count is of the whole file
      EXPECT_EQ(CountViewerLines(reader), c.total) << c.what << ", block " << block;
      EXPECT_TRUE(reader.AtEnd());
    }
  }
}

TEST(LineCountTest, DigitsOfTheTotal) {
  EXPECT_EQ(DigitsOf(0), 1);
  EXPECT_EQ(DigitsOf(9), 1);
  EXPECT_EQ(DigitsOf(99999), 5);
  EXPECT_EQ(DigitsOf(100000), 6);
  // INT64_MAX is 9223372036854775807, the longest value the type can hold; 99999 and 100000 above
  // check the step to one digit more.
  EXPECT_EQ(DigitsOf(INT64_MAX), 19);
}

}  // namespace
}  // namespace kav
