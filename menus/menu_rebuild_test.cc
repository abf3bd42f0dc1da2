/*
 * Checks menu edits on bare line numbers (NewLineOrder), on bytes in memory (RebuiltMenu) and on a
 * file in a test board. Expected files come from NoisyMenu, which strings its records together in
 * an order of old line numbers. The file tests share one fixture and watch the file layer through
 * its fault hook, which sees a step before it is done and returns 0 to let it go on or an errno to
 * make it fail. Other programs are played by lock holders, a fake clock's sleep callback and a
 * forked child.
 */
#include "menus/menu_rebuild.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "records/menu_record.h"
#include "testing/fakes.h"
#include "testing/other_process.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::EndingOf;
using testing::RandomImage;
using testing::TestBoard;

TEST(NewLineOrderTest, EachEditGivesTheOrderOfItsLines) {
  struct Case {
    const char* what;
    int lines;
    MenuEdit edit;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {"copy 3 in front of 1", 3, {LineEdit::kCopy, 3, 1}, {3, 1, 2, 3}},
      {"copy 1 in front of 3", 3, {LineEdit::kCopy, 1, 3}, {1, 2, 1, 3}},
      {"copy 2 in front of 2", 3, {LineEdit::kCopy, 2, 2}, {1, 2, 2, 3}},
      {"copy from past the end", 3, {LineEdit::kCopy, 4, 1}, {1, 2, 3}},
      {"copy in front of past the end", 3, {LineEdit::kCopy, 1, 4}, {1, 2, 3}},
      {"move 1 in front of 3", 3, {LineEdit::kMove, 1, 3}, {2, 1, 3}},
      {"move 3 in front of 1", 3, {LineEdit::kMove, 3, 1}, {3, 1, 2}},
      {"move 2 in front of 3", 3, {LineEdit::kMove, 2, 3}, {1, 2, 3}},
      {"move 2 in front of 2", 3, {LineEdit::kMove, 2, 2}, {1, 2, 3}},
      {"move 5 in front of 2", 5, {LineEdit::kMove, 5, 2}, {1, 5, 2, 3, 4}},
      {"move 0 in front of 1", 3, {LineEdit::kMove, 0, 1}, {1, 2, 3}},
      {"erase the only line", 1, {LineEdit::kErase, 1}, {0}},
      {"erase in a file without lines", 0, {LineEdit::kErase, 1}, {}},
      {"erase 2 of 2", 2, {LineEdit::kErase, 2}, {1}},
      {"erase 1 of 3", 3, {LineEdit::kErase, 1}, {2, 3}},
      {"erase 4 of 3", 3, {LineEdit::kErase, 4}, {1, 2, 3}},
      {"insert before 1", 3, {LineEdit::kInsertBlank, 0, 1}, {0, 1, 2, 3}},
      {"insert before 3", 3, {LineEdit::kInsertBlank, 0, 3}, {1, 2, 0, 3}},
      {"insert into a file without lines", 0, {LineEdit::kInsertBlank, 0, 1}, {0}},
      {"insert before 0", 3, {LineEdit::kInsertBlank, 0, 0}, {1, 2, 3}},
      {"append", 2, {LineEdit::kAppendBlank}, {1, 2, 0}},
      {"append to a file without lines", 0, {LineEdit::kAppendBlank}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewLineOrder(c.lines, c.edit), c.order) << c.what;
}

// A menu file of random records (every reserved byte and every byte behind
// a text is noise) and the records it is made of.
struct NoisyMenu {
  // Record 0 is the prompt, hence the <= in the loop: NoisyMenu(3) holds four records, and
  // records[k] is line k. The value 100 + k differs for each record of a menu, so a swapped record
  // shows up in a comparison.
  explicit NoisyMenu(int lines, std::string tail_bytes = "") : tail(std::move(tail_bytes)) {
    for (int k = 0; k <= lines; ++k) records.push_back(RandomImage(kMenuRecordSize, 100 + k));
  }
  std::string Bytes() const {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    return bytes + tail;
  }
  // The expected file for an order of old line numbers (0: a blank line):
  // whole records only.
  std::string Expected(const std::vector<int>& order) const {
    // The prompt has no number in an order, so it is put in front here: Expected({1, 3}) is
    // records 0, 1 and 3.
    std::string bytes = records[0];
    for (int line : order) {
      bytes += line == 0 ? EncodeMenuRecord(NewBlankLine()) : records[static_cast<size_t>(line)];
    }
    return bytes;
  }
  std::vector<std::string> records;
  std::string tail;
};

// A rebuild that decoded the lines and encoded them again could lose the noise in the reserved
// bytes; equality here means the old records are copied byte for byte.
TEST(RebuiltMenuTest, RecordsAreCarriedWholeInTheirNewOrder) {
  const NoisyMenu menu(3);
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kCopy, 3, 1}), menu.Expected({3, 1, 2, 3}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kMove, 3, 1}), menu.Expected({3, 1, 2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kErase, 2}), menu.Expected({1, 3}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kInsertBlank, 0, 2}), menu.Expected({1, 0, 2, 3}));
  const NoisyMenu one(1);
  EXPECT_EQ(RebuiltMenu(one.Bytes(), {LineEdit::kErase, 1}), one.Expected({0}));
}

// A tail carried along would shift the records written behind it off the multiples of the record
// size, where they are looked for. The tail given here has to stay shorter than one record, or its
// start would count as a line.
TEST(RebuiltMenuTest, APartialLastRecordIsNotCarriedIntoTheNewFile) {
  const NoisyMenu menu(2, "partial record bytes");
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kCopy, 2, 1}), menu.Expected({2, 1, 2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kMove, 2, 1}), menu.Expected({2, 1}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kErase, 1}), menu.Expected({2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kInsertBlank, 0, 1}), menu.Expected({0, 1, 2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kAppendBlank}), menu.Expected({1, 2, 0}));
  const NoisyMenu prompt_only(0, "tail");
  EXPECT_EQ(RebuiltMenu(prompt_only.Bytes(), {LineEdit::kInsertBlank, 0, 1}),
            prompt_only.Expected({0}));
  EXPECT_EQ(RebuiltMenu("short", {LineEdit::kInsertBlank, 0, 1}), "short")
      << "no prompt record: nothing to rebuild";
}

// The loop pushes 650 just before 3 and skips it at its old place, so the order is 1, 2, 650, 3 up
// to 649, then 651 to 700: still 700 lines.
TEST(RebuiltMenuTest, LongRunsAreCarriedAcrossReadBlocks) {
  const NoisyMenu menu(700);
  std::vector<int> order;
  for (int k = 1; k <= 700; ++k) {
    if (k == 3) order.push_back(650);
    if (k != 650) order.push_back(k);
  }
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kMove, 650, 3}), menu.Expected(order));
}

// Each test starts with a fresh board whose drive C: is the folder drive_c, holding a menu of
// three lines. files_ is built from board_ and environment_ and so must be declared after them.
class MenuFileRebuildTest : public ::testing::Test {
 protected:
  MenuFileRebuildTest() {
    environment_.values["KAVEDIT_DRIVE_C"] = board_.Path("drive_c");
    board_.Write("drive_c/RA/MENUS/MAIN.MNU", menu_.Bytes());
  }
  std::string Stored() const { return board_.Read("drive_c/RA/MENUS/MAIN.MNU"); }
  std::vector<std::string> Folder(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board_.Path(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr char kMenu[] = "C:\\RA\\MENUS\\MAIN.MNU";
  TestBoard board_;
  testing::MapEnvironment environment_;
  FileLayer files_{board_.Path("system"), environment_};
  NoisyMenu menu_{3};
};

TEST_F(MenuFileRebuildTest, OnePassThroughATemporaryFileInTheMenuFolder) {
  std::vector<FileOp> steps;
  std::vector<std::string> menu_folder_at_rename;
  std::vector<std::string> system_folder_at_rename;
  files_.set_fault_hook([&](FileOp op, const std::string&) {
    steps.push_back(op);
    if (op == FileOp::kRename) {
      menu_folder_at_rename = Folder("drive_c/RA/MENUS");
      system_folder_at_rename = Folder("system");
    }
    return 0;
  });
  RebuildMenuFile(files_, kMenu, {LineEdit::kMove, 1, 3});
  EXPECT_EQ(Stored(), menu_.Expected({2, 1, 3}));
  // The new bytes are flushed and the temporary closed before the rename, so the menu's name does
  // not lead to a half-written file.
  EXPECT_EQ(steps, (std::vector<FileOp>{FileOp::kOpen, FileOp::kLock, FileOp::kRead,
                                        FileOp::kCreate, FileOp::kWrite, FileOp::kFlush,
                                        FileOp::kClose, FileOp::kRename, FileOp::kFlush}))
      << "locked once, read once, written once, one rename";
  // The temporary carries the process number and lies beside the menu, because a rename can
  // replace a file in one step only within one file system.
  EXPECT_EQ(menu_folder_at_rename,
            (std::vector<std::string>{"KAVEDIT$." + std::to_string(getpid()), "MAIN.MNU"}));
  EXPECT_TRUE(system_folder_at_rename.empty());
  EXPECT_EQ(Folder("drive_c/RA/MENUS"), std::vector<std::string>{"MAIN.MNU"});
}

// The edits and faults run one after another on the same file, which is not written anew in
// between: each failed rebuild must leave it fit for the next case. The flush fault strikes at the
// first flush, before the rename, so the flush behind the rename is not reached here.
TEST_F(MenuFileRebuildTest, AFailureAtAnyStepLeavesTheOldMenuWholeAndNoTemporary) {
  struct Case {
    FileOp op;
    int error;
    std::string report;
  };
  // The injected errno is both the exit code and the number in the report, 28 for ENOSPC. The
  // report names the menu even when the failing step worked on the temporary, and a refused lock
  // is reported as a write.
  const std::vector<Case> cases = {
      {FileOp::kOpen, EACCES, "Runtime error 13 at open C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kLock, EAGAIN, "Runtime error 11 at write C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kRead, EIO, "Runtime error 5 at read C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kCreate, ENOSPC, "Runtime error 28 at create C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kWrite, ENOSPC, "Runtime error 28 at write C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kFlush, EIO, "Runtime error 5 at write C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kClose, EIO, "Runtime error 5 at close C:\\RA\\MENUS\\MAIN.MNU"},
      {FileOp::kRename, EBUSY, "Runtime error 16 at rename C:\\RA\\MENUS\\MAIN.MNU"},
  };
  const std::vector<MenuEdit> edits = {{LineEdit::kCopy, 3, 1},
                                       {LineEdit::kMove, 1, 3},
                                       {LineEdit::kErase, 2},
                                       {LineEdit::kInsertBlank, 0, 1}};
  for (const MenuEdit& edit : edits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.report);
      files_.set_fault_hook(
          [&](FileOp op, const std::string&) { return op == c.op ? c.error : 0; });
      std::string report;
      EXPECT_EQ(EndingOf([&] {
                  // The report is picked up on the way and the ending thrown on, because EndingOf
                  // needs to see it to return the exit code.
                  try {
                    RebuildMenuFile(files_, kMenu, edit);
                  } catch (const ProgramEnding& ending) {
                    report = ending.report();
                    throw;
                  }
                }),
                c.error);
      EXPECT_EQ(report, c.report);
      EXPECT_EQ(Stored(), menu_.Bytes());
      EXPECT_EQ(Folder("drive_c/RA/MENUS"), std::vector<std::string>{"MAIN.MNU"});
      EXPECT_EQ(Folder("system"), std::vector<std::string>{});
    }
  }
}

// Appending moves no existing line, so it needs no new file: the steps hold no create and no
// rename. Behind the prompt and three lines the blank record goes to byte 4 * kMenuRecordSize.
TEST_F(MenuFileRebuildTest, AppendWritesRecordNPlusOneInPlaceOverADamagedTail) {
  std::vector<FileOp> steps;
  files_.set_fault_hook([&](FileOp op, const std::string&) {
    steps.push_back(op);
    return 0;
  });
  AppendBlankLine(files_, kMenu);
  EXPECT_EQ(Stored(), menu_.Expected({1, 2, 3, 0}));
  EXPECT_EQ(steps,
            (std::vector<FileOp>{FileOp::kOpen, FileOp::kLock, FileOp::kWrite, FileOp::kClose}))
      << "the record written in place is locked while it is written";

  // The second tail is the longest there can be, one byte short of a record. The new record starts
  // where the tail starts and is longer, so nothing of the tail remains.
  for (const std::string& tail : {std::string("tail"), std::string(kMenuRecordSize - 1, 't')}) {
    const NoisyMenu damaged(2, tail);
    board_.Write("drive_c/RA/MENUS/MAIN.MNU", damaged.Bytes());
    steps.clear();
    AppendBlankLine(files_, kMenu);
    EXPECT_EQ(Stored(), damaged.Expected({1, 2, 0}));
    EXPECT_EQ(steps,
              (std::vector<FileOp>{FileOp::kOpen, FileOp::kLock, FileOp::kWrite, FileOp::kClose}))
        << "no rebuild";
  }
}

// If the lock were given up after the read, another program could save a line that the rename
// would then throw away. At the rename's hook the path still names the old file, so it is that
// file's lock which is seen.
TEST_F(MenuFileRebuildTest, TheWholeFileIsLockedFromTheReadToTheRename) {
  const std::string path = board_.Path("drive_c/RA/MENUS/MAIN.MNU");
  std::vector<std::string> locked_at;
  files_.set_fault_hook([&](FileOp op, const std::string&) {
    if ((op == FileOp::kRead || op == FileOp::kRename) && testing::LockedForOthers(path, 0, 0)) {
      locked_at.push_back(op == FileOp::kRead ? "read" : "rename");
    }
    return 0;
  });
  RebuildMenuFile(files_, kMenu, {LineEdit::kErase, 1});
  EXPECT_EQ(locked_at, (std::vector<std::string>{"read", "rename"}));
  EXPECT_EQ(Stored(), menu_.Expected({2, 3}));
}

// Another node's program holds a lock on one of the menu's lines, as a
// record write does.
TEST_F(MenuFileRebuildTest, ALockHeldByAnotherProcessHoldsTheRebuildOffThenStopsIt) {
  testing::FakeClock clock;
  files_.set_clock(&clock);
  testing::LockHolder other(board_.Path("drive_c/RA/MENUS/MAIN.MNU"), 2 * kMenuRecordSize,
                            kMenuRecordSize);
  std::string report;
  EXPECT_EQ(EndingOf([&] {
              try {
                RebuildMenuFile(files_, kMenu, {LineEdit::kInsertBlank, 0, 1});
              } catch (const ProgramEnding& ending) {
                report = ending.report();
                throw;
              }
            }),
            EAGAIN);
  EXPECT_EQ(report, "Runtime error 11 at write C:\\RA\\MENUS\\MAIN.MNU");
  // The rebuild gives up when its sleeps add up to the full limit. The lock comes before the
  // temporary is created, so there is nothing to clean up.
  EXPECT_EQ(clock.slept_ms(), kLockWaitMs);
  EXPECT_EQ(Stored(), menu_.Bytes()) << "nothing written";
  EXPECT_EQ(Folder("drive_c/RA/MENUS"), std::vector<std::string>{"MAIN.MNU"});

  // The other process lets go in time: the rebuild goes on.
  int sleeps = 0;
  // The fifth sleep frees the lock. The time spent by the first rebuild does not count against
  // this one, which has the whole limit again.
  clock.on_sleep = [&](int) {
    if (++sleeps == 5) other.Release();
  };
  RebuildMenuFile(files_, kMenu, {LineEdit::kInsertBlank, 0, 1});
  EXPECT_EQ(Stored(), menu_.Expected({0, 1, 2, 3}));
}

// While this rebuild waits, another node's rebuild puts a new file in the
// menu's place: this one works on that file, not on the one it replaced.
TEST_F(MenuFileRebuildTest, AMenuReplacedDuringTheWaitIsRebuiltFromItsNewLines) {
  testing::FakeClock clock;
  files_.set_clock(&clock);
  const std::string path = board_.Path("drive_c/RA/MENUS/MAIN.MNU");
  auto other = std::make_unique<testing::LockHolder>(path, 0, 0);
  const NoisyMenu others_menu(4);
  clock.on_sleep = [&](int) {
    if (!other) return;
    board_.Write("drive_c/RA/MENUS/OTHER.TMP", others_menu.Bytes());
    std::filesystem::rename(board_.Path("drive_c/RA/MENUS/OTHER.TMP"), path);
    other.reset();  // its lock goes with the file it replaced
  };
  RebuildMenuFile(files_, kMenu, {LineEdit::kErase, 4});
  EXPECT_EQ(Stored(), others_menu.Expected({1, 2, 3}));
}

// Two programs rebuilding two menus of one folder at the same moment: each
// has a temporary file of its own, and a file planted at a temporary name
// is never used.
TEST_F(MenuFileRebuildTest, TwoRebuildsAtOnceEachKeepTheirOwnTemporary) {
  const NoisyMenu other_menu(5);
  board_.Write("drive_c/RA/MENUS/OTHER.MNU", other_menu.Bytes());
  board_.Write("drive_c/RA/MENUS/PRECIOUS", "not a menu");
  // What an earlier program left, and a link planted at this one's name.
  board_.Write("drive_c/RA/MENUS/KAVEDIT$.$$$", "left by the old editor");
  // A rebuild that simply opened this name for writing would follow the link and overwrite
  // PRECIOUS. It has to use another name and leave the link where it is, as the folder list at the
  // end shows.
  ASSERT_EQ(symlink(board_.Path("drive_c/RA/MENUS/PRECIOUS").c_str(),
                    board_.Path("drive_c/RA/MENUS/KAVEDIT$." + std::to_string(getpid())).c_str()),
            0);
  int child_status = -1;
  files_.set_fault_hook([&](FileOp op, const std::string&) {
    if (op != FileOp::kRename || child_status != -1) return 0;
    // The other program runs its whole rebuild while this one is at its rename.
    const pid_t child = fork();
    if (child == 0) {
      // The child's own file layer has no hook, so its rename does not fork again.
      FileLayer others(board_.Path("system"), environment_);
      int code = 0;
      try {
        RebuildMenuFile(others, "C:\\RA\\MENUS\\OTHER.MNU", {LineEdit::kMove, 5, 1});
      } catch (const ProgramEnding& ending) {
        code = ending.exit_code();
      }
      // _exit keeps the child from going on with the remaining tests or running the test program's
      // exit handlers. The code hands an ending caught above to the parent.
      _exit(code);
    }
    waitpid(child, &child_status, 0);
    return 0;
  });
  RebuildMenuFile(files_, kMenu, {LineEdit::kCopy, 1, 3});
  ASSERT_TRUE(WIFEXITED(child_status));
  EXPECT_EQ(WEXITSTATUS(child_status), 0);
  EXPECT_EQ(Stored(), menu_.Expected({1, 2, 1, 3}));
  EXPECT_EQ(board_.Read("drive_c/RA/MENUS/OTHER.MNU"), other_menu.Expected({5, 1, 2, 3, 4}));
  EXPECT_EQ(board_.Read("drive_c/RA/MENUS/PRECIOUS"), "not a menu");
  EXPECT_EQ(board_.Read("drive_c/RA/MENUS/KAVEDIT$.$$$"), "left by the old editor");
  // Had the planted link itself been renamed, the menu would now be a link to PRECIOUS.
  EXPECT_FALSE(std::filesystem::is_symlink(board_.Path("drive_c/RA/MENUS/MAIN.MNU")));
  EXPECT_EQ(Folder("drive_c/RA/MENUS"),
            (std::vector<std::string>{"KAVEDIT$.$$$", "KAVEDIT$." + std::to_string(getpid()),
                                      "MAIN.MNU", "OTHER.MNU", "PRECIOUS"}));
}

TEST_F(MenuFileRebuildTest, ALineIsSavedOnlyOverTheLineThatWasLoaded) {
  const std::string edited = RandomImage(kMenuRecordSize, 7);
  struct Case {
    const char* what;
    int line;
    std::string loaded;
    LineSave outcome;
    std::string on_disk;
  };
  const Case cases[] = {
      {"the line as loaded", 2, menu_.records[2], LineSave::kSaved, menu_.records[2]},
      {"another line now at its place", 2, menu_.records[1], LineSave::kChangedOnDisk,
       menu_.records[2]},
      {"a line past the end now", 5, menu_.records[1], LineSave::kChangedOnDisk, ""},
      {"overwriting a line that is gone: the next record", 4, "", LineSave::kSaved, ""},
      {"overwriting a line that is gone: never with a gap", 5, "", LineSave::kGone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write("drive_c/RA/MENUS/MAIN.MNU", menu_.Bytes());
    std::string on_disk = "unset";
    EXPECT_EQ(SaveMenuLine(files_, kMenu, c.line, c.loaded, edited, &on_disk), c.outcome);
    EXPECT_EQ(on_disk, c.on_disk);
    std::string expected = menu_.Bytes();
    if (c.outcome == LineSave::kSaved) {
      expected.resize(std::max(expected.size(), (c.line + 1) * kMenuRecordSize));
      expected.replace(c.line * kMenuRecordSize, kMenuRecordSize, edited);
    }
    EXPECT_EQ(Stored(), expected);
  }

  testing::LockHolder other(board_.Path("drive_c/RA/MENUS/MAIN.MNU"), 2 * kMenuRecordSize, 1);
  std::string on_disk;
  EXPECT_EQ(EndingOf([&] { SaveMenuLine(files_, kMenu, 2, menu_.records[2], edited, &on_disk); }),
            EAGAIN);
  EXPECT_EQ(Stored(), menu_.Bytes());
}

}  // namespace
}  // namespace kav
