// The menu list on the one-screen rig: the listing and its pauses, the
// line operations as the sysop gives them, the simulation.
#include "menus/menu_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "menus/menu_rig_test.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/screen.h"
#include "testing/board_user.h"
#include "testing/menu_board.h"
#include "testing/other_process.h"

namespace kav {
namespace {

using testing::BoardLine;
using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TextAt;

// The count must not be negative: the cast to size_t would turn it into a huge length.
std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// The text of the list's command prompt without its colour codes, as a screen row holds it.
const std::string kCommandPrompt =
    "# To Edit - C-Copy - M-Move - S=Sim - E=Erase - I=Ins - P=Prompt - Q=Quit:";
// "Data" stands in a literal of its own because a hex escape takes in as many hex digits as
// follow: "\xB3Data" would read D and a as part of the escape. The same split appears below before
// "Ent", "ABC" and digits.
const std::string kHeading = "#   Display" + Blanks(28) +
                             "\xB3Key\xB3Type\xB3"
                             "Data";
// 79 columns, with the crosses in columns 40, 44 and 49 under the heading's bars.
const std::string kRule = std::string(39, '\xC4') + "\xC5" + std::string(3, '\xC4') + "\xC5" +
                          std::string(4, '\xC4') + "\xC5" + std::string(30, '\xC4');

// Builds menus in memory so that a test can write one to the board, run commands on it, and
// compare the bytes on disk with the encoding of the menu it expects.
class MenuListTest : public testing::MenuEditorTest {
 protected:
  // A menu of `count` lines, line k showing "Line k".
  static MenuFile Numbered(int count) {
    // A count of 0 gives a menu of the prompt record alone.
    MenuFile menu;
    menu.prompt = BoardLine(50, "Select:", "", 0);
    for (int k = 1; k <= count; ++k) {
      menu.lines.push_back(BoardLine(50 + k, "Line " + std::to_string(k), "", 0));
    }
    return menu;
  }
  // `menu` with its lines in an order of old line numbers (0: a new blank line).
  static MenuFile InOrder(const MenuFile& menu, const std::vector<int>& order) {
    MenuFile ordered = menu;
    ordered.lines.clear();
    for (int line : order) {
      ordered.lines.push_back(line == 0 ? NewBlankLine()
                                        : menu.lines[static_cast<size_t>(line - 1)]);
    }
    return ordered;
  }
};

TEST_F(MenuListTest, EachLineShowsItsNumberTextKeyTypeAndData) {
  MenuFile menu;
  // Longer than the 30 characters the heading keeps. After "Prompt: " the cut text ends in column
  // 38, which leaves one blank before "Language:" in column 40.
  menu.prompt = BoardLine(1, "^Main^ Menu: pick one of the lines below;", "", 0);
  // Each line tries one edge of the row layout: texts longer than their columns, Enter and Space
  // as keys, a control character as a key, and a key of eight characters that runs into its
  // neighbours.
  menu.lines = {
      BoardLine(2, "[M]essages ^and^ mail; a display text longer than 36", "M", 1,
                "MESSAGE with data longer than thirty characters"),
      BoardLine(3, "Enter goes on", "\r", 74, "NEXT"),
      BoardLine(4, "Space too", " ", 10),
      BoardLine(5, "News", "\x01", 5, "NEWS"),
      BoardLine(6, "Many keys", "ABCDEFGH", 200),
  };
  WriteMenu("MAIN.MNU", menu);
  for (bool door : {false, true}) {
    SCOPED_TRACE(door ? "door" : "local");
    ScreenRig rig(board_, /*door=*/true);
    Session& session = rig.session;
    // Shared by the runs so that the local screen and the caller's are held to the same rows and
    // colours.
    auto check = [&](const Screen& screen) {
      const std::vector<std::pair<int, std::string>> rows = {
          {1, "Prompt: ^Main^ Menu: pick one of the l Language: English"},
          {2, "Filename: C:\\RA\\MENUS\\MAIN.MNU"},
          {3, kHeading},
          {4, kRule},
          {5,
           "1   [M]essages ^and^ mail; a display te\xB3M  \xB3"
           "1   \xB3MESSAGE with data longer than"},
          {6, "2   Enter goes on" + Blanks(22) +
                  "\xB3"
                  "Ent\xB3"
                  "74  \xB3NEXT"},
          {7, "3   Space too" + Blanks(26) +
                  "\xB3Spc\xB3"
                  "10  \xB3"},
          {8, "4   News" + Blanks(31) +
                  "\xB3\x01  \xB3"
                  "5   \xB3NEWS"},
          // A long hot key runs under the bars and the type that follow it.
          {9, "5   Many keys" + Blanks(26) +
                  "\xB3"
                  "ABC\xB3"
                  "200H\xB3"},
          {10, kCommandPrompt},
      };
      for (const auto& [row, text] : rows) EXPECT_EQ(RowAt(screen, row), text) << row;
      // Colours are sampled where they change: labels against values in the first row, column
      // titles against bars in the third.
      EXPECT_EQ(Foreground(screen.At(1, 1).attr), kLightCyan);
      EXPECT_EQ(Foreground(screen.At(1, 9).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(1, 40).attr), kLightCyan);
      EXPECT_EQ(Foreground(screen.At(1, 50).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(3, 1).attr), kLightRed);
      EXPECT_EQ(Foreground(screen.At(3, 40).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(3, 41).attr), kLightRed);
      EXPECT_EQ(Foreground(screen.At(4, 1).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(5, 1).attr), kWhite);
      EXPECT_EQ(Foreground(screen.At(10, 1).attr), kWhite);
    };
    if (door) {
      // A Then step runs once the input before it has been taken, so the list is complete on both
      // screens when it is checked.
      session.script().Caller("\r").Caller("main\r").Then([&] {
        check(session.local());
        check(session.caller());
      });
      session.script().Caller("q\r").Caller("n");
      EXPECT_EQ(RunDoor(rig), kReturned);
    } else {
      OpenMenu(session.script(), "main");
      session.script().Then([&] { check(session.local()); });
      LeaveList(session.script());
      EXPECT_EQ(RunLocal(rig), kReturned);
    }
  }
}

TEST_F(MenuListTest, TheListPausesEveryTwentyLinesButNeverAfterTheLast) {
  struct Case {
    int lines;
    int pauses;
  };
  auto line_at = [](const Screen& screen, int row) { return TextAt(screen, row, 1, 12); };
  auto line_text = [](int k) {
    const std::string number = std::to_string(k);
    return number + Blanks(4 - static_cast<int>(number.size())) + "Line " + number +
           Blanks(3 - static_cast<int>(number.size()));
  };
  for (const Case& c : std::vector<Case>{{19, 0}, {20, 1}, {39, 1}, {40, 2}}) {
    SCOPED_TRACE(c.lines);
    WriteMenu("MAIN.MNU", Numbered(c.lines));
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenMenu(session.script(), "main");
    int pauses = 0;
    for (int pause = 1; pause <= c.pauses; ++pause) {
      session.script().Then([&, pause] {
        // The first pause stands on row 24; later ones come after the
        // screen has scrolled, on row 25.
        const int row = pause == 1 ? 24 : 25;
        EXPECT_EQ(RowAt(session.local(), row), "Press a key to continue ...") << pause;
        EXPECT_EQ(line_at(session.local(), row - 1), line_text(20 * pause - 1)) << pause;
        ++pauses;
      });
      session.script().Local("x");
    }
    session.script().Then([&] {
      const Screen& screen = session.local();
      // Without a pause the four heading rows and 19 lines fill 23 rows, which puts the prompt on
      // row 24. After a pause the screen has scrolled and the prompt is on the bottom row.
      const int prompt_row = c.pauses == 0 ? 24 : 25;
      EXPECT_EQ(RowAt(screen, prompt_row), kCommandPrompt) << "the prompt follows the last line";
      EXPECT_EQ(line_at(screen, prompt_row - 1), line_text(c.lines));
      if (c.pauses > 0) {
        // The heading again below the pause, then the lines it held back.
        const int after_pause = c.lines - 20 * c.pauses + 1;
        const int first = prompt_row - after_pause;
        EXPECT_EQ(line_at(screen, first), line_text(20 * c.pauses));
        EXPECT_EQ(RowAt(screen, first - 1), kRule);
        EXPECT_EQ(RowAt(screen, first - 2), kHeading);
        EXPECT_EQ(RowAt(screen, first - 3), "Filename: C:\\RA\\MENUS\\MAIN.MNU");
        EXPECT_EQ(TextAt(screen, first - 4, 1, 8), "Prompt: ");
        // With 39 lines the last page starts on row 5 and its heading on row 1, so the pause has
        // scrolled away. With 20 or 40 lines the page starts on row 24 and the pause is still
        // there on row 19.
        if (first - 5 >= 1) {
          EXPECT_EQ(RowAt(screen, first - 5), "Press a key to continue ...");
        }
      }
    });
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
    // Shows that the checks inside the steps really ran, and as often as the case asks.
    EXPECT_EQ(pauses, c.pauses);
  }
}

TEST_F(MenuListTest, OpeningTheListOfALongMenuReadsOnlyTheLinesItShows) {
  WriteMenu("MAIN.MNU", Numbered(1000));
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  int reads = 0;
  session.script().Then([&] {
    EXPECT_EQ(RowAt(session.local(), 24), "Press a key to continue ...");
    // Set during the first pause, so the reads for the first 19 lines are already over and the
    // count covers the second page alone. Returning 0 lets the operation go ahead.
    session.files().set_fault_hook([&](FileOp op, const std::string&) {
      reads += op == FileOp::kRead;
      return 0;
    });
  });
  session.script().Local("x").Then([&] {
    EXPECT_EQ(reads, 21) << "the prompt again and lines 20 to 39";
    session.files().set_fault_hook(nullptr);
  });
  for (int pause = 2; pause <= 50; ++pause) session.script().Local("x");
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(rig), kReturned);
}

// Runs each command from a fresh menu and checks the whole file, the log entry, and that no work
// file stays behind.
TEST_F(MenuListTest, LineOperationsRebuildTheMenuAsAsked) {
  struct Case {
    const char* what;
    int lines;
    std::vector<std::string> answers;  // after the command
    std::vector<int> order;            // old line numbers, 0 a blank line
    const char* logged;                // or nullptr
  };
  // The log does not simply follow the changes. A refused line number is still logged, while an
  // empty answer to copy or move, or a move of a line in front of itself, is not. Erase and insert
  // log even an empty answer. Commands appear in both cases because either is accepted, and
  // erasing the only line leaves a blank one in its place.
  const std::vector<Case> cases = {
      {"copy 3 in front of 1", 3, {"C", "3", "1"}, {3, 1, 2, 3}, "Copied menu line"},
      {"copy from past the end", 3, {"c", "4", "1"}, {1, 2, 3}, "Copied menu line"},
      {"copy, no source", 3, {"C", ""}, {1, 2, 3}, nullptr},
      {"copy, no destination", 3, {"C", "2", ""}, {1, 2, 3}, nullptr},
      {"move 1 in front of 3", 3, {"M", "1", "3"}, {2, 1, 3}, "Move menu line"},
      {"move 3 in front of 1", 3, {"m", "3", "1"}, {3, 1, 2}, "Move menu line"},
      {"move 2 in front of 3", 3, {"M", "2", "3"}, {1, 2, 3}, "Move menu line"},
      {"move 2 in front of 2", 3, {"M", "2", "2"}, {1, 2, 3}, nullptr},
      {"move 9 in front of 1", 3, {"M", "9", "1"}, {1, 2, 3}, "Move menu line"},
      {"erase the only line", 1, {"E", "1"}, {0}, "Deleted a line"},
      {"erase 2 of 2", 2, {"E", "2"}, {1}, "Deleted a line"},
      {"erase nothing", 2, {"E", ""}, {1, 2}, "Deleted a line"},
      {"append", 2, {"I", "a"}, {1, 2, 0}, "Inserted a line"},
      {"insert before 1", 2, {"i", "1"}, {0, 1, 2}, "Inserted a line"},
      {"insert before 3 of 2", 2, {"I", "3"}, {1, 2}, "Inserted a line"},
      {"insert, no answer", 2, {"I", ""}, {1, 2}, "Inserted a line"},
      {"a line past the end", 11, {"12"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, nullptr},
      {"no command", 2, {"QS"}, {1, 2}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuFile menu = Numbered(c.lines);
    WriteMenu("MAIN.MNU", menu);
    // Removes the entries of the case before, so that Logged sees this run alone.
    board_.Remove("system/KAVED.LOG");
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenMenu(session.script(), "main");
    // An empty answer becomes a bare Enter.
    for (const std::string& answer : c.answers) session.script().Local(answer + "\r");
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(InOrder(menu, c.order)));
    for (const char* event :
         {"Copied menu line", "Move menu line", "Deleted a line", "Inserted a line"}) {
      // Checks absence as well as presence: an event must not be logged unless the case names it.
      EXPECT_EQ(Logged(event), c.logged != nullptr && std::string(event) == c.logged) << event;
    }
    // A rebuild must not leave its work file behind, neither beside the menu nor in the system
    // directory.
    EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/KAVEDIT$.$$$"));
    EXPECT_FALSE(board_.Has("system/KAVEDIT$.$$$"));
  }
}

// Follows the cursor through both questions on one row, on the local screen and the caller's.
TEST_F(MenuListTest, CopyAsksAtTheStartOfTheRowAndTheListComesBackNew) {
  WriteMenu("MAIN.MNU", Numbered(3));
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller("\r").Caller("main\r").Caller("c\r").Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      // Four heading rows and three lines put the command prompt on row 8, and the question
      // replaces it there. Its text takes 15 + 27 + 2 = 44 columns, so the cursor waits in column
      // 45.
      EXPECT_EQ(RowAt(*screen, 8), "Copy What Line?" + Blanks(27) + "->");
      EXPECT_EQ(screen->cursor_column(), 45);
    }
  });
  session.script().Caller("3\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 8),
              "Copy What Line?" + Blanks(27) + "->3Copy Infront Of What Line?")
        << "the second question where the first answer left the cursor";
  });
  session.script().Caller("1\r").Then([&] {
    // The copy adds a row: four lines fill rows 5 to 8 and the command prompt moves down to row 9.
    EXPECT_EQ(TextAt(session.local(), 5, 1, 10), "1   Line 3");
    EXPECT_EQ(TextAt(session.local(), 8, 1, 10), "4   Line 3");
    EXPECT_EQ(RowAt(session.local(), 9), kCommandPrompt);
  });
  session.script().Caller("q\r").Caller("n");
  EXPECT_EQ(RunDoor(rig), kReturned);
}

TEST_F(MenuListTest, QuitAsksForAnotherMenuOfTheSameLanguage) {
  WriteMenu("MAIN.MNU", Numbered(1));
  WriteMenu("FILE.MNU", Numbered(2));
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  session.script().Local("Q\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 1), "Load another menu? (Y/N) ->");
    EXPECT_EQ(RowAt(session.local(), 25), "Name: Sysop Sam - Com Port: 0");
  });
  // The question ignores "x" and keeps waiting; "y" is what answers it.
  session.script().Local("x").Local("y").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 1), "Directory: C:\\RA\\MENUS\\*.MNU"); });
  session.script().Local("file\r").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 2), "Filename: C:\\RA\\MENUS\\FILE.MNU"); });
  // An empty name at the question for the next menu ends the editor.
  session.script().Local("q\r").Local("y").Local("\r");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find(" : Editing menu: C:\\RA\\MENUS\\MAIN.MNU\r\n"), std::string::npos);
  EXPECT_NE(board_.Log().find(" : Loading another menu\r\n"), std::string::npos);
  EXPECT_NE(board_.Log().find(" : Editing menu: C:\\RA\\MENUS\\FILE.MNU\r\n"), std::string::npos);
}

TEST_F(MenuListTest, PromptEditorFromTheList) {
  WriteMenu("MAIN.MNU", Numbered(1));
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  session.script().Local("p\r").Then(
      [&] { EXPECT_EQ(TextAt(session.local(), 6, 2, 14), "[C] Highlight:"); });
  // X leaves the prompt editor and N declines to save; the list is then drawn from the file again.
  session.script().Local("X").Local("N").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 3), kHeading) << "the list again"; });
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(rig), kReturned);
}

// Another node rewrites the menu while this one saves into it in place: its
// rebuild holds the whole file locked and renames its new file over the old
// one before giving the lock up. The save, the append and the prompt's save
// wait for the lock, then go into the rebuilt file and compare with it;
// the prompt's save also compares with a prompt changed in place.
TEST_F(MenuListTest, AnInPlaceWriteAfterAnotherNodesRebuildGoesIntoTheRebuiltMenu) {
  const MenuFile before = Numbered(3);
  const MenuFile erased = InOrder(before, {1, 2});  // the other node erased line 3
  const MenuFile moved = InOrder(before, {2, 1, 3});
  MenuFile prompt_changed = before;
  prompt_changed.prompt.Display.Set("Your choice:");
  MenuFile line_edited = erased;
  line_edited.lines[0].Display.Set("Line 1!");
  // What remains when Y overwrites the other node's prompt: this node's whole prompt record, so
  // "Your choice:" is lost and "Select:" comes back with the new data.
  MenuFile suppressed = prompt_changed;
  suppressed.prompt = before.prompt;
  suppressed.prompt.Data.Set("/NO");
  MenuFile suppressed_erased = erased;
  suppressed_erased.prompt.Data.Set("/NO");
  const std::string kQuestion =
      "Menu line changed on disk since it was loaded! Overwrite it? Yes or No?";
  // A rebuild holds the lock and swaps the file while this node waits; an in-place change is
  // finished before this node starts to write, so nothing waits.
  enum class Other { kRebuild, kInPlace };
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // from the list; the last one writes
    Other other;
    MenuFile others;     // what the other node leaves
    std::string answer;  // to the question ("" when none is asked)
    MenuFile after;
    const char* logged;
  };
  const Case cases[] = {
      {"a line saved, the same line in the rebuilt menu",
       {"1\r", "A", "!\r", "X", "Y"},
       Other::kRebuild,
       erased,
       "",
       line_edited,
       "Menu [C:\\RA\\MENUS\\MAIN.MNU] changed & saved"},
      {"a line saved, another line moved into its place",
       {"1\r", "A", "!\r", "X", "Y"},
       Other::kRebuild,
       moved,
       "N",
       moved,
       nullptr},
      {"a blank line appended, after the rebuilt menu's last",
       {"I\r", "a\r"},
       Other::kRebuild,
       erased,
       "",
       InOrder(before, {1, 2, 0}),
       "Inserted a line"},
      {"the prompt saved, the same prompt in the rebuilt menu",
       {"P\r", "D", "X", "Y"},
       Other::kRebuild,
       erased,
       "",
       suppressed_erased,
       "Prompt changed"},
      {"the prompt saved, the prompt changed in the rebuilt menu, Y",
       {"P\r", "D", "X", "Y"},
       Other::kRebuild,
       prompt_changed,
       "Y",
       suppressed,
       "Prompt changed"},
      {"the prompt saved, the prompt changed in place, N",
       {"P\r", "D", "X", "Y"},
       Other::kInPlace,
       prompt_changed,
       "N",
       prompt_changed,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMenu("MAIN.MNU", before);
    board_.Remove("system/KAVED.LOG");
    const std::string path = board_.Path("drive_c/RA/MENUS/MAIN.MNU");
    ScreenRig rig(board_);
    Session& session = rig.session;
    // Holds the other node's lock from emplace until reset.
    std::optional<testing::LockHolder> rebuild;
    int waits = 0;
    // Plays the other node from inside this node's waiting. Sleeps of another length, and those
    // while no lock is held, are skipped before the count goes up. On the second wait the rebuild
    // is finished, and the reset then stops the counting, so `waits` stays at 2.
    session.clock().on_sleep = [&](int milliseconds) {
      if (milliseconds != kLockRetryMs || !rebuild || ++waits != 2) return;
      board_.Write("drive_c/RA/MENUS/MAIN.NEW", EncodeMenuFile(c.others));
      // The rename comes before the lock is given up, in the order of a real rebuild. It puts a
      // new file under the old name, so a handle opened earlier still refers to the old file; the
      // writer must open the name again or its write would be lost.
      ASSERT_EQ(rename(board_.Path("drive_c/RA/MENUS/MAIN.NEW").c_str(), path.c_str()), 0);
      rebuild.reset();
    };
    OpenMenu(session.script(), "main");
    // Sends the keys up to the one that writes. By then this node has loaded its record, so the
    // other node's change leaves it with an old copy.
    for (size_t k = 0; k + 1 < c.keys.size(); ++k) session.script().Local(c.keys[k]);
    session.script().Then([&] {
      if (c.other == Other::kRebuild) {
        rebuild.emplace(path, 0, 0);
      } else {
        WriteMenu("MAIN.MNU", c.others);
      }
    });
    session.script().Local(c.keys.back());
    if (!c.answer.empty()) {
      session.script().Then([&] {
        EXPECT_EQ(RowAt(session.local(), 24), kQuestion);
        // The question must come before the write: while it stands, the disk holds exactly what
        // the other node left.
        EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(c.others)) << "nothing written yet";
      });
      session.script().Local(c.answer);
    }
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(waits, c.other == Other::kRebuild ? 2 : 0) << "the write waited for the rebuild";
    EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(c.after));
    // Only the two save events are looked for. The append case names an event outside this pair,
    // so there both must be absent; after an N neither may be logged either.
    for (const char* event : {"Menu [C:\\RA\\MENUS\\MAIN.MNU] changed & saved", "Prompt changed"}) {
      EXPECT_EQ(Logged(event), c.logged != nullptr && std::string(event) == c.logged) << event;
    }
  }
}

TEST_F(MenuListTest, ControlCodesOfTheFileShowAsStandInsAndNeverReachTheCaller) {
  MenuFile menu = Numbered(1);
  // An escape sequence that sets the terminal's clipboard, ended by the bell character. The data
  // below asks a terminal to report its cursor position, which would arrive as if the caller had
  // typed it.
  menu.lines[0].Display.Set("Bad\x1B]52;c;AAAA\x07 text");
  menu.lines[0].HotKey.Set("\x1B");
  menu.lines[0].Data.Set("\x1B[6n");
  WriteMenu("MAIN.MNU", menu);
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller("\r").Caller("main\r").Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      // In the list each control character becomes one "?", so the columns stay in line: the 20
      // characters of text and 15 blanks end in column 39, before the bar.
      EXPECT_EQ(RowAt(*screen, 5), "1   Bad?]52;c;AAAA? text" + Blanks(15) +
                                       "\xB3?  \xB3"
                                       "0   \xB3?[6n");
    }
  });
  // The simulation plays the text as a display, so here the whole sequence vanishes instead of
  // showing as "?".
  session.script().Caller("s\r").Then([&] {
    EXPECT_EQ(RowAt(session.caller(), 1), "Bad text") << "the clipboard sequence dropped";
  });
  session.script().Caller("\r").Caller("1\r").Then([&] {
    EXPECT_EQ(TextAt(session.caller(), 3, 7, 20), "Bad?]52;c;AAAA? text");
    EXPECT_EQ(TextAt(session.caller(), 9, 17, 5), "?    ");
  });
  session.script().Caller("X").Caller("N").Caller("q\r").Caller("n");
  EXPECT_EQ(RunDoor(rig), kReturned);
  // Looks at the raw bytes sent during the whole run, since a screen would not show a sequence it
  // had swallowed.
  EXPECT_EQ(session.link().sent().find("\x1B]"), std::string::npos);
  EXPECT_EQ(session.link().sent().find("\x1B[6n"), std::string::npos);
}

// A damaged menu ends in part of a record: it is not listed, and whichever
// command rewrites the file leaves only whole records.
TEST_F(MenuListTest, APartialLastRecordIsNotListedAndNoCommandCarriesIt) {
  const MenuFile menu = Numbered(2);
  const std::string tail = "half a record";
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<int> order;  // old line numbers, 0 a new blank line
  };
  const Case cases[] = {
      {"copy 2 in front of 1", {"C\r", "2\r", "1\r"}, {2, 1, 2}},
      {"move 2 in front of 1", {"M\r", "2\r", "1\r"}, {2, 1}},
      {"erase 1", {"E\r", "1\r"}, {2}},
      {"insert before 2", {"I\r", "2\r"}, {1, 0, 2}},
      {"append", {"I\r", "A\r"}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The prompt and two whole lines, followed by 13 bytes that are too few for a record.
    board_.Write("drive_c/RA/MENUS/MAIN.MNU", EncodeMenuFile(menu) + tail);
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenMenu(session.script(), "main");
    // Two lines on rows 5 and 6 put the command prompt on row 7; had the tail been listed, it
    // would be on row 8.
    session.script().Then([&] { EXPECT_EQ(RowAt(session.local(), 7), kCommandPrompt); });
    for (const std::string& keys : c.keys) session.script().Local(keys);
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
    // The exact bytes show that the tail is gone. For the append this means the blank line starts
    // where the tail began, not after it.
    EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(InOrder(menu, c.order)));
  }
}

// A board that runs as a user of its own: its menu keeps that owner and its
// mode through a rebuild; a menu the sysop made read-only is not rebuilt.
TEST_F(MenuListTest, ARebuildKeepsTheMenusOwnerAndModeAndLeavesAReadOnlyMenu) {
  const MenuFile menu = Numbered(2);
  const std::string path = board_.Path("drive_c/RA/MENUS/MAIN.MNU");
  WriteMenu("MAIN.MNU", menu);
  // Gives the file another owner and a mode of its own, so that a rebuild which simply created a
  // new file would show in both.
  testing::GiveToBoardUser(path, 0640);
  {
    // The braces end the first run and its rig before the file is made read-only and a second rig
    // opens the same board.
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenMenu(session.script(), "main");
    session.script().Local("E\r").Local("1\r");
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
  testing::ExpectStillTheBoardUsers(path, 0640);
  MenuFile erased = menu;
  erased.lines.erase(erased.lines.begin());
  EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(erased));

  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  // No keys follow to leave the list, because the failed open ends the program with a runtime
  // error.
  session.script().Local("I\r").Local("1\r");
  EXPECT_EQ(RunLocal(rig), kErrorAccessDenied);
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 5 at open C:\\RA\\MENUS\\MAIN.MNU"));
  // The refused rebuild must leave the menu as the first run left it.
  EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(erased));
}

TEST_F(MenuListTest, AMenuOfOnlyThePromptRecord) {
  MenuFile menu = Numbered(0);
  WriteMenu("MAIN.MNU", menu);
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  // Without lines the command prompt comes straight after the four heading rows.
  session.script().Then([&] { EXPECT_EQ(RowAt(session.local(), 5), kCommandPrompt); });
  session.script().Local("S\r").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 3), kHeading) << "no simulation without lines"; });
  // The line limit is 1 for an empty menu, so this passes the range check and reaches the rebuild,
  // which finds no line to take out.
  session.script().Local("E\r").Local("1\r").Then(
      [&] { EXPECT_EQ(RowAt(session.local(), 5), kCommandPrompt) << "nothing to erase"; });
  session.script().Local("I\r").Local("1\r");
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(rig), kReturned);
  menu.lines = {NewBlankLine()};
  EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(menu));
  // With no lines, S goes back to the list before Simulate is called, so there is no log entry.
  EXPECT_FALSE(Logged("Simulated the screen"));
}

// Holds a menu whose lines and prompt each have colours of their own, so that a colour on the
// screen tells which record it came from.
class MenuSimulationTest : public testing::MenuEditorTest {
 protected:
  MenuSimulationTest() {
    menu_.prompt = BoardLine(60, "Your ^choice^: ", "", 0x4E);  // yellow on red
    menu_.prompt.Foreground = 10;
    menu_.prompt.Background = 0;
    MenuRecord quit = BoardLine(61, "^Q^uit   ", "Q", 9);
    quit.Foreground = 3;
    quit.Background = 1;
    // The semicolon at the end is not shown; it keeps the cursor on the row, so the next line's
    // text goes on from there.
    MenuRecord first = BoardLine(62, "First part, ;", "1", 0);
    first.Foreground = 15;
    first.Background = 0;
    MenuRecord second = BoardLine(63, "then the rest", "2", 0);
    second.Foreground = 12;
    second.Background = 0;
    menu_.lines = {quit, first, second};
  }
  void WriteNews(const std::string& extension, const std::string& text) {
    board_.Write("drive_c/RA/TEXT/NEWS." + extension, text);
  }
  MenuFile menu_;
};

TEST_F(MenuSimulationTest, TextsInTheirColoursThenThePrompt) {
  WriteMenu("MAIN.MNU", menu_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  session.script().Local("s\r").Then([&] {
    const Screen& screen = session.local();
    EXPECT_EQ(RowAt(screen, 1), "Quit");
    // Text between carets takes the highlight colours, which come from the prompt record, also
    // within a line that has colours of its own.
    EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(kYellow, kRed)) << "the highlight";
    EXPECT_EQ(screen.At(1, 2).attr, MakeAttr(kCyan, kBlue)) << "the line's own colours";
    EXPECT_EQ(RowAt(screen, 2), "First part, then the rest");
    EXPECT_EQ(Foreground(screen.At(2, 1).attr), kWhite);
    // "First part, " is 12 characters long, so column 13 is where the second record's text and
    // colour begin.
    EXPECT_EQ(Foreground(screen.At(2, 13).attr), kLightRed);
    EXPECT_EQ(RowAt(screen, 3), "Your choice:");
    EXPECT_EQ(Foreground(screen.At(3, 1).attr), kLightGreen);
    // "Your " takes five columns, so the highlighted word fills 6 to 11; the colon in column 12 is
    // back in the prompt's own colours.
    EXPECT_EQ(screen.At(3, 6).attr, MakeAttr(kYellow, kRed));
    EXPECT_EQ(screen.At(3, 12).attr, MakeAttr(kLightGreen, kBlack));
    EXPECT_EQ(RowAt(screen, 5), "Press Enter To Continue ...");
  });
  session.script().Local("\r");
  LeaveList(session.script());
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_TRUE(Logged("Simulated the screen"));
}

// Puts one line of the type under test into the menu and looks at what follows it on the screen:
// the file's text, a pause, or nothing.
TEST_F(MenuSimulationTest, AutoExecDisplayLinesShowTheirFiles) {
  struct Case {
    uint8_t type;
    const char* data;
    std::vector<std::string> files;  // "ans" and/or "asc", or a path
    std::string shown;               // on row 3 after the line
    bool pause;
  };
  // Types 5, 40 and 45 name a text without its extension and take the ans file before the asc
  // file; the name's case does not matter. Types 39 and 46 give a whole path. Types 45 and 46 also
  // pause, 45 even when there is no file to show. Type 6 shows nothing although the file is there.
  const std::vector<Case> cases = {
      {5, "NEWS", {"ans", "asc"}, "ANSI news", false},
      {5, "NEWS", {"asc"}, "plain news", false},
      {40, "news", {"ans"}, "ANSI news", false},
      {45, "NEWS", {"asc"}, "plain news", true},
      {45, "NEWS", {}, "", true},
      {39, "C:\\RA\\DOC\\RULES.TXT", {"C:\\RA\\DOC\\RULES.TXT"}, "Be nice.", false},
      {46, "C:\\RA\\DOC\\RULES.TXT", {"C:\\RA\\DOC\\RULES.TXT"}, "Be nice.", true},
      {6, "NEWS", {"ans"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.data);
    // The board is shared by the cases, so files from the one before would otherwise be found
    // here.
    board_.Remove("drive_c/RA/TEXT/NEWS.ans");
    board_.Remove("drive_c/RA/TEXT/NEWS.asc");
    for (const std::string& file : c.files) {
      if (file == "ans") WriteNews("ans", "\x1B[33;1mANSI news\r\n");
      // The last byte is the DOS end-of-file mark, which follows the text and is not part of it.
      if (file == "asc") WriteNews("asc", "plain news\r\nsecond line\r\n\x1A");
      if (file[0] == 'C') board_.Write("drive_c/RA/DOC/RULES.TXT", "Be nice.");
    }
    MenuFile menu = menu_;
    // Placed after the first line, so its own text stands on row 2 and the file's text starts on
    // row 3.
    menu.lines.insert(menu.lines.begin() + 1, BoardLine(64, "News:", "\x01", c.type, c.data));
    WriteMenu("MAIN.MNU", menu);
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenMenu(session.script(), "main");
    session.script().Local("S\r").Then([&] {
      const Screen& screen = session.local();
      EXPECT_EQ(RowAt(screen, 2), "News:");
      if (c.pause) {
        EXPECT_TRUE(ScreenHas(screen, "Press Enter To Continue ...")) << "the pause after the file";
        // The prompt must wait for the pause to be answered.
        EXPECT_FALSE(ScreenHas(screen, "Your choice:"));
      } else {
        EXPECT_TRUE(ScreenHas(screen, "Your choice:"));
      }
      if (c.shown.empty()) {
        // Lower case on purpose: the line's own "News:" is on the screen in each case and must not
        // count as a match.
        EXPECT_FALSE(ScreenHas(screen, "news"));
        EXPECT_FALSE(ScreenHas(screen, "Be nice"));
      } else {
        EXPECT_EQ(RowAt(screen, 3), c.shown);
      }
      if (c.shown == "plain news") {
        EXPECT_EQ(RowAt(screen, 4), "second line");
      }
    });
    // A case with a pause needs one more Enter, before the one that ends the simulation.
    if (c.pause) session.script().Local("\r");
    session.script().Local("\r");
    LeaveList(session.script());
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
}

}  // namespace
}  // namespace kav
