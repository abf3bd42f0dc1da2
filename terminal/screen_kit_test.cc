// The screen kit's loop, step by step: what RunScreen calls for each key
// (drawing on entry, the redraw marker, the key, its binding or the other
// keys, the refusal, the handler's After, the echo taken back), the typed
// command and listed line screens, the stepper, and the row-24 texts as
// the caller receives them.
#include "terminal/screen_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_label.h"
#include "testing/screen_rig.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::ScreenRig;
using testing::TestBoard;
using Events = std::vector<std::string>;

// Wipes one echoed key: go to its cell, overwrite it with a blank, and go back, since printing the
// blank moves the cursor on to column 9.
const std::string kEcho = ansi::At(8, 24) + " " + ansi::At(8, 24);
// A key echoed by WaitKey: bright white at row 24, column 8.
std::string Echoed(char key) { return ansi::kBrightWhite + ansi::At(8, 24) + key; }

// A screen whose every part reports itself in `events`: A stays, R asks
// for a redraw, C changes the record, X leaves.
struct LoopCase {
  const char* name;
  // Changes the ReportingScreen for one case; nullptr runs it as built. A plain function pointer
  // takes only lambdas without captures, so the events are handed in as a parameter.
  void (*adjust)(ScreenSpec&, Events&);
  // Typed by the caller one character at a time. The last key must leave the screen; the string is
  // empty where a marker handler leaves or take_key supplies the key.
  const char* keys;
  bool redraw_marker;
  Events events;
};

// Builds the screen that the loop tests share. Its lambdas keep a reference to `events`, so the
// caller's vector must outlive the returned spec.
ScreenSpec ReportingScreen(Events& events) {
  ScreenSpec screen_spec;
  screen_spec.draw = [&events] { events.push_back("draw"); };
  screen_spec.draw_values = [&events] { events.push_back("values"); };
  // Makes a handler that logs its key and answers with a fixed After, so that whatever follows in
  // the log is the loop's doing.
  auto handler = [&events](After after) {
    return [&events, after](char key) {
      events.push_back(std::string("key ") + key);
      return after;
    };
  };
  screen_spec.keys = {{'A', Changes::kNothing, handler(After::kStay)},
                      {'R', Changes::kNothing, handler(After::kRedraw)},
                      {'C', Changes::kRecord, handler(After::kStay)},
                      {'X', Changes::kNothing, handler(After::kLeave)}};
  screen_spec.erase_echo = false;
  return screen_spec;
}

// Each row gives the full log in order. A marker present at the start costs a second drawing:
// entry logs draw and values, the marker found before the first key logs both again, and only then
// comes key X.
const LoopCase kLoopCases[] = {
    {"draws the screen and its values before the first key",
     nullptr,
     "X",
     false,
     {"draw", "values", "key X"}},
    {"does not draw on entry when told not to",
     [](ScreenSpec& screen_spec, Events&) { screen_spec.draw_on_entry = false; },
     "X",
     false,
     {"key X"}},
    {"draws the whole screen again after a handler's redraw",
     nullptr,
     "RAX",
     false,
     {"draw", "values", "key R", "draw", "values", "key A", "key X"}},
    {"draws again when a chat left the redraw marker",
     nullptr,
     "X",
     true,
     {"draw", "values", "draw", "values", "key X"}},
    {"leaves the redraw marker alone when it does not watch it",
     [](ScreenSpec& screen_spec, Events&) { screen_spec.watch_redraw_marker = false; },
     "X",
     true,
     {"draw", "values", "key X"}},
    {"lets the screen decide on the redraw marker",
     [](ScreenSpec& screen_spec, Events& events) {
       // Leaving from here ends the screen before any key is taken, so the script is empty and the
       // log stops at the marker.
       screen_spec.on_redraw_marker = [&events] {
         events.push_back("marker");
         return After::kLeave;
       };
     },
     "",
     true,
     {"draw", "values", "marker"}},
    {"runs before_key before every key",
     [](ScreenSpec& screen_spec, Events& events) {
       screen_spec.before_key = [&events] { events.push_back("before"); };
     },
     "AX",
     false,
     {"draw", "values", "before", "key A", "before", "key X"}},
    {"hands unlisted keys to other_key",
     [](ScreenSpec& screen_spec, Events& events) {
       screen_spec.other_key = [&events](char key) {
         events.push_back(std::string("other ") + key);
         return After::kStay;
       };
     },
     "QX",
     false,
     {"draw", "values", "other Q", "key X"}},
    {"passes unlisted keys over without other_key",
     nullptr,
     "QX",
     false,
     {"draw", "values", "key X"}},
    {"refuses a key that changes the record while a reason stands",
     [](ScreenSpec& screen_spec, Events& events) {
       // Logs each question. Of C, A and X only C changes the record, so "asked" stands once in
       // the log and C's handler is not reached.
       screen_spec.refusal = [&events]() -> std::optional<std::string> {
         events.push_back("asked");
         return std::string("No");
       };
     },
     "CAX",
     false,
     {"draw", "values", "asked", "key A", "key X"}},
    {"takes a key that changes the record when no reason stands",
     [](ScreenSpec& screen_spec, Events&) {
       screen_spec.refusal = []() -> std::optional<std::string> { return std::nullopt; };
     },
     "CX",
     false,
     {"draw", "values", "key C", "key X"}},
    {"refuses unlisted keys that count as changes",
     [](ScreenSpec& screen_spec, Events& events) {
       // With this set, Q is held back although no binding marks it: "other Q" stays out of the
       // log while X still leaves.
       screen_spec.other_key_changes = Changes::kRecord;
       screen_spec.other_key = [&events](char key) {
         events.push_back(std::string("other ") + key);
         return After::kStay;
       };
       screen_spec.refusal = []() -> std::optional<std::string> { return std::string("No"); };
     },
     "QX",
     false,
     {"draw", "values", "key X"}},
    {"takes its keys from take_key when set",
     [](ScreenSpec& screen_spec, Events& events) {
       // Takes the place of WaitKey, so nothing is typed by the caller and the X comes from here.
       screen_spec.take_key = [&events] {
         events.push_back("take");
         return 'X';
       };
     },
     "",
     false,
     {"draw", "values", "take", "key X"}},
};

TEST(RunScreenTest, CarriesOutEachStepOfTheLoop) {
  for (const LoopCase& c : kLoopCases) {
    SCOPED_TRACE(c.name);
    TestBoard board;
    ScreenRig rig(board, /*door=*/true);
    Events events;
    ScreenSpec screen_spec = ReportingScreen(events);
    if (c.adjust != nullptr) c.adjust(screen_spec, events);
    if (c.redraw_marker) rig.terminal.CreateRedrawMarker();
    for (const char* key = c.keys; *key != '\0'; ++key) {
      rig.session.script().Caller(std::string(1, *key));
    }
    RunScreen(rig.terminal, screen_spec);
    EXPECT_EQ(events, c.events);
    // Drawing again and on_redraw_marker both use the marker up, so it is still there only when
    // the case made one and the screen does not watch for it.
    EXPECT_EQ(rig.session.files().Exists(kRedrawMarkerName),
              c.redraw_marker && !screen_spec.watch_redraw_marker);
  }
}

// Reads the caller's bytes instead of the event log, so the two draw handlers are taken out and
// only key echoes remain.
TEST(RunScreenTest, TakesTheEchoBackAfterEachKeyThatStays) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  Events events;
  ScreenSpec screen_spec = ReportingScreen(events);
  screen_spec.draw = nullptr;
  screen_spec.draw_values = nullptr;
  screen_spec.erase_echo = true;
  rig.session.script().Caller("a").Caller("x");
  RunScreen(rig.terminal, screen_spec);
  // Each key echoes at row 24, column 8; the echo of the key that leaves stays.
  EXPECT_EQ(rig.session.link().sent(), Echoed('A') + kEcho + Echoed('X'));
}

TEST(RunScreenTest, ShowsARefusalOnRow24AndPutsSelectBack) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  // Keeps the echoes of C and X out of the sent bytes, leaving the refusal and the prompt alone.
  rig.terminal.SetNoEcho(true);
  Events events;
  ScreenSpec screen_spec = ReportingScreen(events);
  screen_spec.draw = nullptr;
  screen_spec.draw_values = nullptr;
  screen_spec.refusal = []() -> std::optional<std::string> { return std::string("Locked"); };
  rig.session.script().Caller("c").Caller("x");
  RunScreen(rig.terminal, screen_spec);
  // The reason is written from column 1, then the row is cleared for the prompt. "Select:" fills
  // columns 1 to 7, so the cursor ends at column 8, where a key echoes.
  EXPECT_EQ(rig.session.link().sent(), ansi::At(1, 24) + "Locked" + ansi::At(1, 24) +
                                           ansi::kClearToEndOfLine + ansi::kBrightWhite +
                                           "Select:" + ansi::At(8, 24));
  EXPECT_EQ(rig.session.clock().sleeps(), (std::vector<int>{2000}))
      << "the refusal stands two seconds";
}

// Traces four entries. " p " finds P and stays, so no drawing follows; "12" goes to `other`, which
// redraws; the empty entry stays; "q" finds Q and leaves. The log therefore has draw twice: on
// entry and after "12".
TEST(RunCommandScreenTest, HandsEachEntryToItsCommandOrToOther) {
  TestBoard board;
  ScreenRig rig(board);
  Events events;
  std::vector<std::string> entries = {" p ", "12", "", "q"};
  size_t next = 0;
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&] { events.push_back("draw"); };
  // Q has to end the screen: a fifth call would read past the end of `entries`.
  screen_spec.ask = [&]() -> std::optional<std::string> { return entries[next++]; };
  screen_spec.commands = {{"P",
                           [&](const std::string& entry) {
                             // The handler gets the entry as typed, blanks and lower case
                             // included; trimming and upper-casing serve the lookup only.
                             events.push_back("P from '" + entry + "'");
                             return After::kStay;
                           }},
                          {"Q", [&](const std::string&) {
                             events.push_back("Q");
                             return After::kLeave;
                           }}};
  screen_spec.other = [&](const std::string& entry) {
    events.push_back("other '" + entry + "'");
    return entry.empty() ? After::kStay : After::kRedraw;
  };
  RunCommandScreen(screen_spec);
  EXPECT_EQ(events, (Events{"draw", "P from ' p '", "other '12'", "draw", "other ''", "Q"}));
}

// The screen is drawn before the question is asked, so one drawing is counted even though the
// nullopt then leaves.
TEST(RunCommandScreenTest, LeavesWhenThereIsNothingToAsk) {
  int draws = 0;
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&] { ++draws; };
  screen_spec.ask = []() -> std::optional<std::string> { return std::nullopt; };
  screen_spec.other = [](const std::string&) -> After {
    ADD_FAILURE() << "no entry was typed";
    return After::kLeave;
  };
  RunCommandScreen(screen_spec);
  EXPECT_EQ(draws, 1);
}

TEST(RunListScreenTest, PausesAtEachPageAndAtTheEnd) {
  Events events;
  int line = 0;
  int page_start = 0;
  ListScreenSpec screen_spec;
  screen_spec.show_line = [&] { events.push_back("line " + std::to_string(++line)); };
  screen_spec.page_full = [&] { return line - page_start == 2; };
  screen_spec.page_end = [&] {
    events.push_back("page");
    page_start = line;
    return After::kStay;
  };
  screen_spec.at_end = [&] { return line == 3; };
  screen_spec.list_end = [&] {
    events.push_back("end");
    return After::kLeave;
  };
  RunListScreen(screen_spec);
  EXPECT_EQ(events, (Events{"line 1", "line 2", "page", "line 3", "end"}));
}

// The value runs 1, 2, 1 for the two pluses and the minus, and Enter sends the unchanged 1 once
// more, which gives "1211" after the help.
TEST(StepValueTest, StepsWithoutEchoUntilALastKeyThenPutsSelectBack) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  rig.session.script().Caller("+").Caller("+").Caller("-").Caller("\r");
  int value = 0;
  const char last = StepValue(rig.terminal, "Help", "\r", [&](char key) {
    if (key == '+') ++value;
    if (key == '-') --value;
    return std::to_string(value);
  });
  EXPECT_EQ(last, '\r') << "Enter is handed to the step too";
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(rig.terminal.state().no_echo) << "the flag is given back";
  EXPECT_EQ(rig.session.link().sent(),
            Row24Text("Help") + "1211" + SelectPromptText(SelectAfter::kMessage));
}

// Compared byte for byte, because several forms hold the same parts and differ only in whether
// colour, cursor move or clear comes first.
TEST(Row24Test, SendsEachFormOfSelectInItsOwnOrder) {
  const std::string w = ansi::kBrightWhite;
  const std::string at = ansi::At(1, 24);
  const std::string clear = ansi::kClearToEndOfLine;
  EXPECT_EQ(SelectPromptText(SelectAfter::kFreshScreen), w + at + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kFreshScreenCursorFirst), at + w + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kLastLine), w + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kMainMenu), w + std::string(18, ' ') + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kMessage), at + clear + w + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kRefusal), at + clear + w + "Select:" + ansi::At(8, 24));
  EXPECT_EQ(SelectPromptText(SelectAfter::kAnswer), w + at + clear + "Select:");
  EXPECT_EQ(SelectPromptText(SelectAfter::kSearch), at + w + clear + "Select:");
  EXPECT_EQ(YesOrNoQuestion("Save? "), at + clear + ansi::kBrightRed + "Save? " + w + "Y" +
                                           ansi::kBrightRed + "es or " + w + "N" +
                                           ansi::kBrightRed + "o?");
}

// The bracket colour is sent twice, since the key's own colour would otherwise carry over to the
// closing bracket.
TEST(KeyLabelTest, PutsTheKeyInBracketsOfTheScreensColour) {
  EXPECT_EQ(
      KeyInBrackets('A', ansi::kBrightBlue),
      std::string(ansi::kBrightBlue) + "[" + ansi::kBrightWhite + "A" + ansi::kBrightBlue + "]");
  EXPECT_EQ(KeyInBrackets("Esc", ansi::kBrightRed, ansi::kCyan),
            std::string(ansi::kBrightRed) + "[" + ansi::kCyan + "Esc" + ansi::kBrightRed + "]");
}

// The first call passes over Q and ends at N with false; Y stays in the script and answers the
// second call.
TEST(Row24Test, AskYesNoTakesOnlyYOrNWithoutEcho) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  rig.session.script().Caller("q").Caller("n").Caller("y");
  EXPECT_FALSE(AskYesNo(rig.terminal, "Go?"));
  EXPECT_EQ(rig.session.link().sent(), "Go?") << "no key is echoed";
  EXPECT_FALSE(rig.terminal.state().no_echo);
  EXPECT_TRUE(AskYesNo(rig.terminal, ""));
}

// Both pauses write to one stream: the first stays on its line and echoes A, the second ends its
// text with CR LF and sends nothing for B.
TEST(Row24Test, PauseForKeyEchoesTheKeyOnlyWhenAsked) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  rig.session.script().Caller("a").Caller("b");
  PauseForKey(rig.terminal, {.text = "More", .own_line = false, .echo_key = true});
  PauseForKey(rig.terminal, {.text = "Again", .own_line = true, .echo_key = false});
  EXPECT_EQ(rig.session.link().sent(), "More" + Echoed('A') + "Again\r\n");
}

TEST(Row24Test, EraseKeyEchoWorksOnAnyRow) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  EraseKeyEcho(rig.terminal, 8, 10);
  EXPECT_EQ(rig.session.link().sent(), ansi::At(8, 10) + " " + ansi::At(8, 10));
}

// A guard has to restore the earlier value instead of clearing the flag, or the end of the inner
// one would turn echo on while the outer still stands.
TEST(NoEchoTest, SetsTheFlagForItsLifeAndGivesItBack) {
  TestBoard board;
  ScreenRig rig(board, /*door=*/true);
  {
    NoEcho outer(rig.terminal);
    EXPECT_TRUE(rig.terminal.state().no_echo);
    { NoEcho inner(rig.terminal); }
    EXPECT_TRUE(rig.terminal.state().no_echo) << "the inner guard gives back what it found";
  }
  EXPECT_FALSE(rig.terminal.state().no_echo);
  EXPECT_EQ(rig.terminal.state().port, 1);
}

}  // namespace
}  // namespace kav
