// The configuration menu on the one-screen rig: the gate, the screen as
// both people see it, every item edited and saved, X, the password change,
// a missing file and a failing save.
#include "settings/configuration_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "records/config.h"
#include "records/password.h"
#include "settings/settings_rig_test.h"
#include "testing/screen_rig.h"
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

// Relative to the root of the test board, like the log's path further down.
const std::string kConfig = "system/KAV-EDIT.CFG";
// Row 1 of the menu. Finding it there is how the tests below tell that the gate has opened.
const std::string kTitle = "The Kavorite User/Menu/Limits Editor For RA 2.XX Configuration Menu";
// As wide as the item itself, so the row that shows it ends without a fill cell.
constexpr char kLongSysop[] = "Maximilian Theodore Worthington III";  // 35 characters

// The cells of an item that its value does not use: its width less the value's length. A BBS name
// of 20 characters in a width of 50 is followed by Fill(30).
std::string Fill(int count) { return std::string(static_cast<size_t>(count), '\xB0'); }
// A configuration with something in every line.
std::vector<std::string> RichConfig() {
  return {kLongSysop,
          "Lighthouse Point BBS",
          NoPasswordLine(),
          "C:\\RA\\",
          "C:\\RA",  // loads as C:\RA\ .
          "C:\\RA\\",
          "100",
          "50",
          "5",
          "3",
          "1",
          "128",
          "0",  // validated flags A-D
          "1",
          "0",
          "0",
          "255",  // alternate
          "85",
          "0",
          "0",
          "0",  // lockout
          "Sandra Kowalski",
          "Tom Baxter",
          "",
          "",
          "",
          "",
          "KEEP-ME-10",
          "RA.LOG"};
}

// How the menu is reached and who types.
enum class Way { kSlashC, kLocal, kDoor };

// Ties the way the menu is opened to the side that types. The rig must be constructed with this
// object's door(), or the keys and the main menu would belong to a different kind of run than the
// rig.
struct MenuRun {
  Way way;
  bool door() const { return way == Way::kDoor; }
  // Types `keys` from the side that runs the menu (the caller in a door).
  void Type(Session& session, const std::string& keys) const {
    if (way == Way::kDoor) {
      session.script().Caller(keys);
    } else {
      session.script().Local(keys);
    }
  }
  // The menu as its way opens it: the start-up of /C (the console alone, no
  // caller, keys echoed), or the main menu's C in a local run or a door (a
  // rig made with door()).
  int Run(ScreenRig& rig) const {
    if (way != Way::kSlashC) {
      return testing::RunFromTheMainMenu(rig, door(), [&] { ConfigurationMenu(rig.context); });
    }
    // The argument matters beyond the start-up: on Escape the menu looks at the first parameter
    // and writes no "changed" line to the log when it is /C.
    rig.arguments = {"/C"};
    rig.run.local_mode = false;
    rig.terminal.SetTerminal(0, true, false);
    return rig.Run([&] { ConfigurationMenu(rig.context); });
  }
};

// Starts each test with a minimal board and the rich configuration. Tests that loop over cases
// write the configuration again on every turn, since the case before may have saved over it.
class ConfigurationMenuTest : public ::testing::Test {
 protected:
  ConfigurationMenuTest() {
    board_.WriteMinimalBoard();
    WriteConfig(RichConfig());
  }
  void WriteConfig(const std::vector<std::string>& lines) {
    board_.Write(kConfig, JoinDosLines(lines));
  }

  // Outlives the rigs built on it, so what one run saves is what a second rig on the same board
  // reads.
  TestBoard board_;
};

uint8_t ForegroundAt(const Screen& screen, int row, int column) {
  return Foreground(screen.At(row, column).attr);
}

// Element n of the list is screen row n + 1. The flag numbers of the file appear as text with bit
// 0 on the left: 3 is XX------, 128 is -------X and 85 is X-X-X-X-. The Main RA path shows its
// added backslash: 6 characters and 44 fill cells make 50.
TEST_F(ConfigurationMenuTest, BothScreensShowEveryItemAndValueWithItsFill) {
  const std::vector<std::string> expected = {
      kTitle,
      std::string(67, '\xC4'),
      "Press Escape To Save And Exit Or 'X' To Exit",
      "[A] Sysop Name: " + std::string(kLongSysop),
      "[B] BBS Name  : Lighthouse Point BBS" + Fill(30),
      "[C] Change PWD: <Not Visible>",
      "[D] USERS.BBS Path: C:\\RA\\" + Fill(44),
      "[E] Main RA Path  : C:\\RA\\" + Fill(44),
      "[F] Config.RA Path: C:\\RA\\" + Fill(44),
      std::string(38, ' ') + "[R] RA Log File Name: RA.LOG" + Fill(6),
      "               Validated Access       Alternate Access        Lockout Access",
      std::string(15, ' ') + std::string(16, '\xC4') + std::string(7, ' ') +
          std::string(16, '\xC4') + std::string(8, ' ') + std::string(14, '\xC4'),
      "[G] Security:  100" + Fill(2) + std::string(18, ' ') + "50" + Fill(3) +
          std::string(19, ' ') + "5" + Fill(4),
      "[H] Flags A :  XX------" + std::string(15, ' ') + "X-------" + std::string(16, ' ') +
          "X-X-X-X-",
      "[I] Flags B :  X-------" + std::string(15, ' ') + "--------" + std::string(16, ' ') +
          "--------",
      "[J] Flags C :  -------X" + std::string(15, ' ') + "--------" + std::string(16, ' ') +
          "--------",
      "[K] Flags D :  --------" + std::string(15, ' ') + "XXXXXXXX" + std::string(16, ' ') +
          "--------",
      "[L] Locked User #1 -> Sandra Kowalski" + Fill(20),
      "[M] Locked User #2 -> Tom Baxter" + Fill(25),
      "[N] Locked User #3 -> " + Fill(35),
      "[O] Locked User #4 -> " + Fill(35),
      "[P] Locked User #5 -> " + Fill(35),
      "[Q] Locked User #6 -> " + Fill(35),
      "Select:",
  };
  const MenuRun run{Way::kDoor};
  ScreenRig rig(board_, run.door());
  Session& session = rig.session;
  // The checks have to run as part of the script, before the X is typed, because the menu's screen
  // is gone once Run has returned.
  session.script().Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(RowAt(*screen, row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
      }
      // The colours: red title, blue brackets around a white key, cyan
      // names, white values, magenta fill, the password's red note.
      EXPECT_EQ(ForegroundAt(*screen, 1, 1), kLightRed);
      EXPECT_EQ(ForegroundAt(*screen, 2, 1), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 4, 1), kLightBlue);
      EXPECT_EQ(ForegroundAt(*screen, 4, 2), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 4, 3), kLightBlue);
      EXPECT_EQ(ForegroundAt(*screen, 4, 5), kLightCyan);
      EXPECT_EQ(ForegroundAt(*screen, 4, 17), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 5, 36), kWhite);
      // The name starts in column 17 and has 20 characters, so 36 is its last letter and 37 the
      // first fill cell. The fill is sent as plain 35, yet it shows as light magenta because the
      // bold from the value's 37;1 is still on.
      EXPECT_EQ(ForegroundAt(*screen, 5, 37), kLightMagenta);
      EXPECT_EQ(ForegroundAt(*screen, 6, 17), kLightRed);
      EXPECT_EQ(ForegroundAt(*screen, 10, 39), kLightBlue);
      EXPECT_EQ(ForegroundAt(*screen, 11, 16), kLightRed);
      EXPECT_EQ(ForegroundAt(*screen, 13, 63), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 13, 64), kLightMagenta);
      // Column 70 is the last of the eight flags that start at 63. A flag string has no fill, so
      // even its last cell is white.
      EXPECT_EQ(ForegroundAt(*screen, 14, 70), kWhite);
      EXPECT_EQ(ForegroundAt(*screen, 24, 1), kWhite);
      // The main menu's keys are not echoed; the cursor waits behind "Select:".
      EXPECT_EQ(screen->cursor_row(), 24);
      EXPECT_EQ(screen->cursor_column(), 8);
    }
  });
  run.Type(session, "X");
  EXPECT_EQ(run.Run(rig), kReturned);
  // The caller is sent each fill cell with its colour, and flag strings bare.
  std::string fill_of_b;
  // The colour code is repeated before each fill cell, not sent once for the run of cells.
  for (int i = 0; i < 30; ++i) fill_of_b += "\x1B[35m\xB0";
  const std::string& sent = session.link().sent();
  // D follows B directly: the password has no value to draw, so C is absent from this stretch.
  EXPECT_NE(sent.find("\x1B[37;1m\x1B[5;17HLighthouse Point BBS" + fill_of_b +
                      "\x1B[37;1m\x1B[7;21HC:\\RA\\"),
            std::string::npos);
  EXPECT_NE(sent.find("\x1B[37;1m\x1B[14;16HXX------\x1B[37;1m\x1B[14;39HX-------"),
            std::string::npos);
  EXPECT_NE(sent.find("\x1B[34m[\x1B[37;1mC\x1B[34m]\x1B[36;1m Change PWD: "
                      "\x1B[31;1m<Not Visible>\r\n"),
            std::string::npos);
}

// Case does not matter to the gate, as "Secret" opens what was stored as "SECRET". The wrong
// entries are near misses, one character too many and one too few, so matching a prefix would be
// noticed.
TEST_F(ConfigurationMenuTest, TheGateOpensOnlyForThePassword) {
  struct Case {
    std::string name;
    std::string stored;  // line 3
    std::string typed;   // empty: no prompt expected
    bool by_caller;
    bool opens;
  };
  const Case cases[] = {
      {"no password", NoPasswordLine(), "", true, true},
      {"hashed, typed in lower case", StorePassword("SECRET WORD"), "secret word", false, true},
      {"hashed, typed by the caller", StorePassword("SECRET"), "Secret", true, true},
      {"older scrambled", ScramblePassword("OLDPASS"), "oldpass", true, true},
      {"wrong", StorePassword("SECRET"), "secreT!", true, false},
      {"wrong for an older one", ScramblePassword("OLDPASS"), "oldpas", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = RichConfig();
    lines[2] = c.stored;
    WriteConfig(lines);
    // Compared again at the end of the case: a scrambled password that opens the gate must not be
    // rewritten in the file merely by being used.
    const std::string before = board_.Read(kConfig);
    // Gives each case a log of its own; a failure logged by an earlier case would otherwise count
    // for this one.
    board_.Remove("system/KAVED.LOG");
    const MenuRun run{Way::kDoor};
    ScreenRig rig(board_, run.door());
    Session& session = rig.session;
    bool message_during_pause = false;
    // The refusal can be seen only while the gate pauses, as the main menu then takes over the
    // screen. The hook therefore looks at both screens during the 2000 ms sleep.
    session.clock().on_sleep = [&](int milliseconds) {
      if (milliseconds == 2000 && ScreenHas(session.local(), "Incorrect Password Entered ...") &&
          ScreenHas(session.caller(), "Incorrect Password Entered ...")) {
        message_during_pause = true;
      }
    };
    // Differs from MenuRun::Type: in a door the caller runs the menu, but the person at the
    // console may answer the gate too.
    auto type = [&](const std::string& keys) {
      if (c.by_caller) {
        session.script().Caller(keys);
      } else {
        session.script().Local(keys);
      }
    };
    if (!c.typed.empty()) {
      session.script().Then([&] {
        for (const Screen* screen : {&session.local(), &session.caller()}) {
          EXPECT_EQ(RowAt(*screen, 12), "Password ->");
          EXPECT_EQ(ForegroundAt(*screen, 12, 1), kWhite);
        }
      });
      // Enter is typed separately so that the masked entry can be inspected before the gate acts
      // on it. One asterisk stands for each character, the blank in "secret word" included.
      type(c.typed);
      session.script().Then([&] {
        const std::string masked = "Password ->" + std::string(c.typed.size(), '*');
        EXPECT_EQ(RowAt(session.local(), 12), masked);
        EXPECT_EQ(RowAt(session.caller(), 12), masked);
      });
      type("\r");
    }
    // A refused case scripts no X, since there is no menu to leave.
    if (c.opens) {
      session.script().Then([&] {
        EXPECT_EQ(RowAt(session.local(), 1), kTitle);
        EXPECT_EQ(RowAt(session.caller(), 1), kTitle);
      });
      run.Type(session, "X");
    }
    // A refused password returns at once: the main menu is back
    // (core/settings_walk_test.cc).
    EXPECT_EQ(run.Run(rig), kReturned);
    EXPECT_EQ(board_.Read(kConfig), before) << "nothing is saved";
    const std::string log = board_.Log();
    EXPECT_EQ(message_during_pause, !c.opens);
    EXPECT_EQ(log.find(" : Configuration password failed") != std::string::npos, !c.opens);
    // The fragments leave out the first letter, so they match both "Secret" and "secret"; the
    // capital ones would catch a copy that had been upper-cased for the comparison.
    for (const std::string& secret :
         {std::string("ecret"), std::string("ECRET"), std::string("ldpas"), std::string("LDPAS")}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << "never in the log";
    }
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_FALSE(ScreenHas(*screen, "ecret"));
      EXPECT_FALSE(ScreenHas(*screen, "ldpas"));
    }
  }
}

// Every item edited, in door, local and configuration-only runs; Escape
// saves, and only a run with parameters other than /C logs it.
TEST_F(ConfigurationMenuTest, EveryItemIsEditedAndSavedAsTyped) {
  // Typed one element at a time, each ending at a key or an Enter. 70000 is stored as 70000 -
  // 65536 = 4464. The third Flags A string loses two characters, so Enter does not end it; "xx"
  // then completes X-X-X-xx, which is 1 + 4 + 16 + 64 + 128 = 213. In Flags C the z is refused and
  // the "-" replaces the X, turning 128 into 0.
  const std::vector<std::string> steps = {
      "A", Backspaces(3) + "Jr\r", "B", Backspaces(3) + "Board\r", "D", "\b\\USERS\r", "E",
      Backspaces(6) + "D:\\BOARD\r", "F", "\r", "R", Backspaces(6) + "ralog.txt\r",
      // The three levels: 250, unchanged, and 70000 kept as its low 16 bits.
      "G", Backspaces(3) + "250\r", "\r", "\b70000\r",
      // Flags A: unchanged; 1, 3, 5 and 7; six characters edited again.
      "H", "\r", Backspaces(8) + "x-x-x-x-\r", Backspaces(2) + "\r", "xx\r", "I", "\r", "\r", "\r",
      "J", "\bz-\r", "\r", "\r", "K", "\r", Backspaces(8) + "--------\r", "\r", "L",
      Backspaces(15) + "Sandy Kowalski\r", "M", Backspaces(10) + "\r", "N", "Gary Pruitt\r", "Q",
      "Zed\r"};
  // Directories are saved as typed, without a backslash added: that happens on loading.
  // "KEEP-ME-10" has no item on the screen and must survive the save in its place.
  std::vector<std::string> saved = {"Maximilian Theodore Worthington Jr",
                                    "Lighthouse Point Board",
                                    NoPasswordLine(),
                                    "C:\\RA\\USERS",
                                    "D:\\BOARD",
                                    "C:\\RA\\",
                                    "250",
                                    "50",
                                    "4464",
                                    "3",
                                    "1",
                                    "0",
                                    "0",
                                    "85",
                                    "0",
                                    "0",
                                    "0",
                                    "213",
                                    "0",
                                    "0",
                                    "0",
                                    "Sandy Kowalski",
                                    "",
                                    "Gary Pruitt",
                                    "",
                                    "",
                                    "Zed",
                                    "KEEP-ME-10",
                                    "ralog.txt"};
  // The expected logging follows the parameters of the run: the line is written when there is a
  // first parameter and it is not /C.
  struct Case {
    Way way;
    bool logged;
  };
  for (const Case& c :
       {Case{Way::kDoor, false}, Case{Way::kLocal, true}, Case{Way::kSlashC, false}}) {
    SCOPED_TRACE(static_cast<int>(c.way));
    WriteConfig(RichConfig());
    board_.Remove("system/KAVED.LOG");
    const MenuRun run{c.way};
    ScreenRig rig(board_, run.door());
    Session& session = rig.session;
    for (size_t i = 0; i < steps.size(); ++i) {
      run.Type(session, steps[i]);
      // By now the third level has been entered, so the three have been drawn again. Column 67,
      // the fifth cell, is the one that 4464 leaves to the fill.
      if (steps[i] == "\b70000\r") {
        session.script().Then([&] {
          // Each level drawn again with its fill once typed; the cursor parked.
          EXPECT_EQ(TextAt(session.local(), 13, 16, 5), "250" + Fill(2));
          EXPECT_EQ(TextAt(session.local(), 13, 39, 5), "50" + Fill(3));
          EXPECT_EQ(TextAt(session.local(), 13, 63, 5), "4464" + Fill(1));
          EXPECT_EQ(ForegroundAt(session.local(), 13, 67), kLightMagenta);
          if (c.way == Way::kDoor) {
            EXPECT_EQ(TextAt(session.caller(), 13, 63, 5), "4464" + Fill(1));
          }
        });
      }
    }
    // Looks before Escape is typed, while the menu is still up. The lower-case "xx" shows that an
    // edited item is not drawn again from its stored value, which would have given capitals. The
    // ten fill cells in row 19 are the erased "Tom Baxter".
    session.script().Then([&] {
      // What the editors left: the typed values, erased cells filled.
      const Screen& screen = c.way == Way::kDoor ? session.caller() : session.local();
      EXPECT_EQ(RowAt(screen, 4), "[A] Sysop Name: Maximilian Theodore Worthington Jr" + Fill(1));
      EXPECT_EQ(TextAt(screen, 14, 63, 8), "X-X-X-xx");
      EXPECT_EQ(TextAt(screen, 19, 23, 10), Fill(10));
      EXPECT_EQ(TextAt(screen, 10, 61, 12), "ralog.txt" + Fill(3));
    });
    run.Type(session, "\x1B");
    EXPECT_EQ(run.Run(rig), kReturned);
    EXPECT_EQ(board_.Read(kConfig), JoinDosLines(saved));
    // The log was removed at the start of the case, so a run that logs nothing may leave no file;
    // its presence is tested before it is read.
    const bool logged = board_.Has("system/KAVED.LOG") &&
                        board_.Log().find(" : Configuration file changed ...") != std::string::npos;
    EXPECT_EQ(logged, c.logged);
  }
}

// Each value is one line of the file: a line feed or a Ctrl-Z typed into a
// text item, at the console or by the caller, is refused with a beep (the
// caller's line feed is the Enter of some terminals and ends the entry),
// and every line of the file saved stays where it belongs.
TEST_F(ConfigurationMenuTest, LineFeedsAndCtrlZAreRefusedInEveryTextItem) {
  // The items and the line indexes below are in the same order: R is index 28, the last line of
  // the file, and L to Q are 21 to 26.
  const std::string items = "ABDEFRLMNOPQ";
  const std::vector<size_t> lines = {0, 1, 3, 4, 5, 28, 21, 22, 23, 24, 25, 26};
  struct Case {
    Way way;
    bool caller_types;
  } cases[] = {
      {Way::kDoor, true}, {Way::kDoor, false}, {Way::kLocal, false}, {Way::kSlashC, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.way)) + (c.caller_types ? " caller" : ""));
    WriteConfig(RichConfig());
    const MenuRun run{c.way};
    ScreenRig rig(board_, run.door());
    Session& session = rig.session;
    auto type = [&](const std::string& keys) {
      if (c.caller_types) {
        session.script().Caller(keys);
      } else {
        session.script().Local(keys);
      }
    };
    for (char item : items) {
      type(std::string(1, item));
      // Sixty backspaces empty even the widest item, and the surplus ones do not beep, or the
      // count below would be off. Ctrl-Z is refused between a and b. The line feed then ends a
      // caller's entry as "ab", while at the console it is refused and the entry goes on.
      type(Backspaces(60) + "a\x1A" + "b\n");
      if (!c.caller_types) type("c\r");
    }
    // Escape comes from whoever runs the menu, which in a door is the caller even when the console
    // has typed the items.
    run.Type(session, "\x1B");
    EXPECT_EQ(run.Run(rig), kReturned);
    std::vector<std::string> saved = RichConfig();
    // The directory without its backslash is among the lines replaced, so it needs no separate
    // correction here.
    for (size_t line : lines) saved[line] = c.caller_types ? "ab" : "abc";
    EXPECT_EQ(board_.Read(kConfig), JoinDosLines(saved));
    // Twelve items with one refusal each from a caller make 12; the console's line feed adds a
    // second, making 24.
    const int refused = static_cast<int>(items.size()) * (c.caller_types ? 1 : 2);
    EXPECT_EQ(session.console().beeps(), refused);
    if (c.way == Way::kDoor) {
      EXPECT_EQ(std::count(session.link().sent().begin(), session.link().sent().end(), '\a'),
                refused)
          << "the caller hears each too";
    }
  }
}

// An entry is reduced to its low 16 bits: 65536 becomes 0 and 99999 becomes 99999 - 65536 = 34463.
// An empty entry counts as 0 and leading zeros are dropped. In "a7-" the letter and the dash are
// refused and the 7 joins the old value, so 100 becomes 1007.
TEST_F(ConfigurationMenuTest, SecurityEntriesAreWholeNumbersOfSixteenBits) {
  struct Case {
    std::string keys;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {Backspaces(3) + "65535\r", "65535", "65535"},
      {Backspaces(3) + "65536\r", "0", "0" + Fill(4)},
      {Backspaces(3) + "99999\r", "34463", "34463"},
      {Backspaces(3) + "\r", "0", "0" + Fill(4)},
      {Backspaces(3) + "0042\r", "42", "42" + Fill(3)},
      {"a7-\r", "1007", "1007" + Fill(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteConfig(RichConfig());
    ScreenRig rig(board_);
    Session& session = rig.session;
    // G asks for the three levels in turn. The two extra Enters pass the alternate and lockout
    // levels; without them the Escape below would reach an editor and not the menu.
    session.script().Local("G").Local(c.keys).Local("\r").Local("\r").Then(
        [&] { EXPECT_EQ(TextAt(session.local(), 13, 16, 5), c.shown); });
    session.script().Local("\x1B");
    EXPECT_EQ(MenuRun{Way::kSlashC}.Run(rig), kReturned);
    std::vector<std::string> expected = RichConfig();
    // Loading adds the backslash to this directory and Escape writes the whole copy back, so the
    // line changes although only G was used.
    expected[4] = "C:\\RA\\";
    expected[6] = c.stored;
    EXPECT_EQ(board_.Read(kConfig), JoinDosLines(expected));
  }
}

TEST_F(ConfigurationMenuTest, XDropsTheEditsAndTheNextEntryShowsTheFile) {
  const std::string before = board_.Read(kConfig);
  const MenuRun run{Way::kLocal};
  ScreenRig rig(board_, run.door());
  Session& session = rig.session;
  run.Type(session, "B");
  run.Type(session, Backspaces(20) + "Dropped\r");
  run.Type(session, "G");
  run.Type(session, "9\r");
  run.Type(session, "\r");
  run.Type(session, "\r");
  // Proves that the edit really took hold before it is dropped; otherwise an unchanged file would
  // say nothing about X.
  session.script().Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 5), "[B] BBS Name  : Dropped" + Fill(43)); });
  run.Type(session, "x");
  EXPECT_EQ(run.Run(rig), kReturned);
  // The next entry, as the main menu's C opens the menu again.
  ScreenRig again(board_, run.door());
  // A second rig on the same board: the values must come from the file again and not from the copy
  // the first menu edited.
  again.session.script().Then([&] {
    EXPECT_EQ(RowAt(again.session.local(), 5), "[B] BBS Name  : Lighthouse Point BBS" + Fill(30));
    EXPECT_EQ(TextAt(again.session.local(), 13, 16, 5), "100" + Fill(2));
  });
  run.Type(again.session, "X");
  EXPECT_EQ(run.Run(again), kReturned);
  EXPECT_EQ(board_.Read(kConfig), before);
  // Escape in a local run does write this line, so its absence confirms that X took the path
  // without a save.
  EXPECT_EQ(board_.Log().find("Configuration file changed"), std::string::npos);
}

TEST_F(ConfigurationMenuTest, PasswordIsChangedKeptOrRemovedAndNeverShown) {
  struct Case {
    std::string name;
    std::string old_line;
    std::string typed;
    std::vector<std::string> messages;  // row 24 during each 2-second pause
    std::string opens_with;             // what the gate takes afterwards
  };
  const std::string prompt = "Enter A New Password (Enter To Keep Old One) ->";
  // A new password is upper-cased before it is stored, so "new Pass" is opened by "NEW PASS". A
  // bare Enter keeps the old line and causes no pause. Three blanks are an entry but hold nothing
  // else, so they remove the password; the second message then follows the first on the same row,
  // each with its own pause.
  const Case cases[] = {
      {"new", NoPasswordLine(), "new Pass", {"Password Changed ..."}, "NEW PASS"},
      {"kept", StorePassword("OLD"), "", {}, "old"},
      {"blanks remove it",
       StorePassword("OLD"),
       "   ",
       {"Password Changed ...", "Password Changed ...Password Deleted ..."},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = RichConfig();
    lines[2] = c.old_line;
    WriteConfig(lines);
    const MenuRun run{Way::kDoor};
    ScreenRig rig(board_, run.door());
    Session& session = rig.session;
    std::vector<std::string> during_pauses;
    // Records row 24 at each two-second pause. Comparing the whole list checks the texts, their
    // order and their number, and for the kept password that there was no pause at all.
    session.clock().on_sleep = [&](int milliseconds) {
      if (milliseconds == 2000) during_pauses.push_back(RowAt(session.caller(), 24));
    };
    // With a password already set, the gate asks first and would otherwise swallow the C meant for
    // the menu.
    if (!IsNoPasswordLine(c.old_line)) run.Type(session, "old\r");
    run.Type(session, "C");
    session.script().Then([&] {
      EXPECT_EQ(RowAt(session.caller(), 24), prompt);
      EXPECT_EQ(ForegroundAt(session.caller(), 24, 1), kLightRed);
    });
    run.Type(session, c.typed);
    session.script().Then([&] {
      EXPECT_EQ(RowAt(session.caller(), 24), prompt + std::string(c.typed.size(), '*'));
      EXPECT_EQ(RowAt(session.local(), 24), prompt + std::string(c.typed.size(), '*'));
    });
    run.Type(session, "\r");
    session.script().Then([&] {
      for (const Screen* screen : {&session.local(), &session.caller()}) {
        EXPECT_EQ(RowAt(*screen, 24), "Select:");
        EXPECT_EQ(screen->cursor_column(), 8);
      }
    });
    // The new password is so far only in the menu's copy; Escape is what puts it into the file
    // read below.
    run.Type(session, "\x1B");
    EXPECT_EQ(run.Run(rig), kReturned);
    EXPECT_EQ(during_pauses, c.messages);

    const std::string line = board_.Lines(kConfig).at(2);
    if (c.opens_with.empty()) {
      EXPECT_EQ(line, NoPasswordLine());
    } else {
      EXPECT_TRUE(IsHashedLine(line));
      EXPECT_TRUE(PasswordMatches(c.opens_with, line));
      // The stored line is upper-cased for the search so that part of the password would be found
      // in either case.
      EXPECT_EQ(UpperString(line).find("PASS"), std::string::npos);
    }
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      EXPECT_FALSE(ScreenHas(*screen, "new Pass"));
    }
  }
}

TEST_F(ConfigurationMenuTest, AMissingFileIsCreatedWithTheDefaultsAndOpensWithoutAPassword) {
  const MenuRun run{Way::kLocal};
  ScreenRig rig(board_, run.door());
  Session& session = rig.session;
  board_.Remove(kConfig);  // since the start-up read it
  // The directory line of the default file is empty, but loading adds the backslash even to an
  // empty directory, hence "\" and 49 fill cells. The empty level lines read as 0.
  session.script().Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1), kTitle);
    EXPECT_EQ(RowAt(session.local(), 4), "[A] Sysop Name: " + Fill(35));
    EXPECT_EQ(RowAt(session.local(), 7), "[D] USERS.BBS Path: \\" + Fill(49));
    EXPECT_EQ(TextAt(session.local(), 13, 16, 5), "0" + Fill(4));
  });
  run.Type(session, "X");
  EXPECT_EQ(run.Run(rig), kReturned);
  // X saves nothing, so the file must be just as it was created: 29 lines, empty but for the
  // password line, with no backslash in the directories.
  std::vector<std::string> defaults(29);
  defaults[2] = NoPasswordLine();
  EXPECT_EQ(board_.Read(kConfig), JoinDosLines(defaults));
}

TEST_F(ConfigurationMenuTest, AFiftyCharacterDirectoryIsShownWithItsBackslash) {
  // Three characters and 47 make 50, the full width of the item. The backslash added on loading is
  // the 51st, and the blank in the first check shows that nothing is drawn behind it.
  const std::string directory = "C:\\" + std::string(47, 'D');
  std::vector<std::string> lines = RichConfig();
  lines[3] = directory;
  WriteConfig(lines);
  ScreenRig rig(board_);
  Session& session = rig.session;
  session.script()
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 7, 21, 52), directory + "\\ "); })
      .Local("D")
      .Local("\bZ\r")
      .Then([&] {
        // The backspace removes the backslash and leaves 50 characters, which is the limit, so the
        // Z is refused. The cell the backslash had is filled, and the 50 characters are saved
        // without it.
        EXPECT_EQ(TextAt(session.local(), 7, 21, 51), directory + Fill(1));
        EXPECT_GT(session.console().beeps(), 0) << "no room for the Z";
      })
      .Local("\x1B");
  EXPECT_EQ(MenuRun{Way::kSlashC}.Run(rig), kReturned);
  EXPECT_EQ(board_.Lines(kConfig).at(3), directory);
}

TEST_F(ConfigurationMenuTest, AFailedSaveStopsWithTheReportAndKeepsTheOldFile) {
  struct Case {
    FileOp op;
    int error;
    std::string report;
  };
  // The number in each report is the errno value itself, ENOSPC being 28 for instance, and Run is
  // expected to return the same number. The cases follow the save through its stages: create,
  // write, close and rename.
  const Case cases[] = {
      {FileOp::kCreate, EACCES, "Runtime error 13 at create KAV-EDIT.CFG"},
      {FileOp::kWrite, ENOSPC, "Runtime error 28 at write KAV-EDIT.CFG"},
      {FileOp::kClose, EIO, "Runtime error 5 at close KAV-EDIT.CFG"},
      {FileOp::kRename, EXDEV, "Runtime error 18 at rename KAV-EDIT.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    WriteConfig(RichConfig());
    const std::string before = board_.Read(kConfig);
    ScreenRig rig(board_);
    Session& session = rig.session;
    // Armed once the file has been read: only the save fails.
    session.script().Local("A").Local("\bX\r").Then([&] {
      // Zero means no fault, so operations on other files go ahead; the activity log can still be
      // written while the save fails.
      session.files().set_fault_hook([&](FileOp op, const std::string& path) {
        return op == c.op && path.ends_with("KAV-EDIT.CFG") ? c.error : 0;
      });
    });
    session.script().Local("\x1B");
    // A failed save does not return to the caller as X does: it ends the run with the error as its
    // result.
    EXPECT_EQ(MenuRun{Way::kSlashC}.Run(rig), c.error);
    EXPECT_TRUE(ScreenHas(session.local(), c.report));
    EXPECT_EQ(board_.Read(kConfig), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(board_.Path("system"))) {
      files.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // No temporary file is left; the activity log says why the run ended.
    EXPECT_EQ(files, (std::vector<std::string>{"KAV-EDIT.CFG", "KAVED.LOG"}));
    // A log left here would satisfy the next case's listing even if that run had written none.
    board_.Remove("system/KAVED.LOG");
  }
}

}  // namespace
}  // namespace kav
