// pwdedit: the dialogue run in-process on the fakes, and the built program
// run for real on a pseudo-terminal.
#include "companions/pwdedit/pwdedit.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_layer.h"
#include "records/password.h"
#include "records/password_file.h"
#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/shell_options.h"

#ifndef PWDEDIT_BINARY
#error "PWDEDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

const std::string kFile = "system/PASSWORD.KAV";

class PwdeditTest : public ::testing::Test {
 protected:
  // Gives the stored line without its CR LF, as PasswordMatches and IsHashedLine take it, and
  // checks on the way that the file ends in one.
  std::string Line() const {
    std::string text = board_.Read(kFile);
    EXPECT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "one line, CR LF";
    return text.substr(0, text.size() - 2);
  }
  TestBoard board_;
};

TEST_F(PwdeditTest, FirstRunCreatesTheFileAndShowsNone) {
  Session session(board_);
  session.script()
      .Then([&] {
        // Runs before the first key, so it sees the screen at the question and shows that the file
        // is made ahead of it. The "x" that follows is neither Y nor N and is passed over.
        EXPECT_TRUE(board_.Has(kFile)) << "created before anything is shown";
        EXPECT_EQ(RowAt(session.local(), 1), "Current Password: None");
        EXPECT_EQ(RowAt(session.local(), 2), "");
        EXPECT_EQ(RowAt(session.local(), 3), "Change It? (Y/N)");
      })
      .Local("x")
      .Local("n");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), NoPasswordLine() + "\r\n");
  // N ends the program there: nothing more is written, not even a line end.
  EXPECT_EQ(RowAt(session.local(), 4), "");
  EXPECT_EQ(session.local().cursor_row(), 3);
  // The question has 16 characters, so column 17 is right behind it: the answer is not echoed.
  EXPECT_EQ(session.local().cursor_column(), 17);
}

TEST_F(PwdeditTest, AnsweringNoLeavesTheFileByteForByte) {
  // Neither a known form of password line nor ended by CR LF, so a rewrite of any kind would show
  // in the bytes.
  const std::string stored = "whatever was there\r\nand a second line";
  board_.Write(kFile, stored);
  Session session(board_);
  session.script().Local("N");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), stored);
  EXPECT_TRUE(ScreenHas(session.local(), "Current Password: ")) << "a set password";
  EXPECT_FALSE(ScreenHas(session.local(), "whatever"));
  EXPECT_FALSE(ScreenHas(session.local(), "None"));
}

TEST_F(PwdeditTest, NewPasswordIsStoredHashedUpperCasedAndNeverShown) {
  Session session(board_);
  session.script()
      .Local("y")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "New Password ->"); })
      .Local("Open Sesame")
      .Then([&] {
        // "Open Sesame" has eleven characters with its blank, hence eleven stars.
        EXPECT_EQ(RowAt(session.local(), 4), "New Password ->***********");
        EXPECT_FALSE(ScreenHas(session.local(), "Sesame"));
      })
      .Local("\r");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  const std::string line = Line();
  EXPECT_TRUE(IsHashedLine(line));
  EXPECT_TRUE(PasswordMatches("OPEN SESAME", line));
  EXPECT_TRUE(PasswordMatches("open sesame", line)) << "any case at the reset";
  // One character short must fail, so the whole entry counts and not just its beginning.
  EXPECT_FALSE(PasswordMatches("OPEN SESAM", line));
  EXPECT_EQ(line.find("SESAME"), std::string::npos);

  // The next run says a password is set and does not show it.
  Session again(board_);
  again.script().Local("n");
  EXPECT_EQ(RunPwdedit(again.platform()), 0);
  const std::string first_row = RowAt(again.local(), 1);
  EXPECT_EQ(first_row.rfind("Current Password: ", 0), 0u);
  EXPECT_NE(first_row, "Current Password: None");
  EXPECT_FALSE(ScreenHas(again.local(), "SESAME"));
  // "$y$" is how a yescrypt hash begins, so the stored line is not shown either.
  EXPECT_FALSE(ScreenHas(again.local(), "$y$"));
}

TEST_F(PwdeditTest, BlanksAroundAPasswordBelongToIt) {
  Session session(board_);
  // Stored as " LEAD ", six characters; the word without its blanks must not match.
  session.script().Local("Y").Local(" lead \r");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  EXPECT_TRUE(PasswordMatches(" LEAD ", Line()));
  EXPECT_FALSE(PasswordMatches("LEAD", Line()));
}

TEST_F(PwdeditTest, EmptyOrBlankEntryDeletesThePassword) {
  // Enter alone, and three blanks with Enter. The old password is laid anew for each, so the
  // second deletion cannot pass on the work of the first.
  for (const char* entry : {"\r", "   \r"}) {
    board_.Write(kFile, StorePassword("OLD") + "\r\n");
    Session session(board_);
    session.script().Local("Y").Local(entry);
    EXPECT_EQ(RunPwdedit(session.platform()), 0);
    EXPECT_TRUE(ScreenHas(session.local(), "Password Deleted ..."));
    EXPECT_EQ(board_.Read(kFile), NoPasswordLine() + "\r\n");
  }
}

TEST_F(PwdeditTest, EntryTakesAtMost255Characters) {
  Session session(board_);
  // Of the 300 characters the first 255 are kept and 45 refused; the Enter after them still ends
  // the entry.
  session.script().Local("Y").Local(std::string(300, 'k') + "\r");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  EXPECT_TRUE(PasswordMatches(std::string(255, 'K'), Line()));
  EXPECT_GT(session.console().beeps(), 0) << "the refused characters beep";
}

TEST_F(PwdeditTest, OlderScrambledPasswordCountsAsSet) {
  board_.Write(kFile, ScramblePassword("OLD ONE") + "\r\n");
  Session session(board_);
  session.script().Local("n");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  EXPECT_NE(RowAt(session.local(), 1), "Current Password: None");
  EXPECT_FALSE(ScreenHas(session.local(), "OLD ONE"));
}

TEST_F(PwdeditTest, FailedWriteStopsWithTheRuntimeErrorAndKeepsTheOldFile) {
  board_.Write(kFile, NoPasswordLine() + "\r\n");
  Session session(board_);
  // Fails only the rename, the step that puts the new file in the old one's place, so what was
  // written before it must not show in PASSWORD.KAV. EACCES is 13 on Linux, hence the number in
  // the report.
  session.files().set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kRename ? EACCES : 0; });
  session.script().Local("Y").Local("new\r");
  std::string report;
  EXPECT_EQ(RunPwdedit(session.platform(), &report), EACCES);
  EXPECT_EQ(report, "Runtime error 13 at rename PASSWORD.KAV");
  EXPECT_TRUE(ScreenHas(session.local(), report));
  EXPECT_EQ(board_.Read(kFile), NoPasswordLine() + "\r\n");
}

// --- The real program ---

class PwdeditPtyTest : public ::testing::Test {
 protected:
  testing::PtyRunOptions Options() {
    // The program looks for PASSWORD.KAV in its current directory, so it is started in the board's
    // system folder.
    return {.binary = PWDEDIT_BINARY, .working_directory = board_.Path("system")};
  }
  TestBoard board_;
};

TEST_F(PwdeditPtyTest, SetsAPasswordAtTheConsole) {
  {
    testing::PtyRunner run(Options());
    ASSERT_TRUE(run.WaitForConsole("Change It? (Y/N)")) << run.console().Dump();
    EXPECT_TRUE(run.console().Has("Current Password: None"));
    run.TypeLocal("y");
    ASSERT_TRUE(run.WaitForConsole("New Password ->")) << run.console().Dump();
    run.TypeLocal("Abc d");
    // Waits for five stars, one for each character of "Abc d" with its blank, before Enter is
    // sent.
    ASSERT_TRUE(run.WaitForConsole("New Password ->*****")) << run.console().Dump();
    run.TypeLocal("\r");
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
    // Searches the raw bytes and not the screen, so an echo that was later overwritten would be
    // found too.
    EXPECT_EQ(run.console_bytes().find("Abc"), std::string::npos) << "never on the terminal";
  }
  std::string text = board_.Read(kFile);
  ASSERT_GE(text.size(), 2u);
  // The case is turned round from what was typed; the match shows that it does not count.
  EXPECT_TRUE(PasswordMatches("abc D", text.substr(0, text.size() - 2)));

  testing::PtyRunner run(Options());
  ASSERT_TRUE(run.WaitForConsole("Change It? (Y/N)")) << run.console().Dump();
  EXPECT_FALSE(run.console().Has("Current Password: None"));
  EXPECT_TRUE(run.console().Has("Current Password: "));
  run.TypeLocal("n");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(board_.Read(kFile), text);
}

TEST(PwdeditShellTest, ShellOptionsAreAnsweredOrRefusedWithoutTouchingAFile) {
  TestBoard board;
  board.WriteMinimalBoard();
  testing::ExpectShellOptionsAnswered(PWDEDIT_BINARY, "pwdedit", "Usage: pwdedit",
                                      board.Path("system"));
}

}  // namespace
}  // namespace kav
