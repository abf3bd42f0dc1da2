// DOS text as the viewers read it, at block sizes that split lines, line
// ends and Ctrl-Z in every place a real block of 256 KiB would.
#include "viewers/dos_text_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "testing/memory_file.h"

namespace kav {
namespace {

using testing::MemoryFile;

// Size 1 puts a block boundary between every two bytes, so a CR and its LF always arrive in
// separate blocks. 255, 256 and 257 put the first boundary at the line limit and just past it.
const size_t kBlockSizes[] = {1, 2, 3, 4, 7, 16, 255, 256, 257, 1000, kDefaultBlockSize};

// Each line is copied into a string of its own, so the list stays good while the reader moves on.
// AtEnd() is asked before every read, so a text without lines gives an empty list and not one
// empty line.
std::vector<std::string> AllLines(DosTextReader& reader) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  return lines;
}

struct TextCase {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

// Literals are split after \x1A where the next character is a hex digit, since "\x1Acd" would be
// read as one long escape. Texts holding a NUL are built with their length, 7 here, because the
// plain constructor would stop at the NUL.
std::vector<TextCase> TextCases() {
  const std::string x255(255, 'x');
  return {
      {"empty file", "", {}},
      {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
      {"bare LF, no end on the last", "a\nb", {"a", "b"}},
      {"empty line between", "a\r\n\r\nb", {"a", "", "b"}},
      {"only empty lines", "\n\r\n\n", {"", "", ""}},
      {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
      {"a CR at the very end stays", "a\r", {"a\r"}},
      {"CR CR LF keeps one CR", "a\r\r\n", {"a\r"}},
      {"Ctrl-Z ends the text",
       "ab\x1A"
       "cd\r\n",
       {"ab"}},
      {"Ctrl-Z alone", "\x1A\r\nmore", {}},
      {"Ctrl-Z after a line end", "ab\r\n\x1A\r\n", {"ab"}},
      {"over-long line cut, rest skipped", std::string(300, 'x') + "\r\ny", {x255, "y"}},
      {"exactly 255", x255 + "\r\n", {x255}},
      {"255 and the CR of its end", x255 + "\r\nz", {x255, "z"}},
      {"254 and a CR of its own", std::string(254, 'x') + "\r\r\n", {std::string(254, 'x') + "\r"}},
      {"long line without an end", std::string(1000, 'q'), {std::string(255, 'q')}},
      {"binary and escapes are text",
       std::string("\0\x1B[2J\xFF\x07", 7) + "\r\n",
       {std::string("\0\x1B[2J\xFF\x07", 7)}},
  };
}

TEST(DosTextReaderTest, LinesAtEveryBlockSize) {
  for (const TextCase& c : TextCases()) {
    for (size_t block : kBlockSizes) {
      MemoryFile file(c.text);
      DosTextReader reader(file, block);
      EXPECT_EQ(AllLines(reader), c.lines) << c.what << ", block " << block;
      // Reading past the end is allowed: it gives an empty line and leaves the reader at the end.
      EXPECT_EQ(reader.ReadLine(), "") << "a read at the end: " << c.what;
      EXPECT_TRUE(reader.AtEnd());
    }
  }
}

TEST(DosTextReaderTest, SkippingAndCountingAgreeWithReading) {
  for (const TextCase& c : TextCases()) {
    for (size_t block : kBlockSizes) {
      MemoryFile file(c.text);
      DosTextReader reader(file, block);
      // The count covers the lines that reading would return, so a text cut by Ctrl-Z counts only
      // what stands before it, and an empty one gives 0.
      EXPECT_EQ(reader.SkipToEnd(), static_cast<int64_t>(c.lines.size()))
          << c.what << ", block " << block;
      EXPECT_TRUE(reader.AtEnd());
      // Runs one past the line count to cover skipping beyond the end. With two lines k goes from
      // 0 to 3, and both 2 and 3 must leave the reader where ReadLine() gives "".
      for (size_t k = 0; k <= c.lines.size() + 1; ++k) {
        // SkipLines() counts from where the reader stands, so each round has to go back to the top
        // first.
        reader.Rewind();
        reader.SkipLines(static_cast<int64_t>(k));
        const std::string expected = k < c.lines.size() ? c.lines[k] : "";
        EXPECT_EQ(reader.ReadLine(), expected) << c.what << ", skip " << k << ", block " << block;
      }
    }
  }
}

TEST(DosTextReaderTest, OffsetIsWhereTheNextLineStartsAndSeekGoesBack) {
  // Blocks of 1 and 3 end inside lines, while 64 takes in the whole 16 bytes at once. The offset
  // must be that of the next line in each case, not of the bytes already read ahead.
  for (size_t block : {1u, 3u, 64u}) {
    MemoryFile file("one\r\ntwo\nthree\r\n");
    DosTextReader reader(file, block);
    EXPECT_EQ(reader.offset(), 0);
    reader.ReadLine();
    // "one" and its CR LF take 5 bytes; "two" with a bare LF takes 4 more, which gives the 9
    // below.
    EXPECT_EQ(reader.offset(), 5);
    reader.ReadLine();
    EXPECT_EQ(reader.offset(), 9);
    reader.Seek(5);
    EXPECT_EQ(reader.ReadLine(), "two");
    reader.Seek(0);
    EXPECT_EQ(reader.ReadLine(), "one");
  }
}

TEST(DosTextReaderTest, RewindLooksForTheCtrlZAfresh) {
  MemoryFile file(
      "a\r\n\x1A"
      "b\r\n");
  DosTextReader reader(file, 2);
  EXPECT_EQ(AllLines(reader), std::vector<std::string>{"a"});
  // Byte 3 is the Ctrl-Z, after 'a', CR and LF. With it gone the text runs on to the end of the
  // file, so a reader that remembered the old end across Rewind() would still return just "a".
  file.bytes()[3] = 'c';  // the file changed under the viewer
  reader.Rewind();
  EXPECT_EQ(AllLines(reader), (std::vector<std::string>{"a", "cb"}));
}

TEST(DosTextReaderTest, ReadsInBlocksWhateverTheFileSize) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\r\n";
  // One line far longer than a block, which must be skipped piece by piece without being gathered.
  // It and "last" bring the 200000 numbered lines to 200002.
  text += std::string(3'000'000, 'L') + "\r\nlast\r\n";
  MemoryFile file(text);
  DosTextReader reader(file, 4096);
  int64_t lines = 0;
  while (!reader.AtEnd()) {
    reader.ReadLine();
    ++lines;
  }
  EXPECT_EQ(lines, 200002);
  EXPECT_EQ(file.largest_read(), 4096u);
  const TextFinder missing("not there");
  reader.Rewind();
  EXPECT_FALSE(reader.SkipToLineWith(missing).found);
  // A search may read the needle's length on top of a block, here 4096 + 9 bytes, but no more than
  // that.
  EXPECT_LE(file.largest_read(), 4096u + missing.size());
}

// The block search against reading line by line: the same line found, the
// same count of lines passed, on texts full of near misses.
TEST(DosTextReaderTest, BlockSearchFindsWhatLineByLineFinds) {
  // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing round number
  // can be run again.
  std::mt19937 engine(17);
  const std::vector<std::string> pieces = {
      "on-line at", "ON-LINE", "john", "JoHn smith",          " ",       "\r", "x",
      "\n",         "\r\n",    "\n\n", std::string(260, 'p'), "\x1B[31m"};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const int count = static_cast<int>(engine() % 40);
    for (int i = 0; i < count; ++i) text += pieces[engine() % pieces.size()];
    // About one round in ten gets a Ctrl-Z somewhere. The + 1 allows a place at the very end and
    // keeps the modulus from being 0 when the text is empty.
    if (engine() % 10 == 0) text.insert(engine() % (text.size() + 1), "\x1A");
    // "pj" and "p\rx" can only arise at the end of a run of 260 p's, where the last p is already
    // past the 255 characters a line gives. They occur in the bytes but never in a line, so the
    // block search has to reject them.
    const std::string needle = std::vector<std::string>{"john", "JOHN SMITH", "on-line at",
                                                        "x",    "pj",         "p\rx"}[engine() % 6];
    const bool with_also = engine() % 2 == 0;
    const TextFinder finder(needle);
    const TextFinder also("ON-LINE AT");

    MemoryFile plain_file(text);
    DosTextReader plain(plain_file, kDefaultBlockSize);
    const size_t skip = engine() % 3;
    plain.SkipLines(static_cast<int64_t>(skip));
    int64_t passed = 0;
    std::string expected_line;
    bool found = false;
    // The reference result: a line counts as found when it holds the needle and, if asked for, the
    // second text too. The break comes before the increment, so the found line itself is not among
    // those passed.
    while (!plain.AtEnd()) {
      const std::string line(plain.ReadLine());
      if (finder.In(line) && (!with_also || also.In(line))) {
        found = true;
        expected_line = line;
        break;
      }
      ++passed;
    }
    // 1, 2 and 5 are shorter than the ten characters of "john smith", so a match there has to be
    // pieced together over several blocks.
    for (size_t block : {1u, 2u, 5u, 11u, 64u, 300u}) {
      MemoryFile file(text);
      DosTextReader reader(file, block);
      reader.SkipLines(static_cast<int64_t>(skip));
      const DosTextReader::Search search =
          reader.SkipToLineWith(finder, with_also ? &also : nullptr);
      ASSERT_EQ(search.found, found) << round << " block " << block;
      ASSERT_EQ(search.lines_passed, passed) << round << " block " << block;
      if (found) {
        // A successful search stops at the start of the found line, so the next read returns that
        // line whole.
        ASSERT_EQ(reader.ReadLine(), expected_line) << round << " block " << block;
      } else {
        ASSERT_TRUE(reader.AtEnd());
      }
    }
  }
}

TEST(DosTextReaderTest, SearchFromTheMiddleAndAgain) {
  MemoryFile file("Alpha\r\nbeta JOHN\r\ngamma\r\njohn delta\r\n");
  DosTextReader reader(file, 3);
  const TextFinder john("John");
  DosTextReader::Search first = reader.SkipToLineWith(john);
  EXPECT_TRUE(first.found);
  EXPECT_EQ(first.lines_passed, 1);
  EXPECT_EQ(reader.ReadLine(), "beta JOHN");
  // Reading the first hit is what moves the search on; without it the reader would still stand at
  // "beta JOHN" and find it again.
  DosTextReader::Search second = reader.SkipToLineWith(john);
  EXPECT_EQ(second.lines_passed, 1);
  EXPECT_EQ(reader.ReadLine(), "john delta");
  DosTextReader::Search none = reader.SkipToLineWith(john);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.lines_passed, 0);
  // A match past the 255 characters a line shows is not in the line.
  MemoryFile far(std::string(250, '.') + "needle\r\nneedle\r\n");
  DosTextReader far_reader(far, 7);
  const DosTextReader::Search search = far_reader.SkipToLineWith(TextFinder("needle"));
  // After 250 dots "needle" ends at character 256, one too many, so the first line is passed and
  // the second one is the hit.
  EXPECT_EQ(search.lines_passed, 1);
  EXPECT_EQ(far_reader.ReadLine(), "needle");
}

}  // namespace
}  // namespace kav
