// flagedit: the dialogue run in-process on the fakes, and the built program
// run for real on a pseudo-terminal; FLAGSTAT.KAV compared byte for byte.
#include "companions/flagedit/flagedit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/flag_file.h"
#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/shell_options.h"

#ifndef FLAGEDIT_BINARY
#error "FLAGEDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

const std::string kFile = "system/FLAGSTAT.KAV";

std::string Lines(const std::vector<std::string>& lines) { return JoinDosLines(lines); }

// Spelled out without JoinDosLines, so the expected bytes do not depend on that helper: 32 pairs
// of CR LF make 64 bytes.
std::string EmptyFile() {
  std::string text;
  for (int i = 0; i < 32; ++i) text += "\r\n";
  return text;
}

// Screen rows count from 1 and the list from 0, so rows[0] is compared with row 1. Rows below the
// end of the list are not looked at.
void ExpectRows(const Session& session, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(RowAt(session.local(), static_cast<int>(i + 1)), rows[i]) << "row " << i + 1;
  }
}

// The rows as RowAt gives them, without trailing blanks: the program draws "[Q] Quit" with three
// spaces after it, which a test has to read with Text instead.
const std::vector<std::string> kMainScreen = {
    "Flag Statistics Editor",
    std::string(22, '\xC4'),
    "",
    "[A] A Flags",
    "[B] B Flags",
    "[C] C Flags",
    "[D] D Flags",
    "[Q] Quit",
    "",
    "Select:",
};

// GoogleTest builds a new fixture for each test, so no test finds a FLAGSTAT.KAV left by another.
class FlageditTest : public ::testing::Test {
 protected:
  TestBoard board_;
};

TEST_F(FlageditTest, FirstRunCreates32EmptyLinesAndNoLeavesThem) {
  // The steps run in the order written, each Then checking the screen the keys before it have led
  // to. The "z" is a key no menu lists, which must only draw the main screen again, and the
  // lower-case "q" shows that letters are taken in either case.
  Session session(board_);
  session.script()
      .Then([&] {
        EXPECT_EQ(board_.Read(kFile), EmptyFile()) << "before the first screen";
        EXPECT_EQ(board_.Read(kFile).size(), 64u);
        ExpectRows(session, kMainScreen);
        EXPECT_EQ(session.local().Text(8, 1, 11), "[Q] Quit   ");
        // "Select:" is the tenth row and has no line end after it, so the cursor waits just behind
        // its seven characters, in column 8.
        EXPECT_EQ(session.local().cursor_row(), 10);
        EXPECT_EQ(session.local().cursor_column(), 8);
      })
      .Local("z")
      .Then([&] { ExpectRows(session, kMainScreen); })
      .Local("q")
      .Then([&] {
        // The question starts with CR LF, which takes it from the prompt's row 10 to row 11. Its
        // 11 characters leave the cursor in column 12.
        EXPECT_EQ(RowAt(session.local(), 11), "Save? (Y/N)");
        EXPECT_EQ(session.local().cursor_column(), 12);
      })
      .Local("x")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 11), "Save? (Y/N)") << "waits for Y or N"; })
      .Local("n");
  EXPECT_EQ(RunFlagedit(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), EmptyFile());
  EXPECT_EQ(RowAt(session.local(), 1), "") << "the screen is cleared at the end";
  EXPECT_TRUE(session.link().sent().empty());
}

TEST_F(FlageditTest, EditingFlagEightOfGroupDChangesLine32) {
  // Index 31 is D8 (3 * 8 + 7) and index 8 is B1 (1 * 8 + 0). Two flags in different groups catch
  // a mistake in the group part of the index as well as in the flag part.
  std::vector<std::string> lines(32);
  lines[31] = "old D8";
  lines[8] = "B one";
  board_.Write(kFile, Lines(lines));
  Session session(board_);
  session.script()
      .Local("d")
      .Then([&] {
        // The heading takes rows 1 to 3, so flag n stands on row n + 3 and the prompt on row 14.
        // The dialogue for a flag therefore begins on row 15.
        ExpectRows(session, {"Flag Statistics Editor", std::string(22, '\xC4'), "",
                             "[1] D1:", "[2] D2:", "[3] D3:", "[4] D4:", "[5] D5:", "[6] D6:",
                             "[7] D7:", "[8] D8: old D8", "[Q] Quit To Main", "", "Select:"});
      })
      .Local("8")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 15), "D8: Old String: old D8");
        EXPECT_EQ(RowAt(session.local(), 16), "");
        EXPECT_EQ(RowAt(session.local(), 17), "New String:");
        EXPECT_EQ(session.local().cursor_column(), 12);
      })
      .Local("Sysop's own account\r")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 11), "[8] D8: Sysop's own account");
        // `lines` still holds the first contents here, because it is captured by reference and
        // changed only after the run has ended.
        EXPECT_EQ(board_.Read(kFile), Lines(lines)) << "nothing written before the question";
      })
      .Local("Q")
      .Local("B")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "[1] B1: B one"); })
      .Local("1")
      .Local("\r")  // an empty line empties it
      .Local("q")
      .Local("Q")
      .Local("Y");
  EXPECT_EQ(RunFlagedit(session.platform()), 0);
  lines[31] = "Sysop's own account";
  lines[8] = "";
  EXPECT_EQ(board_.Read(kFile), Lines(lines));
}

// Each description is one line of the file: a line feed or a Ctrl-Z typed
// into any of them beeps and is not taken, so the file saved still has its
// 32 lines where they belong.
TEST_F(FlageditTest, LineFeedsAndCtrlZAreRefusedInEveryDescription) {
  // No file is written first, so the run starts from the 32 empty lines it creates itself, and
  // each description in the result comes from the typing below.
  Session session(board_);
  for (char group : std::string("ABCD")) {
    session.script().Local(std::string(1, group));
    for (char flag = '1'; flag <= '8'; ++flag) {
      // For A1 the keys are x, LF, y, Ctrl-Z, A, 1 and Enter. With the two control characters
      // refused, "xyA1" is left.
      session.script()
          .Local(std::string(1, flag))
          .Local(std::string("x\ny\x1A") + group + flag + "\r");
    }
    session.script().Local("q");
  }
  session.script().Local("Q").Local("Y");
  EXPECT_EQ(RunFlagedit(session.platform()), 0);
  std::vector<std::string> lines;
  // FlagName counts through all the groups, so index 0 is "A1" and index 31 is "D8". Text stored
  // under the wrong flag would show up as a differing line.
  for (int i = 0; i < 32; ++i) lines.push_back("xy" + FlagName(i));
  EXPECT_EQ(board_.Read(kFile), Lines(lines));
  // Two refused characters in each of 32 descriptions make 64 beeps.
  EXPECT_EQ(session.console().beeps(), 64);
}

TEST_F(FlageditTest, QuittingWithNoAfterEditsLeavesTheFileByteForByte) {
  // A file that saving could not reproduce: it has a lone LF, a lone CR and bytes after a Ctrl-Z,
  // while a save writes 32 lines ended by CR LF. Equal bytes afterwards thus show that N wrote
  // nothing at all.
  const std::string before = "a\nb\rc\r\n\x1A junk after Ctrl-Z";
  board_.Write(kFile, before);
  Session session(board_);
  // The first Q leaves the group screen, the second the main screen, and only then is N an answer
  // to the question.
  session.script().Local("A").Local("3").Local("changed\r").Local("Q").Local("Q").Local("N");
  EXPECT_EQ(RunFlagedit(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), before);
}

TEST_F(FlageditTest, ShortLongAndOverlongFilesSaveExactly32Lines) {
  std::vector<std::string> forty;
  for (int i = 1; i <= 40; ++i) forty.push_back("line " + std::to_string(i));
  const std::string long_text(200, 'L');
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> saved;
  };
  // Starts as 32 empty strings, so the lines the short file lacks are expected to be saved as
  // empty ones.
  std::vector<std::string> short_saved(32);
  short_saved[0] = "one";
  short_saved[1] = long_text;
  std::vector<std::string> forty_saved(forty.begin(), forty.begin() + 32);
  const Case cases[] = {
      {"two lines, one of 200 characters", "one\r\n" + long_text, short_saved},
      {"forty lines", Lines(forty), forty_saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write(kFile, c.file);
    Session session(board_);
    // Nothing is edited, so whatever differs in the saved file comes from reading and writing
    // alone. The 200-character line must come through uncut.
    session.script()
        .Local("A")
        .Then([&] { EXPECT_EQ(RowAt(session.local(), 4), "[1] A1: " + c.saved[0]); })
        .Local("Q")
        .Local("Q")
        .Local("Y");
    EXPECT_EQ(RunFlagedit(session.platform()), 0);
    EXPECT_EQ(board_.Read(kFile), Lines(c.saved));
  }
}

TEST_F(FlageditTest, FailedSaveStopsWithTheRuntimeErrorAndKeepsTheOldFile) {
  board_.Write(kFile, EmptyFile());
  Session session(board_);
  // A result of 0 lets an operation go ahead, and another value makes it fail with that error.
  // Only the rename fails, so the replace breaks off at the step that would have put the new
  // contents in place of the old.
  session.files().set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kRename ? EACCES : 0; });
  session.script().Local("C").Local("1").Local("new\r").Local("Q").Local("Q").Local("Y");
  std::string report;
  // The error number is also the exit code. EACCES is 13 on Linux, which is the number in the
  // report.
  EXPECT_EQ(RunFlagedit(session.platform(), &report), EACCES);
  EXPECT_EQ(report, "Runtime error 13 at rename FLAGSTAT.KAV");
  EXPECT_TRUE(ScreenHas(session.local(), report));
  EXPECT_EQ(board_.Read(kFile), EmptyFile());
}

// --- The real program ---

TEST(FlageditPtyTest, CreatesTheFileEditsADescriptionAndSavesIt) {
  TestBoard board;
  {
    testing::PtyRunner run({.binary = FLAGEDIT_BINARY, .working_directory = board.Path("system")});
    // The file must already be there when the first screen has been drawn, which is why the check
    // comes straight after this wait.
    ASSERT_TRUE(run.WaitForConsole("[D] D Flags")) << run.console().Dump();
    EXPECT_EQ(board.Read(kFile), EmptyFile());
    run.TypeLocal("b");
    ASSERT_TRUE(run.WaitForConsole("[Q] Quit To Main")) << run.console().Dump();
    run.TypeLocal("3");
    // Waits for the prompt before typing the text, because keys sent to a real terminal arrive in
    // their own time. An ASSERT ends the test here instead of typing on into the wrong screen.
    ASSERT_TRUE(run.WaitForConsole("New String:")) << run.console().Dump();
    EXPECT_TRUE(run.console().Has("B3: Old String:"));
    run.TypeLocal("Fidonet echomail\r");
    ASSERT_TRUE(run.WaitForConsole("[3] B3: Fidonet echomail")) << run.console().Dump();
    run.TypeLocal("q");
    ASSERT_TRUE(run.WaitForConsole("[A] A Flags")) << run.console().Dump();
    run.TypeLocal("q");
    ASSERT_TRUE(run.WaitForConsole("Save? (Y/N)")) << run.console().Dump();
    run.TypeLocal("y");
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  }
  std::vector<std::string> lines(32);
  // B3 is index 1 * 8 + 2 = 10.
  lines[10] = "Fidonet echomail";
  EXPECT_EQ(board.Read(kFile), Lines(lines));
}

// The board is filled beforehand so that there are files which a wrongly started program could
// change.
TEST(FlageditPtyTest, ShellOptionsAreAnsweredOrRefusedWithoutTouchingAFile) {
  TestBoard board;
  board.WriteMinimalBoard();
  testing::ExpectShellOptionsAnswered(FLAGEDIT_BINARY, "flagedit", "Usage: flagedit",
                                      board.Path("system"));
}

}  // namespace
}  // namespace kav
