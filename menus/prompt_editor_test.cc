// The prompt editor on the one-screen rig.
#include "menus/prompt_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_rig_test.h"
#include "platform/screen.h"
#include "testing/menu_board.h"

namespace kav {
namespace {

using testing::BoardLine;
using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TextAt;

// Pads the expected rows, so that the right border is checked in column 79.
std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// Each test writes the menu file first, then queues keys and checks on the session's script, and
// RunLocal plays them in that order. What was saved is looked at after RunLocal.
class PromptEditorTest : public testing::MenuEditorTest {
 protected:
  PromptEditorTest() {
    menu_.prompt = BoardLine(20, "^Main^ Menu Select: ;", "", 30);  // highlight 30
    // Yellow on blue, which as one attribute is 1 * 16 + 14 = 30, the same as the highlight above.
    // Both samples must therefore look alike although they come from different fields.
    menu_.prompt.Foreground = 14;
    menu_.prompt.Background = 1;
    menu_.lines = {BoardLine(21, "[Q]uit", "Q", 9)};
    Write();
  }
  void Write() { WriteMenu("MAIN.MNU", menu_); }
  void OpenPrompt(Session& session) {
    OpenMenu(session.script(), "main");
    session.script().Local("p\r");
  }
  // Leaves by X with the answer to the save question, then leaves the menu's list as well. It fits
  // only where the save asks nothing further and the list still has its file.
  void Finish(Session& session, bool save) {
    session.script().Local("X").Local(save ? "Y" : "N");
    LeaveList(session.script());
  }
  // Decoded from the file on the board, so it shows what was saved and not what the editor held.
  MenuRecord StoredPrompt() const { return StoredMenu("MAIN.MNU").prompt; }

  MenuFile menu_;
};

TEST_F(PromptEditorTest, TheScreenAndItsValues) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenPrompt(session);
  session.script().Then([&] {
    const Screen& screen = session.local();
    // The text field is 70 columns on row 3 and 65 on row 4. The prompt's 21 characters leave 49
    // blanks on the first and nothing on the second.
    const std::vector<std::pair<int, std::string>> rows = {
        {1, "\xDA" + std::string(19, '\xC4') + "\xB4 Kavorite Menu Editor - Orvel Dansky \xC3" +
                std::string(19, '\xC4') + "\xBF"},
        {2, "\xB3[A] Display  :" + Blanks(63) + "\xB3"},
        {3, "\xB3    [^Main^ Menu Select: ;" + Blanks(49) + "] \xB3"},
        {4, "\xB3    [" + Blanks(65) + "]      \xB3"},
        {5, "\xB3[B] Colour   : COLOUR" + Blanks(56) + "\xB3"},
        {6, "\xB3[C] Highlight: COLOUR" + Blanks(56) + "\xB3"},
        {7, "\xB3[D] Suppress : No " + Blanks(59) + "\xB3"},
        {8, "\xB3[X] Exit" + Blanks(69) + "\xB3"},
        {9, "\xC0" + std::string(77, '\xC4') + "\xD9"},
        {10, ""},
        {24, "Select:"},
        {25, "Name: Sysop Sam - Com Port: 0"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(RowAt(screen, row), text) << row;
    EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(kLightCyan, kBlack)) << "the frame bright cyan";
    EXPECT_EQ(screen.At(5, 79).attr, MakeAttr(kLightCyan, kBlack));
    // Column 23 is the "K" that starts the title: the corner, 19 line characters, the tee and a
    // blank come before it.
    EXPECT_EQ(Foreground(screen.At(1, 23).attr), kLightRed);
    // On a label the bracket and the letter have colours of their own, so both columns are
    // checked.
    EXPECT_EQ(Foreground(screen.At(6, 2).attr), kLightBlue);
    EXPECT_EQ(Foreground(screen.At(6, 3).attr), kWhite);
    EXPECT_EQ(screen.At(5, 17).attr, MakeAttr(kYellow, kBlue)) << "the prompt's colours";
    EXPECT_EQ(screen.At(6, 17).attr, MakeAttr(kYellow, kBlue)) << "attribute 30";
    EXPECT_EQ(Foreground(screen.At(7, 17).attr), kWhite);
    EXPECT_EQ(screen.cursor_row(), 24);
    // One past the seven characters of "Select:".
    EXPECT_EQ(screen.cursor_column(), 8);
  });
  Finish(session, false);
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(PromptEditorTest, SuppressToggles) {
  struct Case {
    std::string data;
    std::string shown;
    std::string after_d;
    std::string stored;
  };
  // "/QUIET" is neither empty nor "/NO": it shows as blanks, and one D empties it. Three
  // characters are compared each time, so an "s" left over from "Yes" would be seen.
  const std::vector<Case> cases = {
      {"", "No ", "Yes", "/NO"},
      {"/NO", "Yes", "No ", ""},
      {"/QUIET", "   ", "No ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    menu_.prompt.Data.Set(c.data);
    Write();
    // A new rig for each case, made after the file is written, since the editor reads the record
    // on entry.
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenPrompt(session);
    session.script().Then([&] { EXPECT_EQ(TextAt(session.local(), 7, 17, 3), c.shown); });
    session.script().Local("D").Then(
        [&] { EXPECT_EQ(TextAt(session.local(), 7, 17, 3), c.after_d); });
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(StoredPrompt().Data.text(), c.stored);
  }
}

TEST_F(PromptEditorTest, HighlightStepsThroughTheAttributesAndWraps) {
  struct Case {
    uint8_t stored;
    std::string keys;
    uint8_t attr_shown;  // of the sample after the keys
    uint8_t result;
  };
  // The attributes are background * 16 + foreground: 127 is 7 * 16 + 15, white on light grey, and
  // 31 is 1 * 16 + 15, white on blue. "++-" from 30 goes 31, 32, 31. The two cases from 200 enter
  // the range at either end, at 0 by "+" and at 127 by "-".
  const std::vector<Case> cases = {
      {0, "-", MakeAttr(kWhite, kLightGrey), 127},   {127, "+", MakeAttr(kBlack, kBlack), 0},
      {30, "++-", MakeAttr(kWhite, kBlue), 31},      {200, "+", MakeAttr(kBlack, kBlack), 0},
      {200, "-", MakeAttr(kWhite, kLightGrey), 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + c.keys);
    menu_.prompt.ActionType = c.stored;
    Write();
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenPrompt(session);
    session.script().Local("C").Then([&] {
      EXPECT_EQ(RowAt(session.local(), 24),
                "Press + For Next Colour Or - For Previous Colour (Enter To Accept)");
    });
    session.script().Local(c.keys).Then([&] {
      // The text is checked beside the attribute because black on black would hide a missing
      // sample from the eye, but not from the screen's cells.
      EXPECT_EQ(TextAt(session.local(), 6, 17, 6), "COLOUR");
      EXPECT_EQ(session.local().At(6, 17).attr, c.attr_shown);
    });
    // Enter ends the stepping and brings "Select:" back; only then is Finish's X a key of the
    // editor again.
    session.script().Local("\r").Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "Select:"); });
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(StoredPrompt().ActionType, c.result);
  }
}

// The foreground steps first and carries into the background: 15 on 0 is followed by 0 on 1, as
// attribute 15 is followed by 16.
TEST_F(PromptEditorTest, ColourStepsFromWhiteOnBlackToBlackOnBlue) {
  menu_.prompt.Foreground = 15;
  menu_.prompt.Background = 0;
  Write();
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenPrompt(session);
  session.script().Local("B").Local("+").Then(
      [&] { EXPECT_EQ(session.local().At(5, 17).attr, MakeAttr(kBlack, kBlue)); });
  session.script().Local("\r");
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(StoredPrompt().Foreground, 0);
  EXPECT_EQ(StoredPrompt().Background, 1);
}

TEST_F(PromptEditorTest, PromptTextCursorAndSave) {
  // Either side of the first row's end. The text starts in column 7, so after 70 characters the
  // cursor stands in column 77 of row 3; the 71st goes to column 7 of row 4 and leaves the cursor
  // in column 8.
  for (size_t length : {70u, 71u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'p');
    menu_.prompt.Display.Set(text);
    Write();
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenPrompt(session);
    session.script().Local("A").Then([&] {
      EXPECT_EQ(session.local().cursor_column(), length == 70 ? 77 : 8);
      EXPECT_EQ(session.local().cursor_row(), length == 70 ? 3 : 4);
    });
    // Typed at the end of the text, so with 70 characters the "!" is the first one on the second
    // row.
    session.script().Local("!\r");
    Finish(session, true);
    EXPECT_EQ(RunLocal(rig), kReturned);
    // menu_ is still what the file was written from. With only Display changed, comparing whole
    // files also covers the menu's other line.
    MenuFile expected = menu_;
    expected.prompt.Display.Set(text + "!");
    EXPECT_EQ(MenuBytes("MAIN.MNU"), EncodeMenuFile(expected))
        << "the whole record back, every field not shown as read";
    EXPECT_TRUE(Logged("Prompt changed"));
  }
}

TEST_F(PromptEditorTest, NoWritesNothingAndARedrawDropsUnsavedChanges) {
  const std::string before = MenuBytes("MAIN.MNU");
  {
    // In a block of its own, so that this session is gone before the second one opens the same
    // board.
    ScreenRig rig(board_);
    Session& session = rig.session;
    OpenPrompt(session);
    session.script().Local("D");
    Finish(session, false);
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
  EXPECT_EQ(MenuBytes("MAIN.MNU"), before);
  // Checked before the second session, whose save does log the line.
  EXPECT_FALSE(Logged("Prompt changed"));

  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenPrompt(session);
  session.script().Local("D").Then([&] { EXPECT_EQ(TextAt(session.local(), 7, 17, 3), "Yes"); });
  // The redraw after Alt-C loads record 0 again, and the file still has an empty Data, so the
  // "Yes" goes back to "No ".
  session.script().AltC().Then([&] {
    EXPECT_EQ(TextAt(session.local(), 7, 17, 3), "No ") << "read again from the file";
    EXPECT_EQ(RowAt(session.local(), 8), "\xB3[X] Exit" + Blanks(69) + "\xB3");
  });
  Finish(session, true);
  EXPECT_EQ(RunLocal(rig), kReturned);
  // This time the answer was "Y", and the bytes are the same because the toggle had been dropped.
  // The log line shows that a save did take place.
  EXPECT_EQ(MenuBytes("MAIN.MNU"), before);
  EXPECT_TRUE(Logged("Prompt changed"));
}

TEST_F(PromptEditorTest, AMissingMenuFileIsReportedAndNotWritten) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  OpenMenu(session.script(), "main");
  // Removed once the list is open, so the list can still take the P that leads to the prompt
  // editor.
  session.script().Then([&] { board_.Remove("drive_c/RA/MENUS/MAIN.MNU"); });
  session.script().Local("P\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 23), "Error opening: C:\\RA\\MENUS\\MAIN.MNU");
    EXPECT_EQ(RowAt(session.local(), 24), "Select:");
  });
  // The keys still work with no record loaded. "Y" then meets the check for the file in Exit,
  // which refuses the save and goes back to the list.
  session.script().Local("D").Local("X").Local("Y").Then([&] {
    // Back in the list, which finds the file gone and holds its message.
    EXPECT_TRUE(ScreenHas(session.local(), "Error opening: C:\\RA\\MENUS\\MAIN.MNU"));
    EXPECT_TRUE(ScreenHas(session.local(), "Press Enter To Continue ..."));
  });
  // Enter answers the held message and the run ends with that, so Finish is not used here.
  session.script().Local("\r");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The refused save must not make the file anew.
  EXPECT_FALSE(board_.Has("drive_c/RA/MENUS/MAIN.MNU"));
  EXPECT_FALSE(Logged("Prompt changed"));
  EXPECT_TRUE(Logged("Menu [C:\\RA\\MENUS\\MAIN.MNU] not saved, the file is gone: the prompt"));
  EXPECT_TRUE(Logged("Error opening: C:\\RA\\MENUS\\MAIN.MNU"));
  EXPECT_NE(rig.session.platform().notes.text().find("so the prompt was not saved"),
            std::string::npos)
      << rig.session.platform().notes.text();
}

}  // namespace
}  // namespace kav
