// Whole runs of kav-edit: start-up, the main menu and the exit, as the sysop
// and the caller see them and as the files are left.
#include "core/kav_edit.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/cp437.h"
#include "terminal/terminal.h"
#include "core/testing/program_run.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::RunKavEdit;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// A path inside the board's folder, since it goes to the board's Write and Has. Runs must remove
// this file both on the way to the menu and when a missing board file ends them early, so several
// tests plant it first.
const std::string kUnlockedMarker = testing::UnlockedMarkerPath();

// GoogleTest builds a new fixture for each test, so every test starts from its own freshly written
// board and can remove or overwrite single files before it makes a Session on it. Keys and checks
// are queued in the session's script first; RunKavEdit then plays them and returns the exit code.
class KavEditTest : public ::testing::Test {
 protected:
  KavEditTest() { board_.WriteMinimalBoard(); }
  TestBoard board_;
};

TEST_F(KavEditTest, UsageScreenNeedsNoConfigurationAndCreatesNothing) {
  // A second board with nothing written to it, so the fixture's files cannot help the run. The
  // three runs share it, and one look at the end finds a file that any of them made.
  TestBoard empty;
  for (const char* parameter : {"?", "/?", "-?"}) {
    Session session(empty);
    EXPECT_EQ(RunKavEdit(session, {parameter}), 0);
    const Screen& screen = session.local();
    EXPECT_EQ(RowAt(screen, 1), "Parameters");
    // The underline is as long as its heading: ten CP437 horizontal lines for the ten letters of
    // "Parameters".
    EXPECT_EQ(RowAt(screen, 2), std::string(10, '\xC4'));
    EXPECT_EQ(RowAt(screen, 3), "");
    EXPECT_EQ(RowAt(screen, 4), "        Kav-Edit /C - Load configuration setup");
    EXPECT_EQ(RowAt(screen, 8), "        Kav-Edit /Log  - Force Log Viewer,  No menu");
    EXPECT_EQ(RowAt(screen, 13), "        Kav-Edit /L /Text - Local textfile viewer");
    EXPECT_TRUE(session.link().sent().empty());
  }
  EXPECT_FALSE(empty.Has("system/KAV-EDIT.CFG"));
  EXPECT_FALSE(empty.Has("system/KAVED.LOG"));
}

TEST_F(KavEditTest, LocalRunShowsBannerMenuAndStatusLineThenQuits) {
  Session session(board_);
  // A Then step runs in the middle of the program, between the keys around it. The banner and the
  // menu have to be checked there, because the screens that follow overwrite them.
  session.script()
      .Then([&] {
        const Screen& screen = session.local();
        EXPECT_EQ(RowAt(screen, 1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kYellow);
        EXPECT_EQ(RowAt(screen, 2), ProgramVersionLine());
        EXPECT_EQ(RowAt(screen, 4), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] {
        const Screen& screen = session.local();
        // The title box, bright white on blue from column 16 to 65, with a red shadow.
        EXPECT_EQ(TextAt(screen, 1, 16, 1), "\xDA");
        // Fifteen blanks put the left corner in column 16, 48 line characters fill columns 17 to
        // 64, and the right corner lands in 65. The shadow checked below takes column 66.
        EXPECT_EQ(TextAt(screen, 1, 65, 1), "\xBF");
        EXPECT_EQ(screen.At(1, 16).attr, MakeAttr(kWhite, kBlue));
        EXPECT_EQ(TextAt(screen, 2, 16, 50),
                  "\xB3          The Kavorite User/Menu Editor         \xB3");
        EXPECT_EQ(TextAt(screen, 2, 66, 1), "\xDB");
        EXPECT_EQ(Foreground(screen.At(2, 66).attr), kLightRed);
        // Seventeen blanks come first, so the lower shadow runs from column 18 to 66 and ends
        // under the right-hand shadow.
        EXPECT_EQ(TextAt(screen, 4, 18, 49), std::string(49, '\xDF'));
        EXPECT_EQ(TextAt(screen, 4, 17, 1), " ");
        // The entries, one a row from row 6, the key in cyan.
        const char* expected[] = {"[U]ser Editor",   "[M]enu Editor",        "[S]ystem Info Editor",
                                  "[C]onfiguration", "[R]eset Locked Users", "[L]og Viewer",
                                  "[F]ile Viewer"};
        for (int i = 0; i < 7; ++i) {
          // The bracket stands in column 33 and the key in 34, which is why the two colour checks
          // below look at neighbouring cells.
          EXPECT_EQ(TextAt(session.local(), 6 + i, 33, static_cast<int>(strlen(expected[i]))),
                    expected[i]);
          EXPECT_EQ(Foreground(screen.At(6 + i, 34).attr), kLightCyan);
          EXPECT_EQ(Foreground(screen.At(6 + i, 33).attr), kLightBlue);
        }
        // Seven entries fill rows 6 to 12 and row 13 is blank, so this line moves up when entries
        // are switched off. Two more blank lines put the prompt on row 17.
        EXPECT_EQ(TextAt(screen, 14, 33, 13), "[Q]uit to BBS");
        EXPECT_EQ(RowAt(screen, 17), std::string(18, ' ') + "Select:");
        EXPECT_EQ(screen.cursor_row(), 17);
        EXPECT_EQ(screen.cursor_column(), 26);
        EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
        EXPECT_EQ(screen.At(25, 1).attr, MakeAttr(kBlack, kLightGrey));
        // The bar covers 79 columns; the last cell of the row keeps the default colours.
        EXPECT_EQ(screen.At(25, 79).attr, MakeAttr(kBlack, kLightGrey));
        EXPECT_EQ(screen.At(25, 80).attr, kDefaultAttr);
      })
      .Local("q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  const Screen& screen = session.local();
  EXPECT_TRUE(
      ScreenHas(screen, "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"));
  EXPECT_EQ(TextAt(screen, 17, 27, 1), " ") << "the key is not echoed";
  EXPECT_EQ(RowAt(screen, 25), "") << "the status line is removed";
  EXPECT_TRUE(session.link().sent().empty());
  EXPECT_TRUE(session.serial().opened().empty()) << "local mode opens no port";

  std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  // A log that did not exist gets the version and creation lines first. The blank line belongs to
  // the start line, not to that header: runs that end before the start line have their reason at
  // index 2 instead.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], ProgramVersionLine());
  EXPECT_EQ(log[1], "Log created 02-01-1994 at 14:05");
  EXPECT_EQ(log[2], "");
  EXPECT_EQ(log[3], "\xC4\xC4 Sysop Sam \xC4\xC4 Online 02-01-1994 At 14:05");
  EXPECT_EQ(log[4], "14:05 : Local mode entered");
}

TEST_F(KavEditTest, StatusLineGivesTheConsoleBackItsColoursFromTheStart) {
  Session session(board_);
  session.script()
      .Local("\r")
      // A local field editor leaves the window in its own colours.
      .Then([&] { session.console().SetTextColour(kWhite); })
      .Local("f")
      .Local("\r")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 25), "Name: Sysop Sam - Com Port: 0");
        // The white set before the viewer ran must not survive the redraw of the menu, which draws
        // the status line again.
        EXPECT_EQ(session.console().text_attr(), kDefaultAttr);
      })
      .Local("q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
}

TEST_F(KavEditTest, ControlFileLeavesOnlyTheSwitchedOnEntriesWithoutGaps) {
  // Three lines say NO and three entries disappear: the menu editor, the configuration and the log
  // viewer. The file has five lines for seven entries, and the remaining four stay on.
  board_.Write("system/kav-edit.ctl", "yes\r\nNO\r\nyes\r\nNO\r\nNO\r\n");
  Session session(board_);
  // The keys m, c and l belong to switched-off entries and must leave the menu standing. Had one
  // of them started its activity, the following keys would go to that activity and the log would
  // name it.
  session.script().Local("\r").Local("m").Local("c").Local("l").Then([&] {
    const Screen& screen = session.local();
    EXPECT_EQ(TextAt(screen, 6, 33, 13), "[U]ser Editor");
    EXPECT_EQ(TextAt(screen, 7, 33, 20), "[S]ystem Info Editor");
    EXPECT_EQ(TextAt(screen, 8, 33, 20), "[R]eset Locked Users");
    EXPECT_EQ(TextAt(screen, 9, 33, 13), "[F]ile Viewer");
    // Four entries take rows 6 to 9, so the blank row is 10 and the quit line is on 11 instead of
    // 14.
    EXPECT_EQ(RowAt(screen, 10), "");
    EXPECT_EQ(TextAt(screen, 11, 33, 13), "[Q]uit to BBS");
  });
  session.script().Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/l"}), 0);
  std::string log = board_.Read("system/KAVED.LOG");
  EXPECT_EQ(log.find("Menu editor loaded"), std::string::npos);
  EXPECT_EQ(log.find("Configuration loaded"), std::string::npos);
}

TEST_F(KavEditTest, AnEntryRunsItsActivityAndTheMenuComesBackEveryTime) {
  Session session(board_);
  session.script().Local("\r");
  // Each round opens the file viewer and leaves it with Enter. Fifty rounds show that coming back
  // to the menu does not wear out after a few visits.
  for (int i = 0; i < 50; ++i) session.script().Local("f").Local("\r");
  session.script().Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "[F]ile Viewer")); });
  session.script().Local("S").Local("\r").Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  std::string log = board_.Read("system/KAVED.LOG");
  EXPECT_NE(log.find(" : Sysinfo editor loaded ..."), std::string::npos);
}

TEST_F(KavEditTest, UnlockedMarkerLeftBeforeStartIsGoneAtTheMenu) {
  board_.Write(kUnlockedMarker, "");
  Session session(board_);
  // The check runs at the menu, before Q is typed, so it proves that start-up removes the marker
  // and not the exit.
  session.script().Local("\r").Then([&] { EXPECT_FALSE(board_.Has(kUnlockedMarker)); }).Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
}

TEST_F(KavEditTest, SysopChatAtTheMenuRedrawsItFromScratch) {
  Session session(board_);
  bool chat_shown = false;
  // The notice is already gone when the next scripted step runs, so the screen is sampled whenever
  // the program sleeps. The flag keeps its value once true, since later sleeps see the redrawn
  // menu.
  session.clock().on_sleep = [&](int) {
    chat_shown = chat_shown || ScreenHas(session.local(), "No User On-Line!!");
  };
  session.script().Local("\r").AltC().Then([&] {
    EXPECT_FALSE(ScreenHas(session.local(), "No User On-Line!!"));
    EXPECT_TRUE(ScreenHas(session.local(), "[U]ser Editor"));
    EXPECT_EQ(RowAt(session.local(), 25), "Name: Sysop Sam - Com Port: 0");
  });
  session.script().Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  EXPECT_TRUE(chat_shown);
  // The request to redraw must be used up, with no marker file left for a later run to find.
  EXPECT_FALSE(session.files().Exists(kRedrawMarkerName));
}

TEST_F(KavEditTest, ForcedModesAreTakenFromEveryParameterAndTheLastWins) {
  Session session(board_);
  // No quit key is scripted: a forced mode goes from its viewer straight to the exit without
  // passing the main menu.
  session.script().Local("\r").Local("\r");
  EXPECT_EQ(RunKavEdit(session, {"/L", "/Menu", "/Text"}), 0);
  std::string log = board_.Read("system/KAVED.LOG");
  EXPECT_NE(log.find("Textfile viewer forced"), std::string::npos);
  EXPECT_EQ(log.find("Menu editor forced"), std::string::npos);
  EXPECT_TRUE(ScreenHas(session.local(), "Thanks for using The Kavorite User & Menu Editor!"));
  // A forced mode's exit clears the screens first.
  EXPECT_EQ(RowAt(session.local(), 1), "");
  // The exit clears the screen and writes an empty line before its words, which puts them on row
  // 2.
  EXPECT_EQ(RowAt(session.local(), 2),
            "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!");
}

TEST_F(KavEditTest, SlashLCountsOnlyAsTheFirstParameter) {
  Session session(board_);
  // The port must be there before the run opens it; without it the run would end with exit code 1,
  // as the missing driver test shows. The keys come from the caller, because /L in second place
  // does not select local mode.
  session.serial().Provide(1, &session.link());
  session.script().Caller("\r").Caller("\r");
  EXPECT_EQ(RunKavEdit(session, {"/User", "/L"}), 0);
  EXPECT_EQ(session.serial().opened(), (std::vector<int>{1})) << "door mode: the door file's COM1";
  EXPECT_NE(board_.Read("system/KAVED.LOG").find("JOHN SMITH"), std::string::npos);
  EXPECT_NE(board_.Read("system/KAVED.LOG").find("User editor forced"), std::string::npos);
}

TEST_F(KavEditTest, ConfigurationModeReadsNoBoardFileAndWritesNoStartLine) {
  // Outside the configuration mode either missing file would end the run with a message. Here the
  // single key x has to be enough to leave the setup, and not even the log may be created.
  board_.Remove("drive_c/RA/DORINFO1.DEF");
  board_.Remove("drive_c/RA/CONFIG.RA");
  Session session(board_);
  session.script().Local("x");
  EXPECT_EQ(RunKavEdit(session, {"/c"}), 0);
  EXPECT_FALSE(board_.Has("system/KAVED.LOG"));
}

TEST_F(KavEditTest, MissingConfigurationIsCreatedWithDefaults) {
  board_.Remove("system/KAV-EDIT.CFG");
  Session session(board_);
  session.script().Local("\r").Local("Q");
  // The new file names no board directory: the board's files are missing at "\".
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
  // A missing configuration is no failure: the run writes all 29 lines before it looks for the
  // board's files, and still returns 0.
  EXPECT_EQ(lines.size(), 29u);
  EXPECT_TRUE(ScreenHas(session.local(), "\\CONFIG.RA Doesnt exist!"));
}

TEST_F(KavEditTest, MissingBoardFilesEndWithTheirMessages) {
  struct Case {
    const char* remove;
    // Without arguments the run is in door mode, which is how the EXITINFO.BBS and DORINFO1.DEF
    // cases reach their checks.
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
    // Compared in both directions below: the reason must be in the log for USERS.BBS and must be
    // absent in the other cases.
    bool logged_users_missing;
  } cases[] = {
      {"drive_c/RA/CONFIG.RA", {"/L"}, {"C:\\RA\\CONFIG.RA Doesnt exist!"}, false},
      {"drive_c/RA/USERS.BBS",
       {"/L"},
       {"Path: C:\\RA\\USERS.BBS", "Error: Users.BBS does not exist in specified path!"},
       true},
      {"drive_c/RA/EXITINFO.BBS",
       {},
       {"Path: C:\\RA\\EXITINFO.BBS", "Error: Exitinfo.BBS does not exist in specified path!"},
       false},
      {"drive_c/RA/DORINFO1.DEF",
       {},
       {"Path: C:\\RA\\DORINFO1.DEF", "Error: Dorinfo1.DEF does not exist in specified path!"},
       false},
  };
  for (const Case& c : cases) {
    // Each case has a board of its own, so a file removed for one is present again for the next.
    TestBoard board;
    board.WriteMinimalBoard();
    board.Remove(c.remove);
    // These runs never reach the menu, yet the marker must be gone afterwards too.
    board.Write(kUnlockedMarker, "");
    Session session(board);
    EXPECT_EQ(RunKavEdit(session, c.arguments), 0) << c.remove;
    for (const std::string& line : c.lines) EXPECT_TRUE(ScreenHas(session.local(), line)) << line;
    EXPECT_FALSE(board.Has(kUnlockedMarker));
    EXPECT_EQ(board.Read("system/KAVED.LOG").find("USERS.BBS missing") != std::string::npos,
              c.logged_users_missing);
  }
}

TEST_F(KavEditTest, AConfiguredDirectoryIsNamedWithStandInsForItsControlCodes) {
  // ESC ] opens an operating system command on ANSI terminals and BEL closes it. Sent as it is,
  // this directory name would act on the terminal instead of being read, so both control codes
  // must appear as question marks.
  const std::string hostile = "\x1B]0;PWNED\x07";
  struct Case {
    // Counted from zero, as an index into the lines of the file.
    size_t config_line;  // 3: UsersPath, 5: ConfigPath
    std::vector<std::string> arguments;
    // These let start-up pass its earlier checks. With DORINFO1.DEF and CONFIG.RA found in the odd
    // directory, EXITINFO.BBS is the first one missing, and its message is the one under test.
    std::vector<std::string> there;  // board files the hostile directory holds
    std::string line;
  } cases[] = {
      {5, {}, {"DORINFO1.DEF", "CONFIG.RA"}, "Path: C:\\RA\\?]0;PWNED?\\EXITINFO.BBS"},
      {5, {"/L"}, {}, "C:\\RA\\?]0;PWNED?\\CONFIG.RA Doesnt exist!"},
      {3, {}, {}, "Path: C:\\RA\\?]0;PWNED?\\USERS.BBS"},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    std::vector<std::string> config = board.Lines("system/KAV-EDIT.CFG");
    config[c.config_line] = "C:\\RA\\" + hostile + "\\";
    board.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
    for (const std::string& file : c.there) {
      // The configuration holds the name in CP437 bytes, while the folder on the host is named in
      // UTF-8. Without the conversion the two would not mean the same directory.
      board.Write("drive_c/RA/" + Cp437ToUtf8(hostile) + "/" + file,
                  board.Read("drive_c/RA/" + file));
    }
    Session session(board);
    EXPECT_EQ(RunKavEdit(session, c.arguments), 0) << c.line;
    EXPECT_TRUE(ScreenHas(session.local(), c.line)) << c.line;
    // Without arguments there is a caller, who gets the message as well.
    if (c.arguments.empty()) {
      EXPECT_TRUE(ScreenHas(session.caller(), c.line)) << c.line;
    }
    // Colours and cursor moves use ESC [ and are expected in these bytes; ESC ] is not.
    EXPECT_EQ(session.link().sent().find("\x1B]"), std::string::npos) << c.line;
  }
}

TEST_F(KavEditTest, MissingSerialDriverEndsWithExitCodeOne) {
  // The door file names COM2, and the session provides no port at all.
  board_.WriteDoorFile({"B", "S", "S", "COM2", "2400", "0", "ANN", "LEE", "X", "1"});
  Session session(board_);
  EXPECT_EQ(RunKavEdit(session, {}), 1);
  EXPECT_TRUE(ScreenHas(session.local(), "\x04 Fossil driver is not loaded."));
  // The activity log's only line of the run says why it ended.
  const std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  ASSERT_EQ(log.size(), 3u);
  // The first five characters are the time, as in "14:05", and are cut off before comparing.
  EXPECT_EQ(log[2].substr(5), " : Ended: COM2 missing");
}

TEST_F(KavEditTest, NumberLineHoldingTextStopsWithTheReportAndChangesNothing) {
  std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
  // Index 6 is the seventh line, which must hold a number; the messages count lines from one.
  lines[6] = "lots";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  board_.Write("system/KAV-EDIT.CFG", text);
  Session session(board_);
  // 106 is Turbo Pascal's run-time error for an invalid numeric format, and it serves as the exit
  // code as well.
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 106);
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 106 at read KAV-EDIT.CFG line 7"));
  EXPECT_EQ(board_.Read("system/KAV-EDIT.CFG"), text);
  const std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  ASSERT_EQ(log.size(), 3u) << "the log's header and why the run ended";
  EXPECT_EQ(log[2].substr(5), " : Ended: run-time error 106 at read KAV-EDIT.CFG line 7");
}

TEST_F(KavEditTest, FiveLineConfigurationReadsTheRestAsEmptyAndZero) {
  board_.Write("system/KAV-EDIT.CFG", "Five Liner\r\nBoard\r\nxx\r\nC:\\RA\\\r\nC:\\RA\r\n");
  Session session(board_);
  session.script().Local("\r").Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  // The configuration directory reads empty, so CONFIG.RA is looked for at "\".
  EXPECT_TRUE(ScreenHas(session.local(), "\\CONFIG.RA Doesnt exist!"));
  // A short file is read with defaults but not filled up: its bytes stay as they were.
  EXPECT_EQ(board_.Read("system/KAV-EDIT.CFG"),
            "Five Liner\r\nBoard\r\nxx\r\nC:\\RA\\\r\nC:\\RA\r\n");
}

TEST_F(KavEditTest, UnwritableWorkingDirectoryIsReportedNotIgnored) {
  board_.Remove("system/KAV-EDIT.CFG");
  Session session(board_);
  // The hook returns an errno value to make an operation fail and 0 to let it through, so creating
  // files fails while reading still works.
  session.files().set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kCreate ? EACCES : 0; });
  // EACCES is 13 on Linux, the same number the message shows.
  EXPECT_EQ(RunKavEdit(session, {"/L"}), EACCES);
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 13 at"));
  EXPECT_FALSE(board_.Has("system/KAV-EDIT.CFG"));
}

}  // namespace
}  // namespace kav
