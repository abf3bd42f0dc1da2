// A viewed file or a board log of any size is streamed: each pass of the
// viewers over a gigabyte holds a few blocks, not the file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/file_layer.h"
#include "testing/memory_probe.h"
#include "testing/session.h"
#include "viewers/dos_text_reader.h"
#include "viewers/line_count.h"
#include "viewers/log_blocks.h"
#include "viewers/log_events.h"
#include "viewers/text_search.h"

namespace kav {
namespace {

using testing::kOneGigabyte;
using testing::MeasurePeakMemory;
using testing::MemoryProbe;
using testing::Session;
using testing::SparseFile;
using testing::TestBoard;

constexpr int64_t kFewMegabytesKb = 4096;

// A thousand numbered lines and one empty line. That empty line is the last in the file, so its
// end, at Head().size(), is what the backward search has to return.
std::string Head() {
  std::string head;
  for (int i = 1; i <= 1000; ++i) head += "+ 10:00 Line " + std::to_string(i) + " lost carrier\r\n";
  return head + "\r\n";
}

TEST(ViewerLargeFilesTest, AGigabyteCostsLittleMemory) {
  // The head's 1001 lines, then a gigabyte of NUL bytes: one last line.
  struct Case {
    const char* what;
    std::function<bool(RecordFile&)> pass;
  } cases[] = {
      {"the line count",
       [](RecordFile& file) {
         DosTextReader reader(file);
         return CountViewerLines(reader) == 1002;
       }},
      {"a goto to the last line and reading it",
       [](RecordFile& file) {
         DosTextReader reader(file);
         // Skips the 1000 numbered lines and the empty one, which leaves the reader at the start
         // of the NULs. The read then returns the first 255 of them and must pass over the rest to
         // reach the end.
         reader.SkipLines(1001);
         return reader.ReadLine() == std::string(kDosLineLimit, '\0') && reader.AtEnd();
       }},
      {"the statistics", [](RecordFile& file) { return CountLogEvents(file).hang_ups == 1000; }},
      {"a search to the end",
       [](RecordFile& file) {
         DosTextReader reader(file);
         const DosTextReader::Search search = reader.SkipToLineWith(TextFinder("not there"));
         // A failed search has passed every line: 1000 numbered, one empty and the one of NULs.
         return !search.found && search.lines_passed == 1002;
       }},
      {"the block of a hit at the end",
       [](RecordFile& file) {
         // The worst case for reading back: there is no LF among the NULs, so the search steps
         // through the whole gigabyte before it meets the head.
         return EndOfLastEmptyLine(file, 0, file.SizeInBytes()) ==
                static_cast<int64_t>(Head().size());
       }},
  };
  TestBoard board;
  SparseFile sparse(board.Path("drive_c/RA/RA.LOG"), Head(), kOneGigabyte);
  for (const Case& c : cases) {
    Session session(board);
    MemoryProbe probe = MeasurePeakMemory([&] {
      // Opened inside the measured function, so what opening and buffering cost is part of the
      // growth. The file is closed again when the pass returns.
      std::unique_ptr<RecordFile> file = session.files().OpenRecordFile("C:\\RA\\RA.LOG", 1);
      return c.pass(*file);
    });
    EXPECT_TRUE(probe.right) << c.what;
    EXPECT_FALSE(probe.ended) << c.what;
    EXPECT_GE(probe.peak_growth_kb, 0) << c.what;
    // The limit is 4 MiB, so a pass that held even a hundredth of the gigabyte would fail.
    EXPECT_LT(probe.peak_growth_kb, kFewMegabytesKb) << c.what;
  }
}

}  // namespace
}  // namespace kav
