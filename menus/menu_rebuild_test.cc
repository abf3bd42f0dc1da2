/*
 * Pins down how a menu edit becomes a new menu file, in three layers that build on each other.
 * First the edit is only an order of old line numbers, then that order is applied to the bytes of
 * a whole menu, and last the result has to reach the disk through a temporary file. NoisyMenu
 * serves the last two layers: it makes the menu and also builds the expected bytes from an order.
 * The file tests watch the file layer through its fault hook, which sees the steps and can make
 * one fail.
 */
#include "menus/menu_rebuild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "records/menu_record.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::EndingOf;
using testing::RandomImage;
using testing::TestBoard;

// An edit that names a line outside the menu must give the old order back unchanged, not an error;
// several rows check this at both ends of the range.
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
  // The loop runs to `lines` inclusive because record 0 is the prompt: NoisyMenu(3) holds four
  // records. Each gets a different number from 100 up, so that records in the wrong order show in
  // a comparison.
  explicit NoisyMenu(int lines, std::string tail_bytes = "") : tail(std::move(tail_bytes)) {
    for (int k = 0; k <= lines; ++k) records.push_back(RandomImage(kMenuRecordSize, 100 + k));
  }
  std::string Bytes() const {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    return bytes + tail;
  }
  // The expected file for an order of old line numbers (0: a blank line).
  std::string Expected(const std::vector<int>& order) const {
    // The prompt record is put first here because an order lists menu lines only.
    std::string bytes = records[0];
    for (int line : order) {
      // Old lines are taken as raw bytes and only a blank line is encoded, so a rebuild that
      // dropped or cleared a reserved byte would not match.
      bytes += line == 0 ? EncodeMenuRecord(NewBlankLine()) : records[static_cast<size_t>(line)];
    }
    return bytes + tail;
  }
  std::vector<std::string> records;
  std::string tail;
};

TEST(RebuiltMenuTest, RecordsAreCarriedWholeInTheirNewOrder) {
  const NoisyMenu menu(3);
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kCopy, 3, 1}), menu.Expected({3, 1, 2, 3}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kMove, 3, 1}), menu.Expected({3, 1, 2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kErase, 2}), menu.Expected({1, 3}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kInsertBlank, 0, 2}), menu.Expected({1, 0, 2, 3}));
  // With one line erased the file still has two records, the prompt and a fresh blank line.
  const NoisyMenu one(1);
  EXPECT_EQ(RebuiltMenu(one.Bytes(), {LineEdit::kErase, 1}), one.Expected({0}));
}

// The tail is shorter than a record and does not count as a line. It stays behind the last whole
// record, so an appended blank line goes in front of it: prompt, 1, 2, blank, tail.
TEST(RebuiltMenuTest, APartialLastRecordStaysTheTail) {
  const NoisyMenu menu(2, "partial record bytes");
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kCopy, 2, 1}), menu.Expected({2, 1, 2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kErase, 1}), menu.Expected({2}));
  EXPECT_EQ(RebuiltMenu(menu.Bytes(), {LineEdit::kAppendBlank}), menu.Expected({1, 2, 0}));
}

class MenuFileRebuildTest : public ::testing::Test {
 protected:
  MenuFileRebuildTest() {
    // Maps drive C: to a folder of the board, so that kMenu and the board's
    // "drive_c/RA/MENUS/MAIN.MNU" name the same file.
    environment_.values["KAVEDIT_DRIVE_C"] = board_.Path("drive_c");
    board_.Write("drive_c/RA/MENUS/MAIN.MNU", menu_.Bytes());
  }
  std::string Stored() const { return board_.Read("drive_c/RA/MENUS/MAIN.MNU"); }
  std::vector<std::string> Folder(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board_.Path(relative))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr char kMenu[] = "C:\\RA\\MENUS\\MAIN.MNU";
  // Members are initialised in the order they are declared: board_ and environment_ must stay
  // above files_, whose initialiser uses both.
  TestBoard board_;
  testing::MapEnvironment environment_;
  FileLayer files_{board_.Path("system"), environment_};
  NoisyMenu menu_{3};
};

TEST_F(MenuFileRebuildTest, OnePassThroughATemporaryFileInTheMenuFolder) {
  std::vector<FileOp> steps;
  std::vector<std::string> menu_folder_at_rename;
  std::vector<std::string> system_folder_at_rename;
  // The hook's result decides the step: 0 lets it go on, an error number makes it fail. Folder()
  // reads the disk directly, not through files_, so looking at the folders adds no steps to the
  // list.
  files_.set_fault_hook([&](FileOp op, const std::string&) {
    steps.push_back(op);
    // The hook runs before the rename is carried out, the one moment at which the finished
    // temporary and the old menu lie side by side.
    if (op == FileOp::kRename) {
      menu_folder_at_rename = Folder("drive_c/RA/MENUS");
      system_folder_at_rename = Folder("system");
    }
    return 0;
  });
  RebuildMenuFile(files_, kMenu, {LineEdit::kMove, 1, 3});
  EXPECT_EQ(Stored(), menu_.Expected({2, 1, 3}));
  EXPECT_EQ(steps, (std::vector<FileOp>{FileOp::kOpen, FileOp::kRead, FileOp::kClose,
                                        FileOp::kCreate, FileOp::kWrite, FileOp::kFlush,
                                        FileOp::kClose, FileOp::kRename, FileOp::kFlush}))
      << "read once, written once, one rename";
  EXPECT_EQ(menu_folder_at_rename, (std::vector<std::string>{"KAVEDIT$.$$$", "MAIN.MNU"}));
  EXPECT_TRUE(system_folder_at_rename.empty());
  EXPECT_EQ(Folder("drive_c/RA/MENUS"), std::vector<std::string>{"MAIN.MNU"});
}

// Runs seven failures against four edits, 28 rounds on the same file. No round writes the menu
// anew, so each relies on the one before having left it whole.
TEST_F(MenuFileRebuildTest, AFailureAtAnyStepLeavesTheOldMenuWholeAndNoTemporary) {
  struct Case {
    FileOp op;
    int error;
    std::string report;
  };
  // The error number is expected twice, in the report's text and as the program's ending code. The
  // reports name the menu even when the step concerns the temporary file, and a failed flush is
  // reported as a write.
  const std::vector<Case> cases = {
      {FileOp::kOpen, EACCES, "Runtime error 13 at open C:\\RA\\MENUS\\MAIN.MNU"},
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
                  // The ending is caught only to note its report and then thrown on, because
                  // EndingOf has to see it to give the code.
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

// With only whole records in the file, an append opens, locks, writes and closes, without a read
// or a rename.
TEST_F(MenuFileRebuildTest, AppendWritesOneRecordInPlaceOrRebuildsAroundATail) {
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

  const NoisyMenu damaged(2, "tail");
  board_.Write("drive_c/RA/MENUS/MAIN.MNU", damaged.Bytes());
  AppendBlankLine(files_, kMenu);
  EXPECT_EQ(Stored(), damaged.Expected({1, 2, 0}));
}

}  // namespace
}  // namespace kav
