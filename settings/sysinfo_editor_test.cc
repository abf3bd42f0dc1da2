// The system information editor on the one-screen rig: the box on both
// screens, the two fields, the save question, the bytes of SYSINFO.BBS, a
// missing or short file, a failing save and the start over after a chat.
#include "settings/sysinfo_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_layer.h"
#include "platform/screen.h"
#include "records/board_records.h"
#include "records/marker_files.h"
#include "records/user_record.h"
#include "settings/settings_rig_test.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Backspaces;
using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// The test board's drive_c folder stands for the editor's drive C:, so this is the file that the
// expected reports below call C:\RA\SYSINFO.BBS.
const std::string kSysInfo = "drive_c/RA/SYSINFO.BBS";
// A log line is the time, then " : ", then the event. Starting the text at the separator lets a
// test count entries whatever the clock said.
constexpr char kEntered[] = " : System information editor entered";

// A record as a board leaves one: random bytes behind the last caller's
// name and in the 128 bytes nobody here reads.
std::string BoardSysInfo(int32_t calls, const std::string& caller, unsigned seed = 11) {
  // The fixed seed makes the bytes repeat: two images built with the default seed differ only in
  // the total and the caller's text. The handle is not set here, so it is random as well, and the
  // tests compare it with the decoded original rather than with a literal.
  std::mt19937 engine(seed);
  std::string image(kSysInfoSize, '\0');
  for (char& c : image) c = static_cast<char>(engine() & 0xFF);
  SysInfoRecord record = DecodeSysInfo(image);
  record.TotalCalls = calls;
  record.LastCaller.Set(caller);
  return EncodeSysInfo(record);
}

uint8_t ForegroundAt(const Screen& screen, int row, int column) {
  return Foreground(screen.At(row, column).attr);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SysinfoEditorTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts from its own minimal
  // board. Cases looped inside one test share that board and must reset the files they depend on.
  SysinfoEditorTest() { board_.WriteMinimalBoard(); }
  // The editor as the main menu's S opens it, in a door or a local run.
  static int RunEditor(ScreenRig& rig, bool door) {
    // The result is kReturned when the editor comes back to the menu, else the exit code of the
    // run it ended, such as 100 for a short file. Script steps are played while the editor runs,
    // so a test queues its keys and checks before this call.
    return testing::RunFromTheMainMenu(rig, door, [&] { SysinfoEditor(rig.context); });
  }
  TestBoard board_;
};

// Who types: the caller in a door, the sysop in a local run.
struct Side {
  bool door;
  std::vector<std::string> arguments() const {
    return door ? std::vector<std::string>{} : std::vector<std::string>{"/L"};
  }
  // Sends the same keys down the caller's line or to the sysop's keyboard, so one table of cases
  // can cover both kinds of run.
  void Type(Session& session, const std::string& keys) const {
    if (door) {
      session.script().Caller(keys);
    } else {
      session.script().Local(keys);
    }
  }
  const Screen& screen(Session& session) const { return door ? session.caller() : session.local(); }
};

TEST_F(SysinfoEditorTest, BothScreensShowTheBoxAndTheValues) {
  board_.Write(kSysInfo, BoardSysInfo(14873, "Linda Castellano"));
  const std::string side(1, '\xB3');
  // Each item row is 56 cells: a border, 54 cells and a border. For the total, "  [A] Total Calls:
  // 14873" takes 24 cells, the 20 blanks after it make 44, and this tail adds the last 10 and the
  // border. The values therefore start at column 21.
  const std::string tail = std::string(10, ' ') + side;
  const std::vector<std::string> expected = {
      "\xDA\xC4\xC4\xC4\xC4\xB4 Kavorite System Info Editor - Orvel Dansky "
      "\xC3\xC4\xC4\xC4\xC4\xBF",
      side + std::string(54, ' ') + side,
      side + "  [A] Total Calls: 14873" + std::string(20, ' ') + tail,
      side + "  [B] Last Caller: Linda Castellano" + std::string(9, ' ') + tail,
      side + "  [Q] Quit" + std::string(34, ' ') + tail,
      side + std::string(54, ' ') + side,
      "\xC0" + std::string(54, '\xC4') + "\xD9",
  };
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(RowAt(*screen, row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
      }
      for (int row = 8; row <= 23; ++row) EXPECT_EQ(RowAt(*screen, row), "") << "row " << row;
      EXPECT_EQ(RowAt(*screen, 24), "Select:");
      EXPECT_EQ(ForegroundAt(*screen, 1, 1), kCyan);
      // The title row opens with six frame characters and a blank, so the 42 characters of the
      // title fill columns 8 to 49. Column 50 is blank and column 51 is where the frame, and its
      // cyan, takes over again.
      EXPECT_EQ(ForegroundAt(*screen, 1, 8), kLightRed);
      EXPECT_EQ(ForegroundAt(*screen, 1, 51), kCyan);
      EXPECT_EQ(ForegroundAt(*screen, 3, 4), kLightBlue);
      EXPECT_EQ(ForegroundAt(*screen, 3, 5), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 3, 8), kLightCyan);
      EXPECT_EQ(ForegroundAt(*screen, 3, 21), kWhite);
      // The caller's 16 letters start at column 21, so column 36 holds the last of them: the whole
      // value must be white, not just its first cell.
      EXPECT_EQ(ForegroundAt(*screen, 4, 36), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 3, 56), kCyan);
      EXPECT_EQ(ForegroundAt(*screen, 24, 1), kWhite);
    }
    EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
    EXPECT_EQ(RowAt(session.caller(), 25), "") << "the status line is the sysop's own";
  });
  session.script().Caller("Q").Then([&] {
    EXPECT_EQ(RowAt(session.caller(), 24), "Save? (Y/N)");
    EXPECT_EQ(ForegroundAt(session.caller(), 24, 1), kLightRed);
  });
  // A lower-case answer counts like the capital that the question shows.
  session.script().Caller("n");
  EXPECT_EQ(RunEditor(rig, true), kReturned);
  EXPECT_EQ(Count(board_.Log(), kEntered), 1);
}

// The caller gets the box as seven lines, each its own text: every row but
// the last ends with the cursor up one line ("ESC[A"), the last one does not.
TEST_F(SysinfoEditorTest, TheCallerIsSentTheBoxRowsAsTheirTexts) {
  board_.Write(kSysInfo, BoardSysInfo(14873, "Linda Castellano"));
  const std::string start = "\x1B[0m\x1B[36m";
  // The cursor up and the line feed cancel out, leaving the cursor at the start of the same row.
  // On row 1 there is no row above to go to, so it ends on row 2, which does no harm because each
  // row starts with its own absolute cursor move.
  const std::string end = "\x1B[0m\x1B[36m" + std::string(10, ' ') + "\xB3\x1B[A\r\n";
  // The name arrives padded to 38 cells: with the two blanks and "[A] " before it that makes 44,
  // and the end text adds the last 10 before the border. "Total Calls:" is 12 characters and so
  // gets 26 blanks, "Quit" is 4 and gets 34.
  auto item = [&](int row, const std::string& key, const std::string& name) {
    return start + "\x1B[" + std::to_string(row) + ";1H\xB3  \x1B[34;1m[\x1B[37;1m" + key +
           "\x1B[34;1m] \x1B[36;1m" + name + end;
  };
  // The values follow the finished box, each with its own move to column 21, because the rows have
  // just sent blanks over those cells. "Select:" comes last, which leaves the cursor waiting
  // behind it.
  const std::string box =
      start + "\x1B[1;1H\xDA\xC4\xC4\xC4\xC4\xB4 \x1B[31;1mKavorite System Info Editor - Orvel " +
      "Dansky \x1B[0m\x1B[36m\xC3\xC4\xC4\xC4\xC4\xBF\x1B[A\r\n" + start + "\x1B[2;1H\xB3" +
      std::string(44, ' ') + end + item(3, "A", "Total Calls:" + std::string(26, ' ')) +
      item(4, "B", "Last Caller:" + std::string(26, ' ')) +
      item(5, "Q", "Quit" + std::string(34, ' ')) + start + "\x1B[6;1H\xB3" + std::string(44, ' ') +
      end + start + "\x1B[7;1H\xC0" + std::string(54, '\xC4') + "\xD9\r\n" +
      "\x1B[3;21H\x1B[37;1m14873\r\n\x1B[4;21H\x1B[37;1mLinda Castellano\r\n" +
      "\x1B[24;1H\x1B[37;1mSelect:";
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Then([&] {
    const std::string& sent = session.link().sent();
    EXPECT_NE(sent.find(box), std::string::npos) << "the box as sent:\n"
                                                 << sent.substr(sent.find("\x1B[1;1H"));
  });
  session.script().Caller("Q").Caller("N");
  EXPECT_EQ(RunEditor(rig, true), kReturned);
}

TEST_F(SysinfoEditorTest, EditsAreSavedIntoOneRecordWithTheRestAsRead) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;  // after S, up to Q
    char answer;
    int32_t calls;  // saved
    std::string caller;
  };
  const std::string original = BoardSysInfo(14873, "Linda Castellano");
  // In the first case five backspaces clear 14873, the "a" is refused, 1 to 7 fill the seven
  // places and 8, 9 and 0 are refused, giving 1234567. The third case also presses "x", which is
  // no menu key, and leaves the caller with a bare Enter, so the name must stay.
  const Case cases[] = {
      {"both edited",
       {"A", Backspaces(5) + "12a34567890\r", "B", Backspaces(16) + "j\x94rg m\x81LLER\r"},
       'Y',
       1234567,
       "j\x94rg m\x81LLER"},
      {"the largest total and an empty caller",
       {"A", Backspaces(5) + "9999999\r", "B", Backspaces(16) + "\r"},
       'y',
       9999999,
       ""},
      {"an empty total is 0",
       {"A", Backspaces(5) + "\r", "x", "B", "\r"},
       'Y',
       0,
       "Linda Castellano"},
      {"nothing changed", {}, 'Y', 14873, "Linda Castellano"},
      {"answered no", {"A", Backspaces(5) + "1\r", "B", "\b\b\r"}, 'N', 14873, "Linda Castellano"},
  };
  for (const Side side : {Side{true}, Side{false}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (side.door ? " (door)" : " (local)"));
      // A file longer than one record.
      const std::string trailer = "trailing bytes the board never wrote";
      // The trailer tells the two answers apart: N must leave it in place, while Y replaces the
      // file with one record and drops it.
      board_.Write(kSysInfo, original + trailer);
      // The cases share one board, so the log has to go before each run, or the counts of one
      // entry below would include those of earlier cases.
      board_.Remove("system/KAVED.LOG");
      ScreenRig rig(board_, side.door);
      Session& session = rig.session;
      for (const std::string& keys : c.keys) side.Type(session, keys);
      session.script().Then([&] {
        // What was typed stands on screen as typed.
        const Screen& screen = side.screen(session);
        // For the N case c.caller is the name kept in the file, not the one on screen, where two
        // backspaces have already shortened it to "Linda Castella".
        if (c.answer != 'N') {
          // One cell more than the name is compared, so a leftover of the longer old name would
          // show. For the empty caller that single cell is the entire check.
          EXPECT_EQ(TextAt(screen, 4, 21, static_cast<int>(c.caller.size()) + 1), c.caller + " ");
        }
        // "Select:" fills columns 1 to 7 of row 24, so the cursor must be back at column 8 after
        // each edit.
        EXPECT_EQ(screen.cursor_row(), 24);
        EXPECT_EQ(screen.cursor_column(), 8);
      });
      side.Type(session, "Q");
      side.Type(session, std::string(1, c.answer));
      EXPECT_EQ(RunEditor(rig, side.door), kReturned);

      const std::string saved = board_.Read(kSysInfo);
      if (c.answer == 'N') {
        EXPECT_EQ(saved, original + trailer) << "byte for byte";
        EXPECT_EQ(board_.Log().find("Sysinfo.BBS changed & saved"), std::string::npos);
        continue;
      }
      ASSERT_EQ(saved.size(), kSysInfoSize) << "one record, the rest dropped";
      const SysInfoRecord record = DecodeSysInfo(saved);
      EXPECT_EQ(record.TotalCalls, c.calls);
      EXPECT_EQ(record.LastCaller.text(), c.caller);
      // The handle follows a caller typed (no user has the name: the name
      // itself); bytes 76 to 167 as read.
      const SysInfoRecord before = DecodeSysInfo(original);
      EXPECT_EQ(record.LastHandle.text(),
                c.caller == before.LastCaller.text() ? before.LastHandle.text() : c.caller);
      // The total takes 4 bytes and each of the two texts 36, a length byte and 35 characters: 4 +
      // 36 + 36 = 76. The remaining 92 bytes bring the record to 168.
      EXPECT_EQ(saved.substr(76), original.substr(76)) << "bytes 76 to 167 as read";
      if (c.keys.empty()) {
        // Saving without an edit must give back even the random bytes behind the caller's name, so
        // an unchanged text may not be cleaned up or set again on the way through.
        EXPECT_EQ(saved, original);
      }
      EXPECT_EQ(Count(board_.Log(), " : Sysinfo.BBS changed & saved"), 1);
      EXPECT_EQ(Count(board_.Log(), kEntered), 1);
    }
  }
}

TEST_F(SysinfoEditorTest, TheTotalIsTypedAsDigitsOnlyUpToSeven) {
  // A negative total can be loaded and shown but not typed, since the field takes digits only. A
  // bare Enter must therefore leave it alone. The second edit clears the three characters of
  // "-25", refuses the "x", and stops at 1234567 with 8 and 9 refused.
  board_.Write(kSysInfo, BoardSysInfo(-25, "Someone"));
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Then([&] { EXPECT_EQ(TextAt(session.local(), 3, 21, 4), "-25 "); })
      .Local("A")
      .Local("\r")  // an untouched negative total keeps its value
      .Local("A")
      .Local(Backspaces(3) + "x123456789\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 3, 21, 8), "1234567 "); })
      .Local("Q")
      .Local("Y");
  EXPECT_EQ(RunEditor(rig, false), kReturned);
  EXPECT_EQ(DecodeSysInfo(board_.Read(kSysInfo)).TotalCalls, 1234567);
  EXPECT_GT(session.console().beeps(), 0) << "refused keys beep at the console";
}

// The 100 bytes left are fewer than the 168 of a record, so the read on entry fails before a key
// is needed, and no key is queued. The run-time error number is also the exit code.
TEST_F(SysinfoEditorTest, AShortFileStopsWithTheReadError) {
  const std::string short_file = BoardSysInfo(7, "Short").substr(0, 100);
  board_.Write(kSysInfo, short_file);
  ScreenRig rig(board_);
  Session& session = rig.session;
  EXPECT_EQ(RunEditor(rig, false), 100);
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 100 at read C:\\RA\\SYSINFO.BBS"));
  EXPECT_EQ(board_.Read(kSysInfo), short_file);
}

TEST_F(SysinfoEditorTest, AFailedSaveStopsWithTheReportAndKeepsTheOldFile) {
  struct Case {
    FileOp op;
    int error;
    std::string report;
  };
  const Case cases[] = {
      {FileOp::kCreate, EACCES, "Runtime error 13 at create C:\\RA\\SYSINFO.BBS"},
      {FileOp::kWrite, ENOSPC, "Runtime error 28 at write C:\\RA\\SYSINFO.BBS"},
      {FileOp::kClose, EIO, "Runtime error 5 at close C:\\RA\\SYSINFO.BBS"},
      {FileOp::kRename, EXDEV, "Runtime error 18 at rename C:\\RA\\SYSINFO.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // The extra "tail" makes the old file differ in length from a saved record, so a save that had
    // gone through in spite of the fault could not pass for the original.
    const std::string original = BoardSysInfo(500, "Old Caller") + "tail";
    board_.Write(kSysInfo, original);
    ScreenRig rig(board_);
    Session& session = rig.session;
    session.script().Local("B").Local("\b\b\b\r").Then([&] {
      // The hook is set only after the edit, so the load on entry has already succeeded. It fails
      // one kind of operation on paths ending in SYSINFO.BBS and returns 0, no fault, for the
      // others, which keeps the log and the rest of the run working.
      session.files().set_fault_hook([&](FileOp op, const std::string& path) {
        return op == c.op && path.ends_with("SYSINFO.BBS") ? c.error : 0;
      });
    });
    session.script().Local("Q").Local("Y");
    EXPECT_EQ(RunEditor(rig, false), c.error);
    EXPECT_TRUE(ScreenHas(session.local(), c.report));
    EXPECT_EQ(board_.Read(kSysInfo), original);
    // The data file itself counts as one. A temporary file left beside it under a name starting
    // with SYSINFO would make two.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(board_.Path("drive_c/RA"))) {
      files += entry.path().filename().string().starts_with("SYSINFO") ? 1 : 0;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left";
  }
}

// The board writes SYSINFO.BBS at every log-off (a call counted, its caller
// named) while the editor is open: a field the sysop did not change takes
// the board's value, a field both changed is the sysop's only on Y.
TEST_F(SysinfoEditorTest, TheSaveTakesTheBoardsChangesAndAsksOnlyOverAFieldBothChanged) {
  const std::string kCallsQuestion =
      "Total calls changed on disk since it was loaded! Overwrite it? Yes or No?";
  const std::string kCallerQuestion =
      "Last caller changed on disk since it was loaded! Overwrite it? Yes or No?";
  const std::string loaded = BoardSysInfo(100, "Ann Arbor");
  // The record starts from the loaded one, so a field given its old value is unchanged for the
  // editor too. A new caller brings the handle "Bobby", as a log-off writes both, while "Ann
  // Arbor" keeps the loaded handle.
  auto board_record = [&](int32_t calls, const std::string& caller) {
    SysInfoRecord record = DecodeSysInfo(loaded);
    record.TotalCalls = calls;
    if (caller != "Ann Arbor") {
      record.LastCaller.Set(caller);
      record.LastHandle.Set("Bobby");
    }
    // Flipping bits with a nonzero mask is sure to change the byte, so the check on bytes 76
    // onward fails if the save takes them from the record loaded at entry.
    record.Rest[0] ^= 0x55;  // the board's own bytes change too
    return record;
  };
  struct Case {
    const char* what;
    std::vector<std::string> keys;                               // after S, up to Q
    SysInfoRecord board;                                         // written while the sysop edits
    std::vector<std::pair<std::string, std::string>> questions;  // and the answers
    int32_t calls;
    std::string caller;
  };
  const std::string calls_typed = "A" + std::string(3, '\b');
  // Three backspaces clear "100" and nine clear "Ann Arbor". Where both fields clash, the total is
  // asked about first and each answer holds for its own field: Y then N saves the sysop's 500 with
  // the board's "Bob Baker".
  const Case cases[] = {
      {"nothing typed: the board's call counted stays",
       {},
       board_record(101, "Bob Baker"),
       {},
       101,
       "Bob Baker"},
      {"the total typed, the board named a caller",
       {"A", "\b\b\b500\r"},
       board_record(100, "Bob Baker"),
       {},
       500,
       "Bob Baker"},
      {"the caller typed, the board counted a call",
       {"B", Backspaces(9) + "Cy Cole\r"},
       board_record(101, "Ann Arbor"),
       {},
       101,
       "Cy Cole"},
      {"both changed the total, Y",
       {"A", "\b\b\b500\r"},
       board_record(101, "Ann Arbor"),
       {{kCallsQuestion, "Y"}},
       500,
       "Ann Arbor"},
      {"both changed the total, N",
       {"A", "\b\b\b500\r"},
       board_record(101, "Ann Arbor"),
       {{kCallsQuestion, "N"}},
       101,
       "Ann Arbor"},
      {"both changed both, Y then N",
       {"A", "\b\b\b500\r", "B", Backspaces(9) + "Cy Cole\r"},
       board_record(101, "Bob Baker"),
       {{kCallsQuestion, "Y"}, {kCallerQuestion, "N"}},
       500,
       "Bob Baker"},
      {"both changed the caller, Y",
       {"B", Backspaces(9) + "Cy Cole\r"},
       board_record(100, "Bob Baker"),
       {{kCallerQuestion, "Y"}},
       100,
       "Cy Cole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write(kSysInfo, loaded);
    board_.Remove("system/KAVED.LOG");
    ScreenRig rig(board_, /*door=*/true);
    Session& session = rig.session;
    for (const std::string& keys : c.keys) session.script().Caller(keys);
    // This step stands between the edits and Q, so the editor has loaded the old record and the
    // change can only be noticed when the save reads the file again.
    session.script().Then([&] { board_.Write(kSysInfo, EncodeSysInfo(c.board)); });
    session.script().Caller("Q").Caller("Y");
    for (const auto& [question, answer] : c.questions) {
      // The step runs later, inside RunEditor, when this loop is over, so it keeps its own copy of
      // the question. The case c may stay a reference, as the run ends within the same pass of the
      // outer loop.
      session.script().Then([&, question = question] {
        EXPECT_EQ(RowAt(session.local(), 24), question);
        EXPECT_EQ(RowAt(session.caller(), 24), question);
        EXPECT_EQ(ForegroundAt(session.caller(), 24, 1), kLightRed);
        // Each question still finds the board's record on disk, so even after a Y to the first one
        // nothing may be saved until the last is answered.
        EXPECT_EQ(board_.Read(kSysInfo), EncodeSysInfo(c.board)) << "nothing written yet";
      });
      session.script().Caller(answer);
    }
    EXPECT_EQ(RunEditor(rig, true), kReturned) << board_.Log();
    const std::string saved = board_.Read(kSysInfo);
    ASSERT_EQ(saved.size(), kSysInfoSize);
    const SysInfoRecord record = DecodeSysInfo(saved);
    EXPECT_EQ(record.TotalCalls, c.calls);
    EXPECT_EQ(record.LastCaller.text(), c.caller);
    // The handle goes with the caller it belongs to: the board's, or the
    // name typed (no user has it).
    EXPECT_EQ(record.LastHandle.text(), c.caller == "Cy Cole" ? "Cy Cole"
                                        : c.caller == "Bob Baker"
                                            ? "Bobby"
                                            : DecodeSysInfo(loaded).LastHandle.text());
    EXPECT_EQ(saved.substr(76), EncodeSysInfo(c.board).substr(76)) << "the board's own bytes";
    EXPECT_EQ(Count(board_.Log(), " : Sysinfo.BBS changed & saved"), 1);
  }
}

TEST_F(SysinfoEditorTest, ABoardWriteWhileTheSysopAnswersIsLookedAtAgain) {
  // The file goes from 100 to 101 before Q, and to 102 with a new caller while the first question
  // waits. The N answers only for 101. The editor must then see that the record moved again and
  // ask over 102, where Y saves 500. The caller was not edited, so "Bob Baker" is taken without a
  // question.
  board_.Write(kSysInfo, BoardSysInfo(100, "Ann Arbor"));
  ScreenRig rig(board_);
  Session& session = rig.session;
  const std::string question =
      "Total calls changed on disk since it was loaded! Overwrite it? Yes or No?";
  session.script()
      .Local("A")
      .Local("\b\b\b500\r")
      .Then([&] { board_.Write(kSysInfo, BoardSysInfo(101, "Ann Arbor")); })
      .Local("Q")
      .Local("Y")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 24), question);
        // Another log-off while the sysop thinks.
        board_.Write(kSysInfo, BoardSysInfo(102, "Bob Baker"));
      })
      .Local("N")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), question) << "asked over the new count"; })
      .Local("Y");
  EXPECT_EQ(RunEditor(rig, false), kReturned);
  const SysInfoRecord record = DecodeSysInfo(board_.Read(kSysInfo));
  EXPECT_EQ(record.TotalCalls, 500);
  EXPECT_EQ(record.LastCaller.text(), "Bob Baker") << "the second log-off's caller kept";
}

TEST_F(SysinfoEditorTest, AnEditedLastCallerTakesTheHandleOfTheUserOfThatName) {
  auto user = [](const std::string& name, const std::string& handle) {
    UserRecord record;
    record.Name.Set(name);
    record.Handle.Set(handle);
    return EncodeUserRecord(record);
  };
  // User records lie end to end without a header. The seven bytes of "partial" are too few for a
  // record, so the lookup must stop before them and not end the run with a read error.
  board_.Write("drive_c/RA/USERS.BBS", user("Ann Arbor", "Annie") + user("Bob Baker", "") +
                                           user("Cy Cole", "The Cyclone") + "partial");
  struct Case {
    std::string typed;
    std::string handle;
  };
  const Case cases[] = {
      {"Cy Cole", "The Cyclone"},
      {"CY COLE", "The Cyclone"},  // the board matches names whatever their case
      {"Bob Baker", "Bob Baker"},  // a user without a handle: the name
      {"Dee Dunn", "Dee Dunn"},    // nobody of that name
      {"partial", "partial"},      // a record not there whole is no user
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case saves over the file, so the old caller has to be put back: the nine backspaces
    // below fit "Ann Arbor" and no other name.
    board_.Write(kSysInfo, BoardSysInfo(100, "Ann Arbor"));
    ScreenRig rig(board_);
    rig.session.script().Local("B").Local(Backspaces(9) + c.typed + "\r").Local("Q").Local("Y");
    EXPECT_EQ(RunEditor(rig, false), kReturned);
    const SysInfoRecord record = DecodeSysInfo(board_.Read(kSysInfo));
    EXPECT_EQ(record.LastCaller.text(), c.typed);
    EXPECT_EQ(record.LastHandle.text(), c.handle);
  }
}

TEST_F(SysinfoEditorTest, AFileGoneBeforeTheSaveIsToldAndNothingIsWritten) {
  board_.Write(kSysInfo, BoardSysInfo(100, "Ann Arbor"));
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const std::string refusal = "SYSINFO.BBS is missing - not saved! Press any key";
  session.script()
      .Caller("A")
      .Caller("\b\b\b500\r")
      .Then([&] { board_.Remove(kSysInfo); })
      .Caller("Q")
      .Caller("Y")
      .Then([&] {
        for (const Screen* screen : {&session.local(), &session.caller()}) {
          EXPECT_EQ(RowAt(*screen, 24), refusal);
          EXPECT_EQ(ForegroundAt(*screen, 24, 1), kLightRed);
        }
      })
      .Caller(" ");
  // A file that vanished does not end the run: after the key the editor returns to the menu as
  // after a normal save.
  EXPECT_EQ(RunEditor(rig, true), kReturned);
  EXPECT_FALSE(board_.Has(kSysInfo)) << "no file made";
  EXPECT_EQ(Count(board_.Log(), "Sysinfo.BBS changed & saved"), 0);
  EXPECT_EQ(Count(board_.Log(), " : Sysinfo.BBS not saved, the file is missing"), 1);
  const std::string& notes = session.platform().notes.text();
  // The notes are the text VanishedBoardFileNote builds: first the line on what was lost, then
  // those of MissingBoardFileNote, which name the folder and the configuration line it comes from.
  EXPECT_NE(notes.find("kav-edit: C:\\RA\\SYSINFO.BBS went while kav-edit had it open (erased or "
                       "renamed away), so the total calls and the last caller was not saved"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find("kav-edit: SYSINFO.BBS is not in C:\\RA\\, the folder that line 5"),
            std::string::npos)
      << notes;
}

TEST_F(SysinfoEditorTest, AChatStartsTheEditorOverFromTheFile) {
  board_.Write(kSysInfo, BoardSysInfo(100, "Before Chat"));
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Local("A")
      .Local("\b\b\b555\r")
      .Then([&] {
        EXPECT_EQ(TextAt(session.local(), 3, 21, 4), "555 ");
        // Someone else writes the file meanwhile: the start over reads it.
        board_.Write(kSysInfo, BoardSysInfo(200, "After Chat"));
      })
      .AltC()
      .Then([&] {
        EXPECT_FALSE(ScreenHas(session.local(), "No User On-Line!!"));
        EXPECT_EQ(TextAt(session.local(), 3, 21, 4), "200 ");
        EXPECT_EQ(TextAt(session.local(), 4, 21, 11), "After Chat ");
        EXPECT_EQ(RowAt(session.local(), 24), "Select:");
        EXPECT_EQ(RowAt(session.local(), 25), "Name: Sysop Sam - Com Port: 0");
      })
      .Local("Q")
      .Local("Y");
  EXPECT_EQ(RunEditor(rig, false), kReturned);
  const SysInfoRecord record = DecodeSysInfo(board_.Read(kSysInfo));
  // The start over also renews the record that later changes are measured against, so the board's
  // 200 is no clash and Y saves without a further question.
  EXPECT_EQ(record.TotalCalls, 200) << "the edit before the chat is dropped";
  EXPECT_EQ(record.LastCaller.text(), "After Chat");
  // Each start of the editor logs its entry, so the start over adds a second one.
  EXPECT_EQ(Count(board_.Log(), kEntered), 2);
  EXPECT_FALSE(session.files().Exists(kRedrawMarkerName));
}

}  // namespace
}  // namespace kav
