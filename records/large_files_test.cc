// The board's and the system's files may be of any size, by accident or on
// purpose: each is read only as far as its lines or records are wanted, and
// never held whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/config.h"
#include "records/password.h"
#include "records/password_file.h"
#include "records/user_files.h"
#include "records/user_record.h"
#include "testing/memory_probe.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::kOneGigabyte;
using testing::MeasurePeakMemory;
using testing::MemoryProbe;
using testing::Session;
using testing::SparseFile;
using testing::TestBoard;

// Peak memory of one reading, in KB; a run-time error or a wrong answer fails.
constexpr int64_t kFewMegabytesKb = 4096;

TEST(LargeFilesTest, AGigabyteFileCostsLittleMemory) {
  std::vector<std::string> config(29, "0");
  config[0] = "Sysop Sam";
  const std::string switches = "; seven switches\r\nNO\r\nyes\r\nNO\r\n\r\n\r\n\r\nNO\r\n";
  struct Case {
    const char* file;  // below the board's folder
    std::string head;  // the rest of the gigabyte is a hole
    std::function<bool(FileLayer&)> read;
  };
  const Case cases[] = {
      {"system/KAV-EDIT.CFG", JoinDosLines(config),
       [](FileLayer& f) { return LoadConfig(f).SysopName == "Sysop Sam"; }},
      {"system/kav-edit.ctl", switches,
       [](FileLayer& f) {
         return ReadControlFile(f) == FeatureSwitches{false, true, false, true, true, true, false};
       }},
      {"system/PASSWORD.KAV", ScramblePassword("SECRET") + "\r\n",
       [](FileLayer& f) { return ReadPasswordLine(f) == ScramblePassword("SECRET"); }},
      // Read through to the end: nobody of that name is on line.
      {"drive_c/RA/USERON.BBS", EncodeOnlineRecord("Dee Dunn"),
       [](FileLayer& f) { return !IsOnLine(f, "C:\\RA\\", "Eve Ernst", "SYSOP", 4, -1); }},
      {"drive_c/RA/USERON.BBS", EncodeOnlineRecord("Dee Dunn"),
       [](FileLayer& f) { return IsOnLine(f, "C:\\RA\\", "Dee Dunn", "SYSOP", 4, -1); }},
  };
  for (const Case& c : cases) {
    TestBoard board;
    SparseFile file(board.Path(c.file), c.head, kOneGigabyte);
    Session session(board);
    MemoryProbe probe = MeasurePeakMemory([&] { return c.read(session.files()); });
    EXPECT_TRUE(probe.right) << c.file;
    EXPECT_FALSE(probe.ended) << c.file;
    EXPECT_GE(probe.peak_growth_kb, 0) << c.file;
    EXPECT_LT(probe.peak_growth_kb, kFewMegabytesKb) << c.file;
  }
}

}  // namespace
}  // namespace kav
