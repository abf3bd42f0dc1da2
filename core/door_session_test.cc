// Whole door sessions: the board starts kav-edit for a caller on COM1, and
// the caller and the sysop both see and type.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/board_context.h"
#include "core/kav_edit.h"
#include "core/testing/program_run.h"
#include "records/board_records.h"
#include "records/menu_record.h"
#include "terminal/terminal.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Bytes;
using testing::RowAt;
using testing::RunKavEdit;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// The path is relative to the board's folder. Tests write this file empty just before a run is cut
// short and then expect it to be gone, which shows that the run's closing steps were carried out.
const std::string kUnlockedMarker = testing::UnlockedMarkerPath();

std::vector<std::string> DoorFile(const std::string& port, const std::string& rate,
                                  const std::string& graphics = "1") {
  return {"Test Board", "Sysop", "Sam",  port,     rate, "0",
          "JOHN",       "SMITH", "Town", graphics, "60", "100"};
}

// Every file below the board's folder, by its path there.
std::map<std::string, std::string> Snapshot(const TestBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  const fs::path root = board.Path("");
  // Links matter here: fs::relative resolves them, so a link to a file is recorded under its
  // target's path and both land on one key with the same bytes.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The check follows links, so a link to nothing is left out, as are folders. A new empty
    // folder would therefore not show up as a difference between two snapshots.
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    files[relative] = board.Read(relative);
  }
  return files;
}

// Each test gets a new board_ with the minimal files already written. Tests that need a new log or
// another door file for each case build their own TestBoard inside the loop instead.
class DoorSessionTest : public ::testing::Test {
 protected:
  DoorSessionTest() { board_.WriteMinimalBoard(); }
  TestBoard board_;
};

TEST_F(DoorSessionTest, CallerSeesTheBannerAndTheMenuAndChoosesFromIt) {
  Session session(board_);
  const Screen& caller = session.caller();
  // The steps are queued here and played only while RunKavEdit runs. Each Then sees the screens as
  // the steps before it left them, which is why the lambdas capture references to live screens and
  // not copies.
  session.script()
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
        EXPECT_EQ(Foreground(caller.At(1, 1).attr), kYellow);
        EXPECT_EQ(RowAt(caller, 2), ProgramVersionLine());
        EXPECT_EQ(RowAt(caller, 4), "Press Enter To Continue ...");
      })
      .Caller("\r")
      .Then([&] {
        const char* entries[] = {"[U]ser Editor",   "[M]enu Editor",        "[S]ystem Info Editor",
                                 "[C]onfiguration", "[R]eset Locked Users", "[L]og Viewer",
                                 "[F]ile Viewer"};
        // Entry i stands on row 6 + i from column 33, so "[U]ser Editor" is on row 6 and "[F]ile
        // Viewer" on row 12.
        for (int i = 0; i < 7; ++i) {
          const int length = static_cast<int>(strlen(entries[i]));
          EXPECT_EQ(TextAt(caller, 6 + i, 33, length), entries[i]);
          EXPECT_EQ(TextAt(session.local(), 6 + i, 33, length), entries[i]);
          // Column 33 holds the bracket, so column 34 is the key's letter, and that is the cell
          // whose colour is checked.
          EXPECT_EQ(Foreground(caller.At(6 + i, 34).attr), kLightCyan);
        }
        // The title row of the box is 50 cells wide, columns 16 to 65, with a vertical line (0xB3
        // in code page 437) at each end.
        EXPECT_EQ(TextAt(caller, 2, 16, 50),
                  "\xB3          The Kavorite User/Menu Editor         \xB3");
        EXPECT_EQ(caller.At(2, 16).attr, MakeAttr(kWhite, kBlue));
        EXPECT_EQ(TextAt(caller, 14, 33, 13), "[Q]uit to BBS");
        // Eighteen blanks put the prompt at column 19.
        EXPECT_EQ(RowAt(caller, 17), std::string(18, ' ') + "Select:");
        EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
        EXPECT_EQ(RowAt(caller, 25), "") << "the status line is the sysop's only";
      })
      .Caller("f")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 1), "File Viewer - Kav-Edit By: Orvel Dansky");
        EXPECT_EQ(RowAt(caller, 4), "Enter Filename <Enter To Exit> ->");
      })
      .Caller("\r")
      .Then([&] { EXPECT_EQ(TextAt(caller, 14, 33, 13), "[Q]uit to BBS"); })
      .Caller("q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_TRUE(
      ScreenHas(caller, "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"));
  // COM1 in the door file must open serial port 1, once and no other.
  EXPECT_EQ(session.serial().opened(), (std::vector<int>{1}));
  EXPECT_TRUE(session.link().line_controls().empty()) << "the line stays as the board set it";
  std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  // Three heading lines and the start line. Leaving with Q adds no "Ended:" line, unlike a
  // hang-up, a refusal of ANSI or inactivity.
  ASSERT_EQ(log.size(), 4u);
  // The log gives the name in capitals as the door file has it, while the status line above shows
  // it as "John Smith".
  EXPECT_EQ(log[3], "\xC4\xC4 JOHN SMITH \xC4\xC4 Online 02-01-1994 At 14:05");
}

TEST_F(DoorSessionTest, SysopChatAtTheMenuIsSeenByTheCallerWhoGetsTheMenuBack) {
  Session session(board_);
  const Screen& caller = session.caller();
  session.script()
      .Caller("\r")
      .AltC()
      .Caller("hello")
      .Local("hi")
      .Caller("\x1B")
      .Then([&] {
        // Both sides type into the same line, in the order the keys arrive. The caller's Escape
        // leaves the chat running; the sysop's Escape further down ends it.
        EXPECT_EQ(RowAt(caller, 3), "hellohi");
        EXPECT_FALSE(ScreenHas(caller, "Sysop Chat Mode Ended")) << "the caller cannot end it";
      })
      .Local("\x1B")
      .Then([&] {
        EXPECT_TRUE(ScreenHas(caller, "[U]ser Editor")) << "the menu is drawn again";
        EXPECT_FALSE(ScreenHas(caller, "hellohi"));
      })
      .Local("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
}

TEST_F(DoorSessionTest, PacedLinesFollowTheRateOnLineFive) {
  // The rate is the number at the start of the line, so "2400 BAUD,N,8,1" counts as 2400 and
  // "300BPS" as 300. A line with no number gives no pause, nor do rates of 14400 and 19200, and
  // COM0 gives none at any rate because there is no port to pace.
  struct Case {
    const char* port;
    const char* rate;
    int pause_ms;
  } cases[] = {
      {"COM1", "300 BAUD", 250}, {"COM1", "1200", 150},     {"COM1", "2400 BAUD,N,8,1", 75},
      {"COM1", "4800", 50},      {"COM1", "9600 BAUD", 25}, {"COM1", "19200", 0},
      {"COM1", "14400", 0},      {"COM1", "BAUD", 0},       {"COM0", "2400", 0},
      {"COM1", "300BPS", 250}};
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    board.WriteDoorFile(DoorFile(c.port, c.rate));
    Session session(board);
    // The sysop's keys alone take the run through the banner and out of the menu, so both the menu
    // and the closing message are drawn once and their pauses can be counted exactly.
    session.script().Local("\r").Local("Q");
    EXPECT_EQ(RunKavEdit(session, {}), 0) << c.rate;
    // The menu's 15 paced lines and the closing message's two.
    const std::vector<int> expected =
        c.pause_ms == 0 ? std::vector<int>{} : std::vector<int>(17, c.pause_ms);
    // The whole list is compared, so a pause too many fails as well as a wrong length. At 1200 it
    // must be seventeen sleeps of 150 ms, and at 19200 it must be empty.
    EXPECT_EQ(session.clock().sleeps(), expected) << c.port << " " << c.rate;
  }
}

TEST_F(DoorSessionTest, CarrierLossEndsEveryKindOfWait) {
  struct Case {
    const char* wait;
    const char* graphics;
    // Types whatever brings the session to the wait under test. The drop is queued right after it,
    // so the carrier goes while the program stands in that wait.
    std::function<void(testing::Script&)> before;
    std::vector<int> sleeps;    // from the drop on
    const char* local_message;  // still on the local screen at the end, or ""
  } cases[] = {
      {"the ANSI prompt", "0", [](testing::Script&) {}, {2000}, ""},
      {"the banner's Press Enter", "1", [](testing::Script&) {}, {1000}, "Carrier Lost ..."},
      {"the main menu", "1", [](testing::Script& s) { s.Caller("\r"); }, {2000}, ""},
      {"Press Enter in an activity",
       "1",
       [](testing::Script& s) {
         // The end of the menu editor's simulation.
         s.Caller("\r").Caller("m").Caller("\r").Caller("main\r").Caller("s\r");
       },
       {1000},
       "Carrier Lost ..."},
      {"the chat",
       "1",
       [](testing::Script& s) { s.Caller("\r").AltC().Caller("bye"); },
       {2000},
       ""},
      {"the menu after a shell",
       "1",
       [](testing::Script& s) { s.Caller("\r").AltJ(); },
       {2000},
       ""},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    // At 19200 no line is paced, so the sleeps recorded after the drop are those of the carrier
    // loss alone.
    board.WriteDoorFile(DoorFile("COM1", "19200", c.graphics));
    LanguageRecord language;
    language.Name.Set("English");
    // The menu editor case needs a language whose menu folder holds a menu called MAIN. This DOS
    // path is the same place as drive_c/RA/MENUS, where MAIN.MNU is written below.
    language.MenuDirectory.Set("C:\\RA\\MENUS");
    board.Write("drive_c/RA/LANGUAGE.RA", EncodeLanguageRecord(language));
    board.Write("drive_c/RA/MENUS/MAIN.MNU", EncodeMenuFile(NewMenuFile()));
    Session session(board);
    size_t sent_at_drop = 0;
    size_t sleeps_at_drop = 0;
    c.before(session.script());
    session.script()
        .Then([&] {
          // Marks how much had been sent and slept when the carrier went, so that the checks after
          // the run can look at what came later.
          sent_at_drop = session.link().sent().size();
          sleeps_at_drop = session.clock().sleeps().size();
          // Written at the last moment before the drop, so its absence after the run can only come
          // from how the run ended.
          board.Write(kUnlockedMarker, "");
        })
        .DropCarrier();
    EXPECT_EQ(RunKavEdit(session, {}), 0) << c.wait;
    std::vector<int> sleeps = session.clock().sleeps();
    // Cuts off the sleeps from before the drop. The cast is there because iterator arithmetic
    // takes a signed offset.
    sleeps.erase(sleeps.begin(), sleeps.begin() + static_cast<long>(sleeps_at_drop));
    EXPECT_EQ(sleeps, c.sleeps) << c.wait;
    EXPECT_EQ(session.link().sent().size(), sent_at_drop)
        << c.wait << ": nothing more to the caller";
    EXPECT_FALSE(board.Has(kUnlockedMarker)) << c.wait;
    // The "Press Enter" waits leave "Carrier Lost ..." on the local screen after a 1000 ms sleep.
    // The other waits sleep 2000 ms and leave that screen cleared.
    if (*c.local_message != '\0') {
      EXPECT_TRUE(ScreenHas(session.local(), c.local_message)) << c.wait;
    } else {
      EXPECT_EQ(RowAt(session.local(), 1), "") << c.wait << ": the local screen is cleared";
    }
  }
}

TEST_F(DoorSessionTest, TheLocalIdleSettingRulesARunAtTheConsoleAndNeverADoor) {
  // The setting is in minutes and counts only at the console, where unset, "0" and "x" all mean no
  // limit, even after ten hours. With "5" the run survives 299 s and has ended by 361 s. A door
  // has ended by 121 s whatever the setting says, so neither "0" nor "60" lengthens the caller's
  // time.
  struct Case {
    const char* setting;  // KAVEDIT_LOCAL_IDLE_MINUTES; nullptr: unset
    bool door;
    int idle_seconds;  // at the main menu, then Q
    bool ended;        // by inactivity, before the Q
  } cases[] = {
      {nullptr, false, 50, false}, {nullptr, false, 36'000, false}, {"0", false, 36'000, false},
      {"1", false, 50, false},     {"1", false, 121, true},         {"5", false, 299, false},
      {"5", false, 361, true},     {"x", false, 36'000, false},     {nullptr, true, 121, true},
      {"0", true, 121, true},      {"60", true, 121, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.setting ? c.setting : "(unset)") +
                             (c.door ? " door" : " /L") + " idle " +
                             std::to_string(c.idle_seconds) + " s";
    TestBoard board;
    board.WriteMinimalBoard();
    if (c.door) board.WriteDoorFile(DoorFile("COM1", "19200"));
    Session session(board);
    if (c.setting) session.environment().Set("KAVEDIT_LOCAL_IDLE_MINUTES", c.setting);
    if (c.door) {
      // Idle takes milliseconds, hence the factor of 1000. The Q after it is reached only if the
      // session outlives the idle time.
      session.script().Caller("\r").Idle(c.idle_seconds * 1000).Caller("Q");
    } else {
      session.script().Local("\r").Idle(c.idle_seconds * 1000).Local("Q");
    }
    EXPECT_EQ(
        RunKavEdit(session, c.door ? std::vector<std::string>{} : std::vector<std::string>{"/L"}),
        0)
        << name;
    // A step still left in the script means that the run ended before it took the Q, which is how
    // an end by inactivity is told from a normal one. The exit status is 0 either way.
    EXPECT_EQ(!session.script().done(), c.ended) << name;
    const Screen& screen = c.door ? session.caller() : session.local();
    // The goodbye belongs to leaving with Q, so a run ended by inactivity must not show it.
    EXPECT_EQ(ScreenHas(screen, "Thanks for using"), !c.ended) << name;
  }
}

// The configuration menu (/C) is the sysop's own run at the console too.
TEST_F(DoorSessionTest, TheConfigurationMenuAloneEndsIdleOnlyWhenTheSettingAsks) {
  const struct Case {
    const char* setting;
    int idle_seconds;
    bool ended;
  } cases[] = {{nullptr, 36'000, false}, {"1", 50, false}, {"1", 121, true}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.setting ? c.setting : "(unset)") + " idle " +
                             std::to_string(c.idle_seconds) + " s";
    TestBoard board;
    board.WriteMinimalBoard();
    Session session(board);
    if (c.setting) session.environment().Set("KAVEDIT_LOCAL_IDLE_MINUTES", c.setting);
    // There is no banner to pass with /C, so the idle time begins at the first wait, and X is the
    // key that leaves the menu.
    session.script().Idle(c.idle_seconds * 1000).Local("X");
    EXPECT_EQ(RunKavEdit(session, {"/C"}), 0) << name;
    EXPECT_EQ(!session.script().done(), c.ended) << name;
    const std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    // The empty check comes first because back() on an empty vector is undefined.
    const bool logged = !log.empty() && log.back().find("Ended: inactivity") != std::string::npos;
    EXPECT_EQ(logged, c.ended) << name;
  }
}

TEST_F(DoorSessionTest, HangUpOnAModemThatKeepsTheCarrierGivesUpAfterThreeAttempts) {
  board_.WriteDoorFile(DoorFile("COM1", "19200"));
  Session session(board_);
  size_t writes_before = 0;
  session.script()
      .Caller("\r")
      .Then([&] {
        // The mark is set after the menu has been drawn, so the list compared below starts with
        // what Alt-H itself causes.
        writes_before = session.link().writes().size();
        board_.Write(kUnlockedMarker, "");
      })
      .AltH();
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  // DTR is dropped and raised again once, not once for each attempt.
  EXPECT_EQ(session.link().dtr_changes(), (std::vector<bool>{false, true}));
  const std::vector<std::string>& writes = session.link().writes();
  // Each attempt writes the escape "+++" and then the command ATH0 as separate writes, so three
  // attempts make six.
  EXPECT_EQ(
      std::vector<std::string>(writes.begin() + static_cast<long>(writes_before), writes.end()),
      (std::vector<std::string>{"+++", "ATH0\r\n", "+++", "ATH0\r\n", "+++", "ATH0\r\n"}))
      << "no message to the caller either";
  // One sleep of 600 ms and six of 3000 ms, as many as there are writes: 18.6 seconds in all
  // before the program gives up. The port runs at 19200, so no pacing is mixed in.
  EXPECT_EQ(session.clock().sleeps(), (std::vector<int>{600, 3000, 3000, 3000, 3000, 3000, 3000}));
  EXPECT_EQ(RowAt(session.local(), 1), "");
  EXPECT_FALSE(board_.Has(kUnlockedMarker));
  const std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  ASSERT_EQ(log.size(), 5u) << "one log line for the hang-up";
  // The first five characters are the time, such as "14:05", and are skipped.
  EXPECT_EQ(log[4].substr(5), " : Ended: hang-up");
}

TEST_F(DoorSessionTest, HangUpOnALineWithoutAModemClosesItAtOnce) {
  board_.WriteDoorFile(DoorFile("COM1", "19200"));
  Session session(board_);
  // The counterpart of the test before: with no modem on the line there is nothing to command, so
  // closing the link is itself the hang-up.
  session.link().set_modem(false);
  size_t sent_before = 0;
  size_t sleeps_before = 0;
  session.script()
      .Caller("\r")
      .Then([&] {
        sent_before = session.link().sent().size();
        sleeps_before = session.clock().sleeps().size();
        // Shows that the line is still open at the menu, so the closing seen after the run comes
        // from Alt-H.
        EXPECT_FALSE(session.link().closed());
      })
      .AltH();
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_TRUE(session.link().closed());
  EXPECT_EQ(session.link().sent().size(), sent_before) << "no modem command to the caller";
  EXPECT_TRUE(session.link().dtr_changes().empty());
  EXPECT_EQ(session.clock().sleeps().size(), sleeps_before) << "no wait";
  EXPECT_EQ(RowAt(session.local(), 1), "");
  const std::vector<std::string> log = board_.Lines("system/KAVED.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().substr(5), " : Ended: hang-up");
}

// Alt-H hangs up in every wait that takes the caller's keys: the banner's
// "Press Enter" and the sysop's own chat too.
TEST_F(DoorSessionTest, AltHHangsUpAtThePauseAndInTheChat) {
  for (const bool chat : {false, true}) {
    const char* where = chat ? "in the chat" : "at the banner's pause";
    TestBoard board;
    board.WriteMinimalBoard();
    board.WriteDoorFile(DoorFile("COM1", "19200"));
    Session session(board);
    // Without a modem the hang-up closes the link at once, which gives both cases the same simple
    // sign to check.
    session.link().set_modem(false);
    if (chat) {
      session.script()
          .Caller("\r")
          .AltC()
          .Caller("hi")
          .Then([&] { EXPECT_TRUE(ScreenHas(session.caller(), "Sysop Has Broken Into Chat!")); })
          .AltH()
          .Caller("more");
    } else {
      // The Enter after Alt-H must stay untaken. If the banner's pause ignored Alt-H, the Enter
      // would be used up and done() would be true.
      session.script().AltH().Caller("\r");
    }
    EXPECT_EQ(RunKavEdit(session, {}), 0) << where;
    EXPECT_TRUE(session.link().closed()) << where;
    // In both cases one caller's key is queued behind Alt-H, so an unfinished script proves that
    // the run stopped there.
    EXPECT_FALSE(session.script().done()) << where << ": nothing after it is taken";
    const std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_FALSE(log.empty()) << where;
    EXPECT_EQ(log.back().substr(5), " : Ended: hang-up") << where;
  }
}

TEST_F(DoorSessionTest, CallerWithoutAnsiIsAskedAndEitherSideAnswers) {
  struct Case {
    // Both "0" and "2" lead to the question; only the answer decides whether the run goes on.
    const char* graphics;
    bool caller_answers;
    const char* answer;
    bool continues;
  } cases[] = {
      {"0", true, "n", false},
      {"2", false, "N", false},
      {"0", false, "y", true},
      {"2", true, "Y", true},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    board.WriteDoorFile(DoorFile("COM1", "2400", c.graphics));
    Session session(board);
    const Screen& caller = session.caller();
    testing::Script& script = session.script();
    script.Then([&] {
      EXPECT_TRUE(ScreenHas(caller, "Sorry, you need ANSI emulation to use this program ..."));
      EXPECT_TRUE(ScreenHas(caller, "Turn ANSI on? (Y/N)"));
      // Until the caller agrees to ANSI no escape byte may reach him, since his terminal would
      // show it as rubbish.
      EXPECT_EQ(session.link().sent().find('\x1B'), std::string::npos) << "plain text only";
    });
    // x is not an answer, and no key is shown.
    if (c.caller_answers) {
      // The x must leave the question standing. The answer counts in either case of letter and
      // from either side.
      script.Caller("x").Caller(c.answer);
    } else {
      script.Local("x").Local(c.answer);
    }
    if (c.continues) {
      script.Then([&] {
        EXPECT_TRUE(ScreenHas(caller, "The KAVORITE User and Menu Editor"));
        EXPECT_EQ(Foreground(caller.At(1, 1).attr), kYellow) << "the banner comes in colour";
      });
      script.Caller("\r")
          .Then([&] { EXPECT_TRUE(ScreenHas(caller, "[Q]uit to BBS")); })
          .Caller("q");
    } else {
      // A refusal still shows a closing text with a pause, so one more Enter is needed before the
      // run ends.
      script.Then([&] { EXPECT_TRUE(ScreenHas(caller, "Press Enter To Continue ...")); })
          .Caller("\r");
    }
    EXPECT_EQ(RunKavEdit(session, {}), 0) << c.graphics << c.answer;
    EXPECT_EQ(TextAt(caller, 24, 8, 1), " ") << "the prompt does not echo";
    std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_GE(log.size(), 3u) << "the log is made for the line about ANSI";
    EXPECT_EQ(log[0], ProgramVersionLine());
    EXPECT_EQ(log[2], "14:05 : ANSI emulation required");
    if (c.continues) {
      // One line more than a normal start: the line about ANSI stands at index 2 and moves the
      // start line from index 3 to 4.
      ASSERT_EQ(log.size(), 5u);
      EXPECT_EQ(log[4], "\xC4\xC4 JOHN SMITH \xC4\xC4 Online 02-01-1994 At 14:05");
    } else {
      ASSERT_EQ(log.size(), 4u) << "the run ends before its start line";
      EXPECT_EQ(log[3], "14:05 : Ended: ANSI refused");
      // Checked again after the run, because the text that follows a refusal must be plain too.
      EXPECT_EQ(session.link().sent().find('\x1B'), std::string::npos);
      // Two paced lines before the answer and one after it, at 2400.
      EXPECT_EQ(session.clock().sleeps(), (std::vector<int>{75, 75, 75}));
    }
  }
}

TEST_F(DoorSessionTest, BadDoorFilesReadAsNoPortAndNoName) {
  // In every case the port cannot be read and both names are missing or blank. The program must
  // carry on as a local session and not stop with an error.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"three lines", "Board\r\nSysop\r\nSam\r\n"},
      {"empty", ""},
      {"binary", Bytes("\x00\x01\xFF\r\n\x1B[2J\r\n\x80\r\nCO\x00\x00\x00\r\n\xFF\xFE\r\n")},
      {"non-numeric port", "B\r\nS\r\nS\r\nCOMX\r\nfast\r\n0\r\n\r\n\r\nX\r\n1\r\n"},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    board.Write("drive_c/RA/DORINFO1.DEF", c.bytes);
    Session session(board);
    session.script().Local("\r").Then([&] {
      // The three blanks are the one after "Name:", the one between the two empty names and the
      // one before the dash. The start line in the log has the same gap.
      EXPECT_EQ(RowAt(session.local(), 25), "Name:   - Com Port: 0") << c.what;
      EXPECT_EQ(Foreground(session.local().At(6, 34).attr), kLightCyan) << c.what << ": ANSI kept";
    });
    session.script().Local("Q");
    EXPECT_EQ(RunKavEdit(session, {}), 0) << c.what;
    // Port 0 means that no serial port is opened, so nothing is sent and the sysop's keys drive
    // the whole run.
    EXPECT_TRUE(session.serial().opened().empty()) << c.what;
    EXPECT_TRUE(session.link().sent().empty()) << c.what;
    EXPECT_TRUE(session.clock().sleeps().empty()) << c.what << ": no pacing without a port";
    std::vector<std::string> log = board.Lines("system/KAVED.LOG");
    ASSERT_EQ(log.size(), 4u) << c.what;
    EXPECT_EQ(log[3], "\xC4\xC4   \xC4\xC4 Online 02-01-1994 At 14:05") << c.what;
  }
}

TEST_F(DoorSessionTest, ShortConfigOrExitInfoStopsWithTheReportAndChangesNoBoardFile) {
  // One byte too few must fail just as an empty or very short file does. The two files are read at
  // different times: CONFIG.RA before the log's start line is written, EXITINFO.BBS after it.
  struct Case {
    const char* file;
    size_t size;
    const char* report;
    bool start_line_logged;
  } cases[] = {
      {"drive_c/RA/CONFIG.RA", kConfigRaSize - 1, "Runtime error 100 at read C:\\RA\\CONFIG.RA",
       false},
      {"drive_c/RA/CONFIG.RA", 0, "Runtime error 100 at read C:\\RA\\CONFIG.RA", false},
      {"drive_c/RA/EXITINFO.BBS", kExitInfoSize - 1,
       "Runtime error 100 at read C:\\RA\\exitinfo.bbs", true},
      {"drive_c/RA/EXITINFO.BBS", 10, "Runtime error 100 at read C:\\RA\\exitinfo.bbs", true},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.WriteMinimalBoard();
    board.Write(c.file, std::string(c.size, '\x11'));
    const std::map<std::string, std::string> before = Snapshot(board);
    Session session(board);
    // The exit status is the number in the run-time error report.
    EXPECT_EQ(RunKavEdit(session, {}), 100) << c.file;
    EXPECT_TRUE(ScreenHas(session.local(), c.report)) << c.file;
    std::map<std::string, std::string> after = Snapshot(board);
    if (c.start_line_logged) {
      // Start-up writes its start line before it reads the exchange record.
      ASSERT_EQ(after.count("system/KAVED.LOG"), 1u);
      std::vector<std::string> log = board.Lines("system/KAVED.LOG");
      ASSERT_EQ(log.size(), 5u);
      EXPECT_EQ(log[3].substr(0, 16), "\xC4\xC4 JOHN SMITH \xC4\xC4");
      // The 28 characters are exactly the length of the expected text, so whatever follows the
      // number on that line is not compared.
      EXPECT_EQ(log[4].substr(5, 28), " : Ended: run-time error 100");
    }
    // The log is the one file the run may add. Erasing it does nothing when it was not made, so
    // the comparison holds for all cases.
    after.erase("system/KAVED.LOG");
    EXPECT_EQ(after, before) << c.file;
  }
}

TEST_F(DoorSessionTest, ExchangeRecordIsHeldExactlyAsReadInDoorModeOnly) {
  std::string image;
  // The bytes run through 0 to 250 in a mixed order and repeat only after 251 places: 0, 13, 26
  // and so on, with index 20 giving 260 % 251 = 9. A record that is cut, shifted or stopped at a
  // zero byte would therefore not match.
  for (size_t i = 0; i < kExitInfoSize; ++i) image += static_cast<char>(i * 13 % 251);
  board_.Write("drive_c/RA/EXITINFO.BBS", image);
  for (const bool local : {false, true}) {
    Session session(board_);
    session.script().Local("\r").Local("Q");
    // The program object is made here, not through RunKavEdit, because its context has to be
    // looked at after the run.
    KavEdit program(session.platform());
    EXPECT_EQ(program.Run(local ? std::vector<std::string>{"/L"} : std::vector<std::string>{}), 0);
    // With /L the record is not taken in at all, even though the file is there.
    EXPECT_EQ(program.context().exchange_record, local ? std::string() : image);
  }
  // Neither run may write the file back in another form.
  EXPECT_EQ(board_.Read("drive_c/RA/EXITINFO.BBS"), image);
}

// KAVED.LOG takes text the caller types: a link planted at its name is not
// followed, and a file without a write bit is not written, even by root.
TEST_F(DoorSessionTest, ALogThatIsALinkOrReadOnlyStopsTheRunWithNothingWrittenThroughIt) {
  struct Case {
    const char* what;
    // Sets up the log's place. An ASSERT inside returns from the lambda only, so the test body
    // would go on after a failure there.
    std::function<void(TestBoard&)> put;
    const char* report;  // the log is made new when nothing is there
  };
  const Case cases[] = {
      {"a link to a file",
       [](TestBoard& b) {
         // The target is a bare name, so it resolves in the link's own folder, system, where
         // ELSEWHERE.TXT stands.
         ASSERT_EQ(symlink("ELSEWHERE.TXT", b.Path("system/KAVED.LOG").c_str()), 0);
       },
       "Runtime error 5 at open KAVED.LOG"},
      {"a link to nothing",
       [](TestBoard& b) {
         // With the target removed, the name looks unused to a check that follows links. The
         // report therefore names create and not open.
         b.Remove("system/ELSEWHERE.TXT");
         ASSERT_EQ(symlink("ELSEWHERE.TXT", b.Path("system/KAVED.LOG").c_str()), 0);
       },
       "Runtime error 5 at create KAVED.LOG"},
      {"a read-only log",
       [](TestBoard& b) {
         b.Write("system/KAVED.LOG", "the old log\r\n");
         ASSERT_EQ(chmod(b.Path("system/KAVED.LOG").c_str(), 0444), 0);
       },
       "Runtime error 5 at open KAVED.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    board.WriteMinimalBoard();
    board.Write("system/ELSEWHERE.TXT", "the sysop's notes\r\n");
    c.put(board);
    const std::map<std::string, std::string> before = Snapshot(board);
    Session session(board);
    // Status 5 matches the number in each report, and the run stops before any key is needed, so
    // no script is set.
    EXPECT_EQ(RunKavEdit(session, {}), 5);
    EXPECT_TRUE(ScreenHas(session.local(), c.report));
    // A write through the link would change the bytes stored for ELSEWHERE.TXT, and a target newly
    // made would add a key.
    EXPECT_EQ(Snapshot(board), before);
    // The file must be there exactly when it was there before, which in the case of the link to
    // nothing means not at all.
    EXPECT_EQ(std::filesystem::exists(board.Path("system/ELSEWHERE.TXT")),
              before.count("system/ELSEWHERE.TXT") == 1)
        << "no link's target made";
  }
}

}  // namespace
}  // namespace kav
