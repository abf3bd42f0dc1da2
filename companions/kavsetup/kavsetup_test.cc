// kavsetup: where the name goes in the configuration text, the dialogue run
// in-process on the fakes, and the built program run for real on a
// pseudo-terminal.
#include "companions/kavsetup/kavsetup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "records/config.h"
#include "records/password.h"
#include "testing/board_user.h"
#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/shell_options.h"

#ifndef KAVSETUP_BINARY
#error "KAVSETUP_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

const std::string kFile = "system/KAV-EDIT.CFG";
// 44 characters long, so the cursor waits in column 45 when the prompt stands at the start of a
// row.
constexpr char kPrompt[] = "What is the name of your Log File For RA? ->";

// Lines "line1" to "line<count>", each ended by CR LF.
std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line" + std::to_string(i) + "\r\n";
  return text;
}

// A new file's text with `name` on line 29.
std::string NewFileWith(const std::string& name) {
  std::vector<std::string> lines = DefaultConfigLines();
  lines[28] = name;
  return JoinDosLines(lines);
}

// The lines 3 to 28 a new file holds.
std::string DefaultsFrom3() {
  std::string text = NoPasswordLine() + "\r\n";
  for (int i = 4; i <= 28; ++i) text += "\r\n";
  return text;
}

TEST(WithLogNameLineTest, TheNameBecomesLine29AndEveryOtherLineStays) {
  struct Case {
    std::string name;
    std::string before;
    std::string entry;
    std::string after;
  };
  const Case cases[] = {
      {"a new file", JoinDosLines(DefaultConfigLines()), "RA.LOG", NewFileWith("RA.LOG")},
      {"28 lines", Numbered(28), "RA.LOG", Numbered(28) + "RA.LOG\r\n"},
      {"29 lines", Numbered(29), "RA.LOG", Numbered(28) + "RA.LOG\r\n"},
      {"31 lines", Numbered(31), "RA.LOG", Numbered(28) + "RA.LOG\r\nline30\r\nline31\r\n"},
      {"line 29 without a line end", Numbered(28) + "OLD.LOG", "RA.LOG",
       Numbered(28) + "RA.LOG\r\n"},
      {"28 lines, the last without a line end", Numbered(27) + "line28", "RA.LOG",
       Numbered(28) + "RA.LOG\r\n"},
      {"two lines", "Sysop\r\nBoard\r\n", "RA.LOG",
       "Sysop\r\nBoard\r\n" + DefaultsFrom3() + "RA.LOG\r\n"},
      {"an empty file", "", "RA.LOG", NewFileWith("RA.LOG")},
      {"lone line ends kept", "a\nb\r", "RA.LOG", "a\nb\r" + DefaultsFrom3() + "RA.LOG\r\n"},
      {"after Ctrl-Z", Numbered(28) + "\x1A" + "junk\r\n", "RA.LOG",
       Numbered(28) + "RA.LOG\r\n\x1Ajunk\r\n"},
      {"as typed", Numbered(29), " My Board Log.txt ", Numbered(28) + " My Board Log.txt \r\n"},
      {"an empty entry", Numbered(29), "", Numbered(28) + "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithLogNameLine(c.before, c.entry), c.after) << c.name;
  }
}

class KavsetupTest : public ::testing::Test {
 protected:
  TestBoard board_;
};

// The script holds no keys, because the program must end before it asks for anything. A missing
// file counts as an ordinary ending: the exit code is 0 and the report stays empty.
TEST_F(KavsetupTest, AMissingFileIsReportedAndNothingIsWritten) {
  Session session(board_);
  std::string report;
  EXPECT_EQ(RunKavsetup(session.platform(), &report), 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(RowAt(session.local(), 1), "Kav-Edit.CFG Missing...");
  EXPECT_FALSE(board_.Has(kFile));
}

TEST_F(KavsetupTest, RunTwiceLeavesTheSecondNameWhereKavEditReadsIt) {
  board_.Write(kFile, JoinDosLines(DefaultConfigLines()));
  // Both rounds share one board, so the second finds the file the first has written and must
  // replace its name, not add another line. The second name begins with a space and has mixed
  // case, which shows that nothing is trimmed or changed.
  for (const std::string entry : {"ra.log", " Board Log File.TXT"}) {
    Session session(board_);
    session.script()
        .Then([&] {
          EXPECT_EQ(RowAt(session.local(), 1), kPrompt);
          EXPECT_EQ(session.local().cursor_column(), 45);
        })
        .Local(entry + "\r");
    EXPECT_EQ(RunKavsetup(session.platform()), 0);
    // The typed name follows the prompt on the same row, and "Done..." comes on row 2 only after
    // the replace has succeeded.
    EXPECT_EQ(RowAt(session.local(), 1), kPrompt + entry);
    EXPECT_EQ(RowAt(session.local(), 2), "Done...");
    EXPECT_EQ(board_.Read(kFile), NewFileWith(entry));
  }
  // kav-edit takes the first 12 characters of line 29.
  EXPECT_EQ(LoadConfig(Session(board_).files()).RaLogName, " Board Log F");
}

TEST_F(KavsetupTest, LineEndsAndCtrlZCannotBeTypedIntoTheName) {
  board_.Write(kFile, Numbered(29));
  Session session(board_);
  // The literal is split after \x1A because a hexadecimal escape takes in all the hex digits that
  // follow: with the C attached it would be read as \x1AC.
  session.script().Local(
      "A\nB\x1A"
      "C\r");
  EXPECT_EQ(RunKavsetup(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), Numbered(28) + "ABC\r\n");
  // One beep for the line feed and one for the Ctrl-Z. The letters around them are kept, so the
  // name becomes "ABC".
  EXPECT_EQ(session.console().beeps(), 2);
}

TEST_F(KavsetupTest, AFailedReplaceStopsWithTheReportAndKeepsTheOldFile) {
  board_.Write(kFile, Numbered(29));
  Session session(board_);
  // Only the rename is refused, so the new text gets as far as the temporary file but never takes
  // the old file's place.
  session.files().set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kRename ? EACCES : 0; });
  session.script().Local("RA.LOG\r");
  std::string report;
  EXPECT_EQ(RunKavsetup(session.platform(), &report), EACCES);
  EXPECT_EQ(report, "Runtime error 13 at rename KAV-EDIT.CFG");
  EXPECT_TRUE(ScreenHas(session.local(), report));
  // The failure must leave the dialogue before its last message, or the user would be told of a
  // success that did not happen.
  EXPECT_FALSE(ScreenHas(session.local(), "Done..."));
  EXPECT_EQ(board_.Read(kFile), Numbered(29));
}

TEST(WithLogNameLineTest, EveryCutOfTheTextGivesTheSameFile) {
  const std::string name = "RA.LOG";
  const std::string texts[] = {
      Numbered(31),
      Numbered(27) + "line28\r\nline29 is long and goes away\r\nline30\n",
      Numbered(28) + "OLD\r\n\x1A" + "after\r\nthe end\r\n",
      Numbered(28) + "\r\r\nrest\r\n",
      "a\r\nb\nc\r",
  };
  for (const std::string& text : texts) {
    // The text fed in one piece is the standard for the cuts below; whether it is right in itself
    // is checked by the table of cases above.
    const std::string whole = WithLogNameLine(text, name);
    // The file as the program reads it, cut at every byte: a CR LF split
    // between two blocks is one line end.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(::testing::Message() << "cut at " << cut);
      // Declared inside the loop so that each cut starts from an empty result; the sink only
      // appends.
      std::string streamed;
      struct Sink : ReplaceSink {
        std::string& out;
        explicit Sink(std::string& o) : out(o) {}
        void Write(std::string_view bytes) override { out.append(bytes); }
      } sink(streamed);
      WriteWithLogNameLine(
          [&](const std::function<void(std::string_view)>& feed) {
            feed(std::string_view(text).substr(0, cut));
            feed(std::string_view(text).substr(cut));
          },
          name, sink);
      EXPECT_EQ(streamed, whole);
    }
  }
}

TEST_F(KavsetupTest, AReadOnlyFileIsNotRewrittenAndAReplacedOneKeepsItsOwnerAndMode) {
  const std::string path = board_.Path(kFile);
  board_.Write(kFile, Numbered(29));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  {
    // The name is still asked for and typed, as the refusal comes only when the replace begins. It
    // stops at "create", before any new contents are written, unlike the failed rename tested
    // above.
    Session session(board_);
    session.script().Local("RA.LOG\r");
    std::string report;
    EXPECT_EQ(RunKavsetup(session.platform(), &report), kErrorAccessDenied);
    EXPECT_EQ(report, "Runtime error 5 at create KAV-EDIT.CFG");
    EXPECT_TRUE(ScreenHas(session.local(), report));
    EXPECT_EQ(board_.Read(kFile), Numbered(29));
  }
  // Takes the file out of its read-only mode, so the second run can go through on the same board.
  testing::GiveToBoardUser(path, 0640);
  Session session(board_);
  session.script().Local("RA.LOG\r");
  EXPECT_EQ(RunKavsetup(session.platform()), 0);
  EXPECT_EQ(board_.Read(kFile), Numbered(28) + "RA.LOG\r\n");
  // A replace puts a new file under the old name, so owner and mode would be those of the new file
  // if they were not carried over.
  testing::ExpectStillTheBoardUsers(path, 0640);
}

// --- The real program ---

TEST(KavsetupPtyTest, PutsTheNameOnLine29OfWhateverFileItFinds) {
  ConfigRecord config;
  config.SysopName = "Dale Whitcomb";
  config.ConfigPassword = NoPasswordLine();
  config.MainPath = "C:\\RA\\";
  config.RaLogName = "OLD.LOG";
  // Made by FormatConfig from a filled record, so lines before the name hold real values and a
  // shifted or lost one would be noticed.
  const std::vector<std::string> full = FormatConfig(config);
  const std::vector<std::string> first_28(full.begin(), full.begin() + 28);
  struct Case {
    std::string name;
    bool exists;
    std::string before;
    std::string after;
  };
  std::vector<std::string> renamed = full;
  renamed[28] = "Ra Log.Txt";
  // The 28-line and the 29-line file must end up the same: in one the name is added, in the other
  // it replaces "OLD.LOG".
  const Case cases[] = {
      {"missing", false, "", ""},
      {"new", true, JoinDosLines(DefaultConfigLines()), NewFileWith("Ra Log.Txt")},
      {"28 lines", true, JoinDosLines(first_28), JoinDosLines(renamed)},
      {"29 lines", true, JoinDosLines(full), JoinDosLines(renamed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBoard board;
    if (c.exists) board.Write(kFile, c.before);
    testing::PtyRunner run({.binary = KAVSETUP_BINARY, .working_directory = board.Path("system")});
    // Without the file there is no prompt to wait for and nothing to type, so this case is checked
    // and left here.
    if (!c.exists) {
      EXPECT_EQ(run.WaitForExit(), 0);
      EXPECT_TRUE(run.console().EverHad("Kav-Edit.CFG Missing...")) << run.console().Dump();
      EXPECT_FALSE(board.Has(kFile));
      continue;
    }
    ASSERT_TRUE(run.WaitForConsole(kPrompt)) << run.console().Dump();
    run.TypeLocal("Ra Log.Txt");
    // Waits until the whole name has been echoed before Enter is sent.
    ASSERT_TRUE(run.WaitForConsole(std::string(kPrompt) + "Ra Log.Txt")) << run.console().Dump();
    run.TypeLocal("\r");
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
    EXPECT_TRUE(run.console().EverHad("Done...")) << run.console().Dump();
    EXPECT_EQ(board.Read(kFile), c.after);
  }
}

// A signal while the new KAV-EDIT.CFG is being written: the run ends as the
// signal's, the old file stays whole and the temporary goes with the run.
TEST(KavsetupPtyTest, ASignalDuringTheReplaceLeavesTheOldFileAndNoTemporary) {
  TestBoard board;
  // The first 29 lines are a short configuration with the name at index 28. The filler behind it
  // is 600,000 lines of 102 bytes with their line ends, about 61 MB, which the program must copy
  // after the name's line.
  std::vector<std::string> lines(29);
  lines[0] = "Sysop Sam";
  lines[28] = "OLD.LOG";
  // Long enough that the replace is caught under way.
  for (int i = 0; i < 600'000; ++i) lines.push_back(std::string(100, 'x'));
  const std::string before = JoinDosLines(lines);
  board.Write(kFile, before);
  testing::PtyRunner run({.binary = KAVSETUP_BINARY, .working_directory = board.Path("system")});
  ASSERT_TRUE(run.WaitForConsole(kPrompt)) << run.console().Dump();
  run.TypeLocal("RA.LOG\r");
  // Counts the temporaries by the mark in their names, so it serves both to see the replace begin
  // and to check that nothing is left over.
  auto temporaries = [&] {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(board.Path("system"))) {
      if (entry.path().filename().string().find(".kav-tmp-") != std::string::npos) ++found;
    }
    return found;
  };
  bool caught = false;
  // Looks first and waits only if nothing was found, so the signal follows as soon as the
  // temporary is seen. The loop also stops when the program has ended, since no temporary can
  // appear after that.
  for (int look = 0; look < 5000 && !caught && !run.exited(); ++look) {
    caught = temporaries() > 0;
    if (!caught) run.Pump(1);
  }
  // Without this the signal could come after a finished replace, and the checks below would say
  // nothing about an interrupted one.
  ASSERT_TRUE(caught) << "the replace was not seen under way";
  kill(run.pid(), SIGTERM);
  // SIGTERM is 15, so the exit code expected is 143, the shell's usual form for a run ended by a
  // signal.
  EXPECT_EQ(run.WaitForExit(), 128 + SIGTERM) << run.console().Dump();
  EXPECT_EQ(temporaries(), 0);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of some 61 MB on a
  // difference.
  EXPECT_TRUE(board.Read(kFile) == before) << "the old KAV-EDIT.CFG stays whole";
  // Searches all the bytes the program sent. On failure only the last 400 are printed, or all of
  // them if there are fewer.
  EXPECT_NE(run.console_bytes().find("kavsetup: ended by signal TERM\r\n"), std::string::npos)
      << run.console_bytes().substr(
             run.console_bytes().size() > 400 ? run.console_bytes().size() - 400 : 0);
}

TEST(KavsetupPtyTest, ShellOptionsAreAnsweredOrRefusedWithoutTouchingAFile) {
  TestBoard board;
  board.WriteMinimalBoard();
  testing::ExpectShellOptionsAnswered(KAVSETUP_BINARY, "kavsetup", "Usage: kavsetup",
                                      board.Path("system"));
}

}  // namespace
}  // namespace kav
