// accedit: the dialogue run in-process on the fakes, and the built program
// run for real on a pseudo-terminal; ACCESS.KAV compared byte for byte.
#include "companions/accedit/accedit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/access_file.h"
#include "testing/pty_runner.h"
#include "testing/record_images.h"
#include "testing/session.h"
#include "testing/shell_options.h"

#ifndef ACCEDIT_BINARY
#error "ACCEDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

// Relative to the board's folder; the program itself runs in system/ and knows the file by its
// bare name.
const std::string kFile = "system/ACCESS.KAV";

// The file with record `number` replaced.
std::string With(std::string file, int number, const AccessTemplate& record) {
  // Records are 77 bytes with no header, so record 2 replaces bytes 154 to 230. The length of the
  // file stays the same.
  file.replace(static_cast<size_t>(number) * kAccessRecordSize, kAccessRecordSize,
               EncodeAccessTemplate(record));
  return file;
}

// The fourteen rows of the edit screen from top to bottom. Values are given as shown, not as
// stored, so flags are passed as eight characters.
std::vector<std::string> Screen(const std::string& record, const std::string& name,
                                const std::string& security, const std::string& a,
                                const std::string& b, const std::string& c, const std::string& d) {
  return {"Auto Access For Kav-Edit",
          std::string(24, '\xC4'),
          "",
          "Record: " + record,
          "[A] Acc. Name: " + name,
          "[B] Security : " + security,
          "[C] Flags A  : " + a,
          "[D] Flags B  : " + b,
          "[E] Flags C  : " + c,
          "[F] Flags D  : " + d,
          "[>] Next",
          "[<] Previous",
          "Escape : Quit",
          "Select:"};
}

void ExpectScreen(const Session& session, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string row = rows[i];
    // Expected rows lose their trailing blanks, as an empty name leaves "[A] Acc. Name: " with
    // one. For a row that is blank throughout, the search gives npos, and adding 1 wraps to 0,
    // which erases the whole row.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(RowAt(session.local(), static_cast<int>(i + 1)), row) << "row " << i + 1;
  }
  // The row below the last must be blank, which shows that an earlier prompt was cleared away by
  // the new drawing.
  EXPECT_EQ(RowAt(session.local(), static_cast<int>(rows.size() + 1)), "");
}

class AcceditTest : public ::testing::Test {
 protected:
  TestBoard board_;
};

TEST_F(AcceditTest, FirstRunCreatesAFileOf101EmptyTemplatesAndShowsRecordZero) {
  Session session(board_);
  session.script()
      .Then([&] {
        EXPECT_EQ(board_.Read(kFile), std::string(7777, '\0')) << "before the first screen";
        ExpectScreen(session, Screen("0", "", "0", "--------", "--------", "--------", "--------"));
        // Rows and columns count from 1: the prompt is on the fourteenth row, and column 8 follows
        // the seven characters of "Select:".
        EXPECT_EQ(session.local().cursor_row(), 14);
        EXPECT_EQ(session.local().cursor_column(), 8);
      })
      .Local("\x1B");
  EXPECT_EQ(RunAccedit(session.platform()), 0);
  // Escape has written record 0 by now; an empty template is stored as zero bytes, so the file
  // looks as it did when created.
  EXPECT_EQ(board_.Read(kFile), std::string(7777, '\0'));
  EXPECT_TRUE(session.link().sent().empty()) << "nothing for a caller";
}

TEST_F(AcceditTest, EveryFieldIsEditedAndWrittenWhenTheRecordIsLeft) {
  board_.Write(kFile, NewAccessFile());
  Session session(board_);
  session.script()
      .Local(">")
      .Local(">")
      .Local("a")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 15), "New Name     ->"); })
      .Local("Validated caller\r")
      .Local("B")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 15), "New Security ->"); })
      .Local("100\r")
      .Local("c")
      .Then([&] {
        // The screen fills rows 1 to 14, so the two lines of the flag question come on rows 15 and
        // 16.
        EXPECT_EQ(RowAt(session.local(), 15), "Old Flags: --------");
        EXPECT_EQ(RowAt(session.local(), 16), "New Flags:");
      })
      .Local("xx------\r")
      .Local("F")
      .Local("-------X\r")
      .Then([&] {
        ExpectScreen(session, Screen("2", "Validated caller", "100", "XX------", "--------",
                                     "--------", "-------X"));
        EXPECT_EQ(board_.Read(kFile), NewAccessFile()) << "nothing written yet";
      })
      .Local("\x1B");
  EXPECT_EQ(RunAccedit(session.platform()), 0);
  AccessTemplate expected;
  expected.Name.Set("Validated caller");
  expected.Security = 100;
  // Flags count from the left, starting at bit 0: "XX------" is 1 + 2 = 0x03, and an X in the
  // eighth place is bit 7, 0x80.
  expected.FlagsA = 0x03;
  expected.FlagsD = 0x80;
  // Comparing the whole file also covers records 0 and 1, which were written on the way to record
  // 2 and must still be empty.
  EXPECT_EQ(board_.Read(kFile), With(NewAccessFile(), 2, expected));
}

TEST_F(AcceditTest, SecurityOutsideZeroTo32767OrNotANumberSetsZero) {
  // Both sides of the upper limit, a negative number, text, an empty entry, and 65535, which would
  // fit the stored field but is still refused.
  const std::pair<std::string, uint16_t> cases[] = {
      {"32767", 32767}, {"32768", 0}, {"-5", 0}, {"abc", 0}, {"", 0}, {"65535", 0}, {"7", 7}};
  for (const auto& [entry, stored] : cases) {
    SCOPED_TRACE(entry);
    AccessTemplate before;
    // Starting from 55 tells a stored 0 apart from a level that was never changed.
    before.Security = 55;
    board_.Write(kFile, With(NewAccessFile(), 0, before));
    Session session(board_);
    session.script().Local("B").Local(entry + "\r").Local("\x1B");
    EXPECT_EQ(RunAccedit(session.platform()), 0);
    EXPECT_EQ(ReadAccessTemplate(session.files(), 0).Security, stored);
  }
}

TEST_F(AcceditTest, FlagsAreAskedAgainUntilEightCharactersStand) {
  AccessTemplate before;
  // 0x81 is bits 0 and 7, shown as "X------X".
  before.FlagsB = 0x81;
  board_.Write(kFile, With(NewAccessFile(), 0, before));
  Session session(board_);
  session.script()
      .Local("D")
      .Local("x-x\r")
      .Then([&] {
        // The three characters of "x-x" are too few. The question comes again below the first one,
        // which took rows 15 and 16, and the screen is not cleared in between.
        EXPECT_EQ(RowAt(session.local(), 17), "Old Flags: X------X") << "the value of before";
        EXPECT_EQ(RowAt(session.local(), 18), "New Flags:");
      })
      .Local("xy1--------\r")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 4), "Record: 0");
        EXPECT_GT(session.console().beeps(), 0) << "y, 1 and the ninth character";
      })
      .Local("\x1B");
  EXPECT_EQ(RunAccedit(session.platform()), 0);
  // "xy1--------": y and 1 refused, the rest up to eight taken: x-------.
  EXPECT_EQ(ReadAccessTemplate(session.files(), 0).FlagsB, 0x01);
}

TEST_F(AcceditTest, SteppingStopsAtBothEndsAndWritesEachRecordLeft) {
  // With random bytes in every record, one that is written to the wrong place or altered on its
  // way through the buffer shows up in the comparison.
  const std::string before = testing::RandomImage(7777, 3);
  board_.Write(kFile, before);
  Session session(board_);
  session.script()
      .Local("<")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "Record: 0"); })
      .Local("A")
      .Local("\r")  // record 0's name emptied
      .Local(">");
  // With the ">" above, this makes 106 steps from record 0. The first 100 reach the last record,
  // and the other six stay there and write it again.
  for (int i = 0; i < 105; ++i) session.script().Local(">");
  session.script()
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "Record: 100"); })
      .Local("x")  // no meaning: the screen is drawn again
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "Record: 100"); })
      .Local("\x1B");
  EXPECT_EQ(RunAccedit(session.platform()), 0);
  // Decoding from the start of the file image gives record 0, the only record whose contents the
  // script edits.
  AccessTemplate first = DecodeAccessTemplate(before);
  first.Name.Set("");
  EXPECT_EQ(board_.Read(kFile), With(before, 0, first)) << "each record written as read";
  // An emptied name takes the template out of the user editor's list.
  for (const NumberedTemplate& named : NamedAccessTemplates(session.files())) {
    EXPECT_NE(named.number, 0);
  }
}

TEST_F(AcceditTest, AShortFileShowsItsMissingRecordsEmptyAndGrowsOnlyByWhatIsWritten) {
  // 107 bytes: record 0 whole, and only the first 30 of the 77 bytes of record 1.
  std::string bytes = testing::RandomImage(kAccessRecordSize + 30, 8);
  bytes[0] = static_cast<char>(200);  // a name's length above 70 reads as 70
  bytes.replace(1, 70, std::string(70, 'n'));
  board_.Write(kFile, bytes);
  Session session(board_);
  session.script()
      .Then([&] {
        // Seventy characters: the row runs on into the next.
        EXPECT_EQ(RowAt(session.local(), 5), "[A] Acc. Name: " + std::string(65, 'n'));
        // The label takes 15 of the 80 columns, which leaves 65 for the name; the remaining five
        // letters run on here.
        EXPECT_EQ(RowAt(session.local(), 6), "nnnnn");
      })
      .Local(">")
      .Then([&] {
        // The 30 bytes present of record 1 are not shown: a record that is not whole counts as
        // empty.
        ExpectScreen(session, Screen("1", "", "0", "--------", "--------", "--------", "--------"));
      })
      .Local("\x1B");
  EXPECT_EQ(RunAccedit(session.platform()), 0);
  // The file ends at 154 bytes. Record 0 keeps even its length byte of 200, zeros replace the
  // partial record, and nothing is added for records 2 to 100.
  EXPECT_EQ(board_.Read(kFile), bytes.substr(0, kAccessRecordSize) + std::string(77, '\0'));
}

TEST_F(AcceditTest, FailedWriteStopsWithTheRuntimeError) {
  board_.Write(kFile, NewAccessFile());
  Session session(board_);
  // The hook returns an error number to make an operation fail and 0 to let it through, so the
  // file can still be read and the first screen appears.
  session.files().set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kWrite ? EIO : 0; });
  // No Escape follows, because the write made by this step already ends the run.
  session.script().Local(">");
  std::string report;
  // The error number itself is the exit code; EIO is 5, the number in the report.
  EXPECT_EQ(RunAccedit(session.platform(), &report), EIO);
  EXPECT_EQ(report, "Runtime error 5 at write ACCESS.KAV");
  EXPECT_TRUE(ScreenHas(session.local(), report));
  EXPECT_EQ(board_.Read(kFile), NewAccessFile());
}

// --- The real program ---

TEST(AcceditPtyTest, CreatesTheFileAndEditsATemplateAtTheConsole) {
  TestBoard board;
  {
    // The runner lives in an inner block, so the program has ended and the runner is gone before
    // the file is compared.
    testing::PtyRunner run({.binary = ACCEDIT_BINARY, .working_directory = board.Path("system")});
    ASSERT_TRUE(run.WaitForConsole("Escape : Quit")) << run.console().Dump();
    EXPECT_TRUE(run.console().Has("Record: 0"));
    // Creation comes before the first drawing, so once the last lines of the screen are seen the
    // file must be complete.
    EXPECT_EQ(board.Read(kFile), std::string(7777, '\0'));
    run.TypeLocal(">");
    ASSERT_TRUE(run.WaitForConsole("Record: 1")) << run.console().Dump();
    run.TypeLocal("a");
    ASSERT_TRUE(run.WaitForConsole("New Name     ->")) << run.console().Dump();
    run.TypeLocal("Supporter\r");
    // Waiting for the label together with the value proves that the screen was drawn again from
    // the buffer; the echo of the typing alone would not match.
    ASSERT_TRUE(run.WaitForConsole("[A] Acc. Name: Supporter")) << run.console().Dump();
    run.TypeLocal("b");
    ASSERT_TRUE(run.WaitForConsole("New Security ->")) << run.console().Dump();
    run.TypeLocal("200\r");
    ASSERT_TRUE(run.WaitForConsole("[B] Security : 200")) << run.console().Dump();
    run.TypeLocal("e");
    ASSERT_TRUE(run.WaitForConsole("New Flags:")) << run.console().Dump();
    run.TypeLocal("X-X-----\r");
    ASSERT_TRUE(run.WaitForConsole("[E] Flags C  : X-X-----")) << run.console().Dump();
    run.TypeLocal("\x1B");
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  }
  AccessTemplate expected;
  expected.Name.Set("Supporter");
  expected.Security = 200;
  // "X-X-----" sets bits 0 and 2: 1 + 4 = 5.
  expected.FlagsC = 0x05;
  EXPECT_EQ(board.Read(kFile), With(NewAccessFile(), 1, expected));
}

TEST(AcceditPtyTest, ShellOptionsAreAnsweredOrRefusedWithoutTouchingAFile) {
  TestBoard board;
  board.WriteMinimalBoard();
  // An ordinary run in this folder would begin by creating a missing ACCESS.KAV, so the options
  // have to be dealt with before the editor starts.
  testing::ExpectShellOptionsAnswered(ACCEDIT_BINARY, "accedit", "Usage: accedit",
                                      board.Path("system"));
}

}  // namespace
}  // namespace kav
