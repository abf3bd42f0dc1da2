// The six counters over a log, from the lines the statistics screen must
// count, and against counting line by line on random logs.
#include "viewers/log_events.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/memory_file.h"
#include "viewers/text_search.h"

namespace kav {
namespace {

using testing::MemoryFile;

// The arguments follow the order in which LogEventCounts declares its fields, since the braces
// fill them by position. Reordering the struct without this would swap counters silently, as all
// are int64_t.
LogEventCounts Counts(int64_t shells, int64_t hangs, int64_t downs, int64_t ups, int64_t quests,
                      int64_t iemsi) {
  return {shells, hangs, downs, ups, quests, iemsi};
}

// The limit case turns on one character: after 250 dots "UPLOAD" ends at 256 and is not counted,
// after 249 it ends at 255 and is.
TEST(LogEventsTest, WhatEachLineAdds) {
  struct Case {
    const char* what;
    std::string log;
    LogEventCounts counts;
  } cases[] = {
      {"empty log", "", Counts(0, 0, 0, 0, 0, 0)},
      {"one of each",
       ": Sysop entered DOS shell\r\n! Lost carrier\r\n# Download A.ZIP\r\n# Upload B.ZIP\r\n"
       ": Questionnaire NEWUSER.Q-A executed\r\n* EMSI session with 1:234/5\r\n",
       Counts(1, 1, 1, 1, 1, 1)},
      {"upload and lost carrier on one line count in both", "# Upload X.ZIP, lost carrier\r\n",
       Counts(0, 1, 0, 1, 0, 0)},
      {"a keyword twice on a line counts once", "upload UPLOAD Upload\r\nupload\r\n",
       Counts(0, 0, 0, 2, 0, 0)},
      {"any case", "dOs ShElL\nLOST carrier\n", Counts(1, 1, 0, 0, 0, 0)},
      {"IEMSI counts as an EMSI session", "IEMSI session\r\n", Counts(0, 0, 0, 0, 0, 1)},
      {"a keyword split over two lines is none", "LOST\r\nCARRIER\r\nDOS \nSHELL\n",
       Counts(0, 0, 0, 0, 0, 0)},
      {"past the 255 characters a line gives",
       std::string(250, '.') + "UPLOAD\r\n" + std::string(249, '.') + "UPLOAD\r\n",
       Counts(0, 0, 0, 1, 0, 0)},
      {"a long line is one line whatever it holds", std::string(1000, 'x') + "\r\nupload\r\n",
       Counts(0, 0, 0, 1, 0, 0)},
      {"nothing after a Ctrl-Z", "upload\r\n\x1Aupload\r\nlost carrier\r\n",
       Counts(0, 0, 0, 1, 0, 0)},
      {"a last line without an end", "\r\n\r\nquestionnaire", Counts(0, 0, 0, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    // CountLogEvents() carries up to 12 bytes from one block to the next. With a block of 1 the
    // reads grow from 1 byte to 2, 3 and so on up to 13, so a keyword is put together byte by byte
    // and seen again in later reads, yet must count once.
    for (size_t block :
         {size_t{1}, size_t{2}, size_t{5}, size_t{13}, size_t{64}, kDefaultBlockSize}) {
      MemoryFile file(c.log);
      EXPECT_EQ(CountLogEvents(file, block), c.counts) << c.what << ", block " << block;
    }
  }
}

TEST(LogEventsTest, CountsPastSixteenBits) {
  std::string log;
  // Each line holds two keywords, so two counters have to pass 65535 in the same run. The log is
  // over 3 million bytes, which also takes the default block size through several reads.
  for (int i = 0; i < 70000; ++i) log += "+ 10:00 Sysop entered DOS shell, lost carrier\r\n";
  MemoryFile file(log);
  const LogEventCounts counts = CountLogEvents(file);
  EXPECT_EQ(counts.dos_shells, 70000);
  EXPECT_EQ(counts.hang_ups, 70000);
  EXPECT_EQ(counts.uploads, 0);
}

TEST(LogEventsTest, AgreesWithCountingLineByLine) {
  // Pieces are chosen to join into keywords: "lost " and "carrier" make one, and so does "dos
  // shel" before "LOST CARRIER", whose L completes it. Three runs of 120 dashes push what follows
  // past the 255 characters of a line.
  const std::vector<std::string> pieces = {"DOS SHELL",
                                           "dos shel",
                                           "LOST CARRIER",
                                           "lost ",
                                           "carrier",
                                           "UPLOAD",
                                           "DOWNLOAD",
                                           "QUESTIONNAIRE",
                                           "EMSI SESSION",
                                           "emsi",
                                           " ",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           std::string(120, '-')};
  // In the order Counts() takes its arguments, so expected[k] can be handed over as it is.
  const char* keywords[] = {"DOS SHELL", "LOST CARRIER",  "DOWNLOAD",
                            "UPLOAD",    "QUESTIONNAIRE", "EMSI SESSION"};
  std::mt19937 engine(29);
  for (int round = 0; round < 300; ++round) {
    std::string log;
    const int count = static_cast<int>(engine() % 60);
    for (int i = 0; i < count; ++i) log += pieces[engine() % pieces.size()];
    MemoryFile plain_file(log);
    DosTextReader reader(plain_file);
    int64_t expected[6] = {};
    while (!reader.AtEnd()) {
      const std::string_view line = reader.ReadLine();
      // ReadLine() has already cut the line at its limit, so a plain search in it is enough.
      // Adding 1 or 0 counts a line once per keyword however often it holds it.
      for (int k = 0; k < 6; ++k) expected[k] += TextFinder(keywords[k]).In(line) ? 1 : 0;
    }
    const LogEventCounts want =
        Counts(expected[0], expected[1], expected[2], expected[3], expected[4], expected[5]);
    // 12 is the overlap carried between blocks and 13 the length of "QUESTIONNAIRE", the longest
    // keyword, so an overlap one byte short would show at these small sizes.
    for (size_t block : {1u, 3u, 12u, 13u, 100u}) {
      MemoryFile file(log);
      ASSERT_EQ(CountLogEvents(file, block), want) << round << ", block " << block;
    }
  }
}

}  // namespace
}  // namespace kav
