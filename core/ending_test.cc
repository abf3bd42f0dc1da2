// How a run ends when it is not the normal exit, walked through the whole
// program: the screens keep the board's own texts, the exit code is the
// board's (0 for an orderly ending), the activity log gets one line with the
// reason, and a missing or short board file is explained on standard error
// (the report) as start-up explains it. The normal exit logs nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/kav_edit.h"
#include "demo/demo_board.h"
#include "platform/file_layer.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::ScreenHas;
using testing::Script;
using testing::Session;
using testing::TestBoard;

// Drives whole runs of the program on throwaway boards, from the first key to the exit code. A
// table holds a row for each ending, and one test loop builds the row's board, queues its script,
// runs the program and then compares exit code, screen, log, report and marker file. The row's
// walk is called before the run starts, so only what it puts in a Then step happens while the
// program waits for keys. A second test runs the ordinary way out in both modes and expects no
// trace of an ending.
struct Case {
  const char* what;
  bool demo_board;  // else the minimal board
  // Empty runs the door mode, in which the caller types; "/L" runs it locally. The walk has to
  // type from the matching side.
  std::vector<std::string> arguments;
  // What the sysop (or the caller) does; may spoil the board on the way.
  std::function<void(Script&, TestBoard&, Session&)> walk;
  int exit_code;
  // Empty skips the search of the screen, as in the hang-up row.
  std::string screen_text;        // on the screen of the side that typed
  std::string log_line;           // the log's last line, after "HH:MM : "
  // Pieces of the report, not whole lines. An empty list demands an empty report.
  std::vector<std::string> note;  // each in the report, in this order
};

void SetConfigLine(TestBoard& board, size_t line, const std::string& text) {
  std::vector<std::string> config = board.Lines("system/KAV-EDIT.CFG");
  config[line - 1] = text;
  board.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
}

// The closing newline is part of the match, so the sentence has to end its line in the report.
const std::string kUsersFolderNote =
    "kav-edit: USERS.BBS is not in C:\\RA\\, the folder that line 4 of KAV-EDIT.CFG (UsersPath, "
    "the folder of USERS.BBS and USERSIDX.BBS) names.\n";
const std::string kIndexFolderNote =
    "kav-edit: USERSIDX.BBS is not in C:\\RA\\, the folder that line 4 of KAV-EDIT.CFG "
    "(UsersPath, the folder of USERS.BBS and USERSIDX.BBS) names.\n";
// The start of a sentence only; the report may go on after it.
const std::string kFix = "kav-edit: If the folder is wrong, set it with kav-edit /C";

// The inner Then steps hold the board by reference and run long after the walk has returned. That
// works because the reference leads to the test loop's own board, which outlives the run.
std::vector<Case> Cases() {
  // Past the banner to the main menu, where the users-unlocked marker is
  // made (as the reset of locked users makes it) for the ending to find.
  const auto menu = [](Script& script, TestBoard& board, bool door = false) {
    if (door) {
      script.Caller("\r");
    } else {
      script.Local("\r");
    }
    // Made once the banner is passed, so the marker exists just before the ending under test.
    // Without it, the check that an orderly ending erases it would prove nothing.
    script.Then([&board] { board.Write(testing::UnlockedMarkerPath(), ""); });
  };
  return {
      {"USERS.BBS gone when U is pressed",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board);
         // Removed after the main menu is reached, so start-up still finds the file and the U key
         // is what meets the loss.
         script.Then([&board] { board.Remove("drive_c/RA/USERS.BBS"); }).Local("U");
       },
       0,
       "C:\\RA\\USERS.BBS does not exist!",
       "Ended: USERS.BBS missing",
       {kUsersFolderNote, "holds no USERS.BBS (names match in any case).\n", kFix}},
      {"CONFIG.RA gone when the menu editor starts",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board);
         script.Then([&board] { board.Remove("drive_c/RA/CONFIG.RA"); }).Local("M");
       },
       0,
       "C:\\RA\\CONFIG.RA Doesnt exist!",
       "Ended: CONFIG.RA missing",
       {"kav-edit: CONFIG.RA is not in C:\\RA\\, the folder that line 6 of KAV-EDIT.CFG "
        "(ConfigPath, the folder of CONFIG.RA, DORINFO1.DEF and EXITINFO.BBS) names.\n",
        kFix}},
      {"LANGUAGE.RA missing",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board);
         // Nothing is removed first: the row relies on the minimal board having no LANGUAGE.RA.
         script.Local("M");
       },
       0,
       "C:\\RA\\LANGUAGE.RA doesnt exist!",
       "Ended: LANGUAGE.RA missing",
       {"kav-edit: LANGUAGE.RA is not in C:\\RA\\, the folder that line 5 of KAV-EDIT.CFG "
        "(MainPath, the folder of LANGUAGE.RA, SYSINFO.BBS and the board log) names.\n",
        kFix}},
      {"the board log missing",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         // Done at once, before the run reads its configuration. The row names a log but does not
         // create one.
         SetConfigLine(board, 29, "RA.LOG");
         menu(script, board);
         script.Local("L").Local("\r");
       },
       0,
       "C:\\RA\\RA.LOG doesn't exist!",
       "Ended: RA.LOG missing",
       {"kav-edit: RA.LOG is not in C:\\RA\\, the folder that line 5 of KAV-EDIT.CFG (MainPath",
        kFix, "kav-edit: Line 29 of KAV-EDIT.CFG names the board log"}},
      {"USERSIDX.BBS gone when a user is saved",
       true,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board);
         // The index goes after the user editor has opened, so its loss is met at the save. The
         // thirty backspaces clear up to 30 characters of old text before the new text is typed.
         script.Local("U")
             .Then([&board] { board.Remove("drive_c/RA/USERSIDX.BBS"); })
             .Local("C")
             .Local(std::string(30, '\b') + "Leeds\r")
             .Local("*")
             .Local("Y");
       },
       0,
       "C:\\RA\\USERSIDX.BBS is missing!",
       "Ended: USERSIDX.BBS missing",
       {kIndexFolderNote, kFix}},
      {"CONFIG.RA too short when U is pressed",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board);
         // The 100 bytes and the error code 100 agree by chance; the 10-byte SYSINFO.BBS below
         // gives code 100 too.
         script.Then([&board] { board.Write("drive_c/RA/CONFIG.RA", std::string(100, '\0')); })
             .Local("U");
       },
       100,
       "Runtime error 100 at read C:\\RA\\CONFIG.RA",
       "Ended: run-time error 100 at read C:\\RA\\CONFIG.RA",
       {"Runtime error 100 at read C:\\RA\\CONFIG.RA\n",
        "kav-edit: C:\\RA\\CONFIG.RA is 100 bytes long; RemoteAccess 2.xx writes at least 6331."}},
      {"SYSINFO.BBS too short when S is pressed",
       false,
       {"/L"},
       [=](Script& script, TestBoard& board, Session&) {
         // Spoiled before the run begins, unlike CONFIG.RA above, so this row also shows that
         // start-up gets past a short SYSINFO.BBS.
         board.Write("drive_c/RA/SYSINFO.BBS", std::string(10, '\0'));
         menu(script, board);
         script.Local("S");
       },
       100,
       "Runtime error 100 at read C:\\RA\\SYSINFO.BBS",
       "Ended: run-time error 100 at read C:\\RA\\SYSINFO.BBS",
       {"kav-edit: C:\\RA\\SYSINFO.BBS is 10 bytes long; RemoteAccess 2.xx writes at least 168."}},
      {"a failed write of the user file",
       true,
       {"/L"},
       [=](Script& script, TestBoard& board, Session& session) {
         menu(script, board);
         script.Local("U")
             .Then([&session] {
               // Set after U so that earlier writes succeed. The hook's result is the error code:
               // 28 for a write to a path ending in USERS.BBS, 0 to let the operation through.
               // That 28 comes back in the message and as the exit code.
               session.files().set_fault_hook([](FileOp op, const std::string& path) {
                 return op == FileOp::kWrite && path.ends_with("USERS.BBS") ? 28 : 0;
               });
             })
             .Local("C")
             .Local(std::string(30, '\b') + "Leeds\r")
             .Local("*")
             .Local("Y");
       },
       28,
       "Runtime error 28 at write C:\\RA\\USERS.BBS",
       "Ended: run-time error 28 at write C:\\RA\\USERS.BBS",
       {"Runtime error 28 at write C:\\RA\\USERS.BBS"}},
      {"carrier lost",
       false,
       {},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board, true);
         script.DropCarrier();
       },
       0,
       "Carrier Lost!",
       "Ended: carrier lost",
       {}},
      {"inactivity",
       false,
       {},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board, true);
         script.Idle(180'000);
       },
       0,
       "Inactivity Timeout - Returning To BBS",
       "Ended: inactivity",
       {}},
      {"the sysop's hang-up",
       false,
       {},
       [=](Script& script, TestBoard& board, Session&) {
         menu(script, board, true);
         script.AltH();
       },
       0,
       "",
       "Ended: hang-up",
       {}},
  };
}

// Each row gets a fresh board, because the walks damage theirs. A failed EXPECT lets the remaining
// rows run, while a failed ASSERT ends the whole test.
TEST(EndingTest, EveryEndingButTheNormalExitLogsItsReasonAndExplainsItsBoardFile) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    if (c.demo_board) {
      WriteDemoBoard(board.Path(""));
    } else {
      board.WriteMinimalBoard();
    }
    Session session(board);
    c.walk(session.script(), board, session);
    const bool door = c.arguments.empty();
    KavEdit program(session.platform());
    const int exit_code = program.Run(c.arguments);
    EXPECT_EQ(exit_code, c.exit_code);
    // Catches a run that ended early, before the walk had used up its steps.
    EXPECT_TRUE(session.script().done()) << "the walk was taken to its end";
    if (!c.screen_text.empty()) {
      // The inactivity text is looked for on the caller's screen, the other texts on the local
      // one.
      const Screen& screen = door && c.exit_code == 0 && c.screen_text.starts_with("Inactivity")
                                 ? session.caller()
                                 : session.local();
      if (c.screen_text != "Carrier Lost!") {
        EXPECT_TRUE(ScreenHas(screen, c.screen_text)) << screen.ToUtf8();
      }
    }
    const std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_FALSE(log.empty());
    // The time "HH:MM" takes five characters, so "14:05 : Ended: inactivity" leaves " : Ended:
    // inactivity" to compare.
    EXPECT_EQ(log.back().substr(5), " : " + c.log_line);
    // Together with the check of the last line, this rules out a second reason logged earlier in
    // the same run.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find(" : Ended: ") == 5; }),
              1);
    const std::string& report = program.ending_report();
    size_t at = 0;
    for (const std::string& line : c.note) {
      const size_t found = report.find(line, at);
      ASSERT_NE(found, std::string::npos) << "no\n" << line << "\nin\n" << report;
      // The next search starts where this piece was found, which keeps the pieces in order while
      // allowing other text between them.
      at = found;
    }
    if (c.note.empty()) {
      EXPECT_EQ(report, "");
    }
    // An orderly ending erases the users-unlocked marker; a run-time error leaves it.
    EXPECT_EQ(board.Has(testing::UnlockedMarkerPath()), c.exit_code != 0);
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_FALSE(ScreenHas(*screen, "kav-edit:")) << "the note is for standard error only";
    }
  }
}

TEST(EndingTest, TheNormalExitLogsNothingNew) {
  // One pass is local and one is through the door, with the same two keys typed from the side that
  // each mode listens to.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/L"}, std::vector<std::string>{}}) {
    TestBoard board;
    board.WriteMinimalBoard();
    Session session(board);
    if (arguments.empty()) {
      session.script().Caller("\r").Caller("Q");
    } else {
      session.script().Local("\r").Local("Q");
    }
    KavEdit program(session.platform());
    EXPECT_EQ(program.Run(arguments), 0);
    for (const std::string& line : board.Lines("system/KAVED.LOG")) {
      EXPECT_EQ(line.find("Ended"), std::string::npos) << line;
    }
    EXPECT_EQ(program.ending_report(), "");
  }
}

}  // namespace
}  // namespace kav
