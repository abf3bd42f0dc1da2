// Record writes and a running board: each write holds a lock on exactly its
// bytes, waits a while for another process's lock, then writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "testing/fakes.h"
#include "testing/map_environment.h"
#include "testing/other_process.h"

namespace kav {
namespace {

using testing::FakeClock;
using testing::LockedForOthers;
using testing::LockHolder;

constexpr size_t kRecord = 16;

// Every test gets a fresh temporary folder with a four-record USERS.BBS in it, 64 bytes of 'o',
// and a FileLayer rooted there. Waiting for a lock goes through clock_, so the tests measure it
// with slept_ms().
class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kav-locks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    files_ = std::make_unique<FileLayer>(root_, env_);
    files_->set_clock(&clock_);
    Put(std::string(4 * kRecord, 'o'));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Path() const { return root_ + "/USERS.BBS"; }
  // The stream is a temporary that closes at the end of the statement, so the old content is
  // replaced and the new bytes are in the file before the next line runs.
  void Put(const std::string& bytes) { std::ofstream(Path(), std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The file with record `index` made of `c`.
  std::string With(int index, char c) const {
    // With(1, 'a') has 'a' in bytes 16 to 31 and 'o' elsewhere; With(0, 'o') is the content SetUp
    // starts from.
    std::string bytes(4 * kRecord, 'o');
    bytes.replace(static_cast<size_t>(index) * kRecord, kRecord, kRecord, c);
    return bytes;
  }
  // Reports "busy" from the lock step `busy_tries` times, then lets it be.
  void BusyFor(int busy_tries) {
    // A hook result of 0 lets the operation go on, and another value is the error it fails with.
    // The count runs on across calls, so a test that calls this again must first set lock_tries_
    // back to 0.
    files_->set_fault_hook([this, busy_tries](FileOp op, const std::string&) {
      if (op != FileOp::kLock) return 0;
      return ++lock_tries_ <= busy_tries ? EAGAIN : 0;
    });
  }
  // Gives the report of the ProgramEnding that body throws, or "" when body returns normally.
  // Other exceptions pass through and fail the test.
  std::string ReportOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const ProgramEnding& ending) {
      return ending.report();
    }
    return "";
  }

  std::string root_;
  testing::MapEnvironment env_;
  FakeClock clock_;
  // Declared after clock_, so it is destroyed first and its pointer to the clock stays valid for
  // its whole life.
  std::unique_ptr<FileLayer> files_;
  int lock_tries_ = 0;
};

TEST_F(FileLockTest, AWriteHoldsALockOnExactlyItsBytesWhileItWrites) {
  std::vector<std::vector<bool>> seen;
  // Looked at by another process at the moment of the write.
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    if (op == FileOp::kWrite) {
      // The probes are bytes 15, 16, 31 and 32: both ends of record 1 must be locked and the
      // neighbour on either side free. A lock one byte too long or too short changes one of the
      // four.
      seen.push_back({LockedForOthers(Path(), kRecord - 1, 1), LockedForOthers(Path(), kRecord, 1),
                      LockedForOthers(Path(), 2 * kRecord - 1, 1),
                      LockedForOthers(Path(), 2 * kRecord, 1)});
    }
    return 0;
  });
  std::unique_ptr<RecordFile> file = files_->OpenRecordFile("users.bbs", kRecord);
  file->Write(1, std::string(kRecord, 'a'));
  // WriteAt takes a byte offset where Write takes a record index, so both calls cover bytes 16 to
  // 31 and must show the same lock.
  files_->WriteAt("USERS.BBS", kRecord, std::string(kRecord, 'b'));
  const std::vector<bool> only_record_one = {false, true, true, false};
  EXPECT_THAT(seen, ::testing::ElementsAre(only_record_one, only_record_one));
  EXPECT_FALSE(LockedForOthers(Path(), 0, 0)) << "no lock is left after the writes";
  EXPECT_EQ(Get(), With(1, 'b'));
}

TEST_F(FileLockTest, AWriteWaitsForAnotherProcesssLockThenGivesUpWritingNothing) {
  struct Case {
    int busy_tries;  // tries the other process still holds its lock
    bool written;
    int waited_ms;
  };
  // A busy try is followed by a wait of kLockRetryMs as long as the total stays within
  // kLockWaitMs. With N = kLockWaitMs / kLockRetryMs, N busy tries use up the whole wait and the
  // try after it still writes; one more busy try gives up without waiting longer.
  const Case cases[] = {
      {0, true, 0},
      {1, true, kLockRetryMs},
      {kLockWaitMs / kLockRetryMs, true, kLockWaitMs},
      {kLockWaitMs / kLockRetryMs + 1, false, kLockWaitMs},
      {1000, false, kLockWaitMs},
  };
  for (const Case& c : cases) {
    for (bool whole_record_file : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.busy_tries << " busy tries, "
                                        << (whole_record_file ? "record file" : "WriteAt"));
      Put(With(0, 'o'));
      lock_tries_ = 0;
      // The clock adds up over all the runs of both loops, so the wait of one run is a difference.
      const int64_t slept_before = clock_.slept_ms();
      // Opened before the hook is set, so the tries counted are those of the write alone.
      std::unique_ptr<RecordFile> file = files_->OpenRecordFile("USERS.BBS", kRecord);
      BusyFor(c.busy_tries);
      const std::string report = ReportOf([&] {
        if (whole_record_file) {
          file->Write(2, std::string(kRecord, 'n'));
        } else {
          files_->WriteAt("USERS.BBS", 2 * kRecord, std::string(kRecord, 'n'));
        }
      });
      files_->set_fault_hook(nullptr);
      EXPECT_EQ(clock_.slept_ms() - slept_before, c.waited_ms);
      if (c.written) {
        EXPECT_EQ(report, "");
        EXPECT_EQ(Get(), With(2, 'n'));
      } else {
        // 11 is EAGAIN on Linux, the error the hook returned for the lock step.
        EXPECT_EQ(report, "Runtime error 11 at write USERS.BBS");
        EXPECT_EQ(Get(), With(0, 'o')) << "nothing written";
      }
    }
  }
}

TEST_F(FileLockTest, ARealLockOfAnotherProcessHoldsOffOnlyItsBytes) {
  std::unique_ptr<RecordFile> file = files_->OpenRecordFile("USERS.BBS", kRecord);
  // Holds bytes 32 to 47, which is record 2.
  LockHolder board(Path(), 2 * kRecord, kRecord);
  // Other records go through at once.
  file->Write(1, std::string(kRecord, 'a'));
  files_->WriteAt("USERS.BBS", 3 * kRecord, std::string(kRecord, 'c'));
  EXPECT_EQ(clock_.slept_ms(), 0);
  std::string expected = With(1, 'a');
  expected.replace(3 * kRecord, kRecord, kRecord, 'c');
  EXPECT_EQ(Get(), expected);

  // The locked record waits the whole time and is not written.
  EXPECT_EQ(ReportOf([&] { file->Write(2, std::string(kRecord, 'n')); }),
            "Runtime error 11 at write USERS.BBS");
  EXPECT_EQ(clock_.slept_ms(), kLockWaitMs);
  EXPECT_EQ(file->TryLock(2), nullptr);
  // Byte 37 alone lies inside the held range; a partial overlap is enough to be refused.
  EXPECT_EQ(files_->TryLockRange("USERS.BBS", 2 * kRecord + 5, 1), nullptr);
  EXPECT_EQ(Get(), expected);

  // Let go during the wait: the write goes through on the next try.
  int sleeps = 0;
  // The lock goes away during the third sleep, so the fourth try succeeds. Exactly three sleeps
  // show that the write tries again after each one and does not sit out the full wait.
  clock_.on_sleep = [&](int) {
    if (++sleeps == 3) board.Release();
  };
  file->Write(2, std::string(kRecord, 'n'));
  expected.replace(2 * kRecord, kRecord, kRecord, 'n');
  EXPECT_EQ(Get(), expected);
  EXPECT_EQ(sleeps, 3);
}

TEST_F(FileLockTest, TakenLocksKeepOthersOffUntilGivenUp) {
  std::unique_ptr<RecordFile> file = files_->OpenRecordFile("USERS.BBS", kRecord);
  // The lock lasts as long as the returned object, and the reset() calls below give it up.
  std::unique_ptr<RangeLock> record = file->TryLock(1);
  std::unique_ptr<RangeLock> range = files_->TryLockRange("USERS.BBS", 3 * kRecord, kRecord);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(range, nullptr);
  EXPECT_TRUE(LockedForOthers(Path(), kRecord, kRecord));
  EXPECT_TRUE(LockedForOthers(Path(), 3 * kRecord, kRecord));
  // Record 2 lies between the two locked records and stays free.
  EXPECT_FALSE(LockedForOthers(Path(), 2 * kRecord, kRecord));
  // This process's own writes are not held off by its own locks.
  file->Write(1, std::string(kRecord, 'a'));
  EXPECT_EQ(clock_.slept_ms(), 0);
  record.reset();
  range.reset();
  EXPECT_FALSE(LockedForOthers(Path(), 0, 0));
}

// A rewrite of the whole file (a menu rebuild) and a record write of the
// board's: the rewrite waits for the board's lock on any bytes, as a record
// write does, and then writes nothing; a lock given up in time lets it go on.
TEST_F(FileLockTest, ARewriteWaitsForAnyLockOnTheFileThenGivesUpWritingNothing) {
  auto rewrite = [&] {
    files_->RewriteUnderLock("USERS.BBS", "KAVEDIT$.", [](LockedSource& source, ReplaceSink& sink) {
      std::string old;
      source.ReadInto(0, static_cast<size_t>(source.SizeInBytes()), old);
      sink.Write(old + "appended");
    });
  };
  {
    LockHolder board(Path(), 3 * kRecord, 1);
    EXPECT_EQ(ReportOf(rewrite), "Runtime error 11 at write USERS.BBS");
    EXPECT_EQ(clock_.slept_ms(), kLockWaitMs);
    EXPECT_EQ(Get(), With(0, 'o')) << "nothing written";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file made";

    int sleeps = 0;
    clock_.on_sleep = [&](int) {
      if (++sleeps == 2) board.Release();
    };
    rewrite();
    EXPECT_EQ(sleeps, 2);
    EXPECT_EQ(Get(), With(0, 'o') + "appended");
  }
  clock_.on_sleep = nullptr;
  // The fault hook's busy lock stands for the same.
  BusyFor(3);
  rewrite();
  EXPECT_EQ(lock_tries_, 4);
}

// Records made of the characters of `letters`, one each.
std::string Records(std::string_view letters) {
  std::string bytes;
  for (char c : letters) bytes += std::string(kRecord, c);
  return bytes;
}

// Another node's rebuild renames its new file over the one a write opened
// while the write waited for the rebuild's lock: the write goes into, and
// compares with, the new file, never the one renamed away.
TEST_F(FileLockTest, AWriteThatWaitedForARebuildGoesIntoTheFileTheRebuildLeft) {
  // The old file is "oooo"; the rebuild's new file "oro" (record 1 changed,
  // the last taken out).
  const std::string record_n(kRecord, 'n');
  const std::string record_o(kRecord, 'o');
  struct Case {
    const char* what;
    std::function<std::string()> write;  // what it says
    std::string says;
    std::string after;  // the file at the name
  };
  const Case cases[] = {
      {"WriteAt",
       [&] {
         files_->WriteAt("USERS.BBS", 2 * kRecord, record_n);
         return std::string("done");
       },
       "done", Records("orn")},
      {"WriteAtIfUnchanged, the record the same in the new file",
       [&] {
         std::string found;
         const bool written =
             files_->WriteAtIfUnchanged("USERS.BBS", 2 * kRecord, record_o, record_n, &found);
         return (written ? "written over " : "not written, found ") + found.substr(0, 1);
       },
       "written over o", Records("orn")},
      {"WriteAtIfUnchanged, the record changed in the new file",
       [&] {
         std::string found;
         const bool written =
             files_->WriteAtIfUnchanged("USERS.BBS", kRecord, record_o, record_n, &found);
         return (written ? "written over " : "not written, found ") + found.substr(0, 1);
       },
       "not written, found r", Records("oro")},
      {"AppendRecord, the end measured in the new file",
       [&] { return std::to_string(files_->AppendRecord("USERS.BBS", kRecord, record_n)); }, "3",
       Records("oron")},
      {"TryLockRange, then WriteAt",
       [&] {
         std::unique_ptr<RangeLock> lock = files_->TryLockRange("USERS.BBS", 2 * kRecord, kRecord);
         const bool on_the_new_file = LockedForOthers(Path(), 2 * kRecord, 1);
         files_->WriteAt("USERS.BBS", 2 * kRecord, record_n);
         return std::string(on_the_new_file ? "locked the new file" : "locked the old file");
       },
       "locked the new file", Records("orn")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(Records("oooo"));
    std::optional<LockHolder> rebuild;
    rebuild.emplace(Path(), 0, 0);
    int sleeps = 0;
    clock_.on_sleep = [&](int) {
      if (++sleeps != 2) return;
      std::ofstream(Path() + ".new", std::ios::binary) << Records("oro");
      std::filesystem::rename(Path() + ".new", Path());
      rebuild.reset();
    };
    EXPECT_EQ(c.write(), c.says);
    clock_.on_sleep = nullptr;
    EXPECT_EQ(sleeps, 2) << "the write waited for the rebuild";
    EXPECT_EQ(Get(), c.after);
  }
}

}  // namespace
}  // namespace kav
