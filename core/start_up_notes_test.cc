// What a sysop pointing kav-edit at a board reads on standard error when
// start-up stops at a file: the screens keep the board's own messages, the
// report (what the program's main writes to standard error) says which
// setting, folder, drive or port is at fault.
#include <gtest/gtest.h>

#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "terminal/board_file_check.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

// Each test spoils one thing on a fresh board, runs kav-edit to its end, and compares the exit
// code and the ending report with what the screens show. RunToEnd collects the first two in an
// Outcome, and the session still holds the screens and the bytes sent. Three endings are told
// apart by exit code: 0 for a missing board file, 100 for one that is too short and 1 for a port
// that does not open. An ordinary run also ends with 0, so there only the empty report shows that
// nothing went wrong.
struct Outcome {
  int exit_code;
  std::string report;
};

// Builds the program object here because the report is read from it after Run returns. The report
// is handed back as a string of its own, as the program ends with this function.
Outcome RunToEnd(Session& session, const std::vector<std::string>& arguments) {
  KavEdit program(session.platform());
  const int exit_code = program.Run(arguments);
  return {exit_code, program.ending_report()};
}

// Looks for the prefix that the notes carry. The "Runtime error" line has no such prefix and may
// appear on the screen.
void ExpectNoteOnNeitherScreen(Session& session) {
  EXPECT_FALSE(ScreenHas(session.local(), "kav-edit:"));
  EXPECT_FALSE(ScreenHas(session.caller(), "kav-edit:"));
  EXPECT_EQ(session.link().sent().find("kav-edit:"), std::string::npos);
}

void SetConfigLine(TestBoard& board, size_t line, const std::string& text) {
  std::vector<std::string> config = board.Lines("system/KAV-EDIT.CFG");
  config[line - 1] = text;
  board.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
}

TEST(StartUpNotes, AMissingBoardFileNamesItsSettingAndWhatIsMissingOnThisMachine) {
  // Stops just before the folder, which differs for each temporary board; the case appends it.
  const std::string fix4 =
      "kav-edit: If the folder is wrong, set it with kav-edit /C (e.g. C:\\RA\\), or edit line 4 "
      "of KAV-EDIT.CFG in ";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // Called after the session is built and before the run, since one case changes the session's
    // environment and the others change files.
    std::function<void(TestBoard&, Session&)> spoil;
    std::string screen_line;
    std::vector<std::string> report_lines;  // each is in the report, in this order
  } cases[] = {
      {"USERS.BBS missing",
       {"/L"},
       [](TestBoard& board, Session&) { board.Remove("drive_c/RA/USERS.BBS"); },
       "Error: Users.BBS does not exist in specified path!",
       {"kav-edit: USERS.BBS is not in C:\\RA\\, the folder that line 4 of KAV-EDIT.CFG "
        "(UsersPath, the folder of USERS.BBS and USERSIDX.BBS) names.\n",
        "kav-edit: The folder @drive_c/RA holds no USERS.BBS (names match in any case).\n",
        fix4 + "@system; run kav-edit in that folder."}},
      {"drive C: not set up",
       {"/L"},
       [](TestBoard&, Session& session) { session.environment().values.erase("KAVEDIT_DRIVE_C"); },
       "C:\\RA\\CONFIG.RA Doesnt exist!",
       {"(ConfigPath, the folder of CONFIG.RA, DORINFO1.DEF and EXITINFO.BBS) names.\n",
        "kav-edit: Drive C: is not set up: KAVEDIT_DRIVE_C is not set; set it to the host folder "
        "that is C:\\.\n"}},
      {"the configured folder does not exist",
       {"/L"},
       [](TestBoard& board, Session&) { SetConfigLine(board, 6, "C:\\BOARD\\"); },
       "C:\\BOARD\\CONFIG.RA Doesnt exist!",
       {"kav-edit: CONFIG.RA is not in C:\\BOARD\\, the folder that line 6 of KAV-EDIT.CFG",
        "kav-edit: The folder C:\\BOARD\\ is @drive_c/BOARD on this machine, which does not "
        "exist.\n"}},
      {"a new configuration's empty folder",
       {"/L"},
       [](TestBoard& board, Session&) { board.Remove("system/KAV-EDIT.CFG"); },
       "\\CONFIG.RA Doesnt exist!",
       {"kav-edit: CONFIG.RA is not in \\, the folder that line 6",
        "kav-edit: That line is empty (as in a new KAV-EDIT.CFG), so the folder is the host's "
        "root.\n"}},
      {"a door run started by hand",
       {},
       [](TestBoard& board, Session&) { board.Remove("drive_c/RA/DORINFO1.DEF"); },
       "Error: Dorinfo1.DEF does not exist in specified path!",
       {"kav-edit: DORINFO1.DEF is not in C:\\RA\\",
        "kav-edit: Without parameters kav-edit runs as a door, after the board writes "
        "DORINFO1.DEF; at the console, start kav-edit /L."}},
      {"EXITINFO.BBS missing",
       {},
       [](TestBoard& board, Session&) { board.Remove("drive_c/RA/EXITINFO.BBS"); },
       "Error: Exitinfo.BBS does not exist in specified path!",
       {"kav-edit: EXITINFO.BBS is not in C:\\RA\\, the folder that line 6 of KAV-EDIT.CFG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new board for each case, so one case's missing file or changed setting does not reach the
    // next.
    TestBoard board;
    board.WriteMinimalBoard();
    Session session(board);
    c.spoil(board, session);
    const Outcome outcome = RunToEnd(session, c.arguments);
    // A missing file ends the run in an orderly way, so the exit code alone does not reveal it.
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(ScreenHas(session.local(), c.screen_line)) << session.local().ToUtf8();
    size_t at = 0;
    for (std::string line : c.report_lines) {
      // The '@' stands for the board's root on the host, known only at run time: "@drive_c/RA"
      // becomes that root followed by "drive_c/RA". The loop takes each line by value so that it
      // can be edited here.
      if (size_t root = line.find('@'); root != std::string::npos)
        line.replace(root, 1, board.Path(""));
      const size_t found = outcome.report.find(line, at);
      ASSERT_NE(found, std::string::npos) << "no\n" << line << "\nin\n" << outcome.report;
      // The next search starts from this position, so a line that comes earlier in the report than
      // its predecessor is not found.
      at = found;
    }
    ExpectNoteOnNeitherScreen(session);
    // The activity log says which file ended the run.
    const std::string file = outcome.report.substr(10, outcome.report.find(' ', 10) - 10);
    // The name is cut from the report: "kav-edit: " takes 10 characters, and for "kav-edit:
    // USERS.BBS is not" the next blank is at 19, which leaves the 9 characters of USERS.BBS. In
    // the log, the first five characters before " : " are skipped because they vary from run to
    // run.
    EXPECT_EQ(board.Lines("system/KAVED.LOG").back().substr(5), " : Ended: " + file + " missing");
  }
}

TEST(StartUpNotes, AShortBoardFileIsARunTimeErrorThatSaysHowShort) {
  TestBoard board;
  board.WriteMinimalBoard();
  // The file is present but holds 100 bytes where 6331 are needed, so the read fails and not the
  // check for existence.
  board.Write("drive_c/RA/CONFIG.RA", std::string(100, '\0'));
  Session session(board);
  const Outcome outcome = RunToEnd(session, {"/L"});
  EXPECT_EQ(outcome.exit_code, 100);
  // The whole report is compared: the error line first, then the note. The two checks after it
  // show that the screen gets the first and not the second.
  EXPECT_EQ(outcome.report,
            "Runtime error 100 at read C:\\RA\\CONFIG.RA\n"
            "kav-edit: C:\\RA\\CONFIG.RA is 100 bytes long; RemoteAccess 2.xx writes at least "
            "6331. Is the folder that of a RemoteAccess 2.xx board, and the file whole?");
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 100 at read C:\\RA\\CONFIG.RA"));
  EXPECT_FALSE(ScreenHas(session.local(), "bytes long"));

  TestBoard door;
  door.WriteMinimalBoard();
  door.Write("drive_c/RA/EXITINFO.BBS", std::string(2000, '\0'));
  Session door_session(door);
  // Run without /L, because EXITINFO.BBS is read in door start-up. Its 2000 bytes fall short of
  // the 2363 needed.
  const Outcome door_outcome = RunToEnd(door_session, {});
  EXPECT_EQ(door_outcome.exit_code, 100);
  EXPECT_NE(door_outcome.report.find("kav-edit: C:\\RA\\EXITINFO.BBS is 2000 bytes long; "
                                     "RemoteAccess 2.xx writes at least 2363."),
            std::string::npos)
      << door_outcome.report;
  ExpectNoteOnNeitherScreen(door_session);
}

TEST(StartUpNotes, APortThatDoesNotOpenIsNamed) {
  TestBoard board;
  board.WriteMinimalBoard();
  board.WriteDoorFile({"B", "S", "S", "COM2", "2400", "0", "ANN", "LEE", "X", "1"});
  Session session(board);
  const Outcome outcome = RunToEnd(session, {});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(
      outcome.report,
      "kav-edit: Line 4 of DORINFO1.DEF names COM2, the caller's line, and it does not open.");
  EXPECT_TRUE(ScreenHas(session.local(), "\x04 Fossil driver is not loaded."));
  ExpectNoteOnNeitherScreen(session);
}

TEST(StartUpNotes, AnOrdinaryRunHasNoNote) {
  TestBoard board;
  board.WriteMinimalBoard();
  Session session(board);
  // Enter passes the banner and Q leaves the main menu, the shortest complete run.
  session.script().Local("\r").Local("Q");
  const Outcome outcome = RunToEnd(session, {"/L"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.report, "");
}

}  // namespace
}  // namespace kav
