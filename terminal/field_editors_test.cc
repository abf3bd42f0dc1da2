// The field editors as the sysop and the caller see them: each editor in its
// door form (a caller on COM1, keys from both sides) and its local form.
#include "terminal/field_editors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "platform/ending.h"
#include "platform/screen.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

enum class Form { kDoor, kLocal };
const char* Name(Form form) { return form == Form::kDoor ? "door" : "local"; }

// What a person does, handed over when the editor next waits.
struct Step {
  // kLocal and kCaller carry characters in `keys`; kExtended carries one scan code and no
  // character, which is how the console reports keys that have no code of their own.
  enum Kind { kLocal, kCaller, kExtended } kind;
  std::string keys;
  // Read for kExtended steps alone; L and C leave it at 0.
  uint8_t scan_code = 0;
};
Step L(std::string keys) { return {Step::kLocal, std::move(keys)}; }
// The argument is a std::string, so a literal ends at its first NUL. Keys that hold the code 0
// must come in as a string built with an explicit length.
Step C(std::string keys) { return {Step::kCaller, std::move(keys)}; }
Step X(uint8_t scan_code) { return {Step::kExtended, "", scan_code}; }

constexpr uint8_t kScanCursorUp = 72;

// Field texts are written with "~" for the CP437 light shade of the fill.
std::string Shaded(std::string text) {
  // Every "~" is turned, so an expected text passed through here cannot hold a real tilde.
  for (char& c : text) {
    if (c == '~') c = '\xB0';
  }
  return text;
}

using testing::EndingOf;

// One run of an editor: a board, the fakes and the terminal, in door form
// with a caller on COM1 or in local form.
struct Rig {
  // The initialisers build a chain: the session works on the board, the terminal on the session's
  // platform, and the editors keep a reference to the terminal. A fresh Rig per case keeps
  // screens, script, clock and beep count from leaking into the next case.
  explicit Rig(Form form, bool ansi = true)
      : session(board), terminal(session.platform()), editors(terminal), form(form) {
    if (form == Form::kDoor) {
      EXPECT_TRUE(terminal.link().Open(1));
    }
    // The port number chooses the form. With 0, EditLoop takes no caller's keys and does not watch
    // the carrier, and InputText, InputField and InputLine hand over to the local line editor.
    // InputDate and InputTime take their ANSI flag as an argument instead of from the terminal, so
    // a test has to pass them the same value it gave the rig.
    terminal.SetTerminal(form == Form::kDoor ? 1 : 0, ansi, false);
    terminal.StartIdleWatch();
  }

  // In the door form each side types as given; in the local form the sysop
  // types everything.
  void Feed(const std::vector<Step>& steps) {
    // The steps go into one script in table order, so keys from the two sides arrive interleaved
    // just as the table lists them.
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::kExtended:
          session.script().LocalExtended(step.scan_code);
          break;
        case Step::kCaller:
          // The break leaves the switch in the door form. In the local form the step falls through
          // and the same keys come from the console, so one table row must give the same text in
          // both forms.
          if (form == Form::kDoor) {
            session.script().Caller(step.keys);
            break;
          }
          [[fallthrough]];
        case Step::kLocal:
          session.script().Local(step.keys);
          break;
      }
    }
  }

  // A field as the screens draw it: the value in white, the magenta fill up
  // to the width, the cursor right after the value.
  void DrawField(int row, int column, const std::string& value, size_t width, char fill = '\xB0') {
    // The value must not be longer than `width`: the difference is unsigned and would wrap to a
    // huge fill count. With "12-3" in a width of 8 at column 20, the value takes columns 20 to 23,
    // four fill cells follow, and the cursor ends at column 24.
    terminal.GotoBoth(column, row);
    terminal.WriteBoth("\x1B[37;1m" + value + "\x1B[35;1m" +
                       std::string(width - value.size(), fill));
    // The cursor has to come back to the end of the value. The editors keep no column of their
    // own; they echo at the cursor and count back from it on Backspace, so a cursor left after the
    // fill would put every later write in the wrong cell.
    terminal.GotoBoth(column + static_cast<int>(value.size()), row);
  }

  // The screens that show the edit: both in the door form.
  std::vector<const Screen*> Screens() const {
    if (form == Form::kDoor) return {&session.local(), &session.caller()};
    return {&session.local()};
  }

  // The declaration order is the construction order, and it must stay board, session, terminal,
  // editors: each is built from the one before it. Destruction runs the other way, so nothing
  // outlives what it refers to.
  TestBoard board;
  Session session;
  Terminal terminal;
  FieldEditors editors;
  Form form;
};

// The cells from `column` on hold `expected`, typed characters in white and
// fill shades in light magenta.
void ExpectCells(const Screen& screen, int row, int column, const std::string& expected,
                 const std::string& where) {
  // The texts are compared first as a whole, so the colour loop below can go by `expected` alone.
  EXPECT_EQ(TextAt(screen, row, column, static_cast<int>(expected.size())), expected) << where;
  for (size_t i = 0; i < expected.size(); ++i) {
    uint8_t attr = screen.At(row, column + static_cast<int>(i)).attr;
    // A blank cell gets no colour check, since its foreground cannot be seen. The fill and the
    // typed characters differ in colour, so a colour left switched after an erase shows up in the
    // next character typed.
    if (expected[i] == '\xB0') {
      EXPECT_EQ(Foreground(attr), kLightMagenta) << where << " cell " << i;
    } else if (expected[i] != ' ') {
      EXPECT_EQ(Foreground(attr), kWhite) << where << " cell " << i;
    }
  }
}

constexpr int kRow = 5;
constexpr int kColumn = 20;

TEST(InputDateTest, KeysFromBothSidesGiveTheDateAndTheScreen) {
  // "12-3" has 4 characters, so Backspace takes two cells: the cursor goes from column 24 to 22
  // and both cells are refilled. "12-31-93" under three Backspaces shrinks from 8 to 7, then 5,
  // then 4 characters, leaving "12-3"; typing 0, 9, 4 then gives "12-30", "12-30-9" and
  // "12-30-94". In the case with letters, the keys up to the caller's last 1 make "12-31", 9
  // brings its dash along, x is dropped, 3 fills the eighth place and 7 is refused.
  struct Case {
    const char* name;
    std::string initial;
    std::vector<Step> steps;
    std::string result;
    std::string field;  // the 8 cells of the field afterwards
  } cases[] = {
      {"dashes go in by themselves",
       "",
       {L("12"), C("31"), L("93"), C("\r")},
       "12-31-93",
       "12-31-93"},
      {"backspace after a dash takes it along", "12-3", {L("\b\r")}, "12", Shaded("12~~~~~~")},
      {"letters and a ninth digit are ignored",
       "",
       {C("1a2b3/1"), L("9x37\r")},
       "12-31-93",
       "12-31-93"},
      {"enter first keeps the stored date", "01-02-94", {C("\r")}, "01-02-94", "01-02-94"},
      {"backspace over the end of a full date",
       "01-02-94",
       {L("\b\b\r")},
       "01-02",
       Shaded("01-02~~~")},
      {"retyped after erasing", "12-31-93", {L("\b\b\b"), C("094\r")}, "12-30-94", "12-30-94"},
      {"backspace on an empty date does nothing",
       "",
       {L("\b\b"), C("1\r")},
       "1",
       Shaded("1~~~~~~~")},
      {"escape and extended keys are not digits",
       "",
       {L("\x1B"), X(kScanCursorUp), X(kScanAltC), C("4\r")},
       "4",
       Shaded("4~~~~~~~")},
  };
  for (const Case& c : cases) {
    // Both forms run the same EditLoop here, as InputDate has no separate local editor; the local
    // form merely gets every key from the console.
    for (Form form : {Form::kDoor, Form::kLocal}) {
      std::string where = std::string(c.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.DrawField(kRow, kColumn, c.initial, 8);
      rig.Feed(c.steps);
      EXPECT_EQ(rig.editors.InputDate(true, c.initial), c.result) << where;
      for (const Screen* screen : rig.Screens()) {
        ExpectCells(*screen, kRow, kColumn, c.field, where);
        EXPECT_EQ(screen->cursor_row(), kRow) << where;
        // Enter is not echoed, so the cursor must stand right after the last character kept, even
        // when an erase has just written fill cells beyond it.
        EXPECT_EQ(screen->cursor_column(), kColumn + static_cast<int>(c.result.size())) << where;
      }
      // One case presses Alt-C. Inside a field it must be dropped like any extended key and must
      // not open the chat.
      EXPECT_FALSE(ScreenHas(rig.session.local(), "Chat")) << where;
    }
  }
}

TEST(InputTimeTest, KeysFromBothSidesGiveTheTimeAndTheScreen) {
  // "14:3" has 4 characters, so one Backspace takes the 3 and the colon and leaves "14". With
  // "14:30" the first Backspace takes the 0 alone, the second takes "3" and ":", and the 5 typed
  // next brings a new colon: "14:5". A colon that is typed is not a digit and is dropped; the
  // editor adds its own when the third digit comes.
  struct Case {
    const char* name;
    std::string initial;
    ErasedCells erased;
    std::vector<Step> steps;
    std::string result;
    std::string field;  // the 5 cells of the field afterwards
  } cases[] = {
      {"the caller types a time", "", ErasedCells::kFill, {C("1430\r")}, "14:30", "14:30"},
      {"the sysop types a time", "", ErasedCells::kBlank, {L("0905\r")}, "09:05", "09:05"},
      {"backspace after the colon, shaded",
       "14:3",
       ErasedCells::kFill,
       {L("\b\r")},
       "14",
       Shaded("14~~~")},
      {"backspace after the colon, blank",
       "14:3",
       ErasedCells::kBlank,
       {C("\b\r")},
       "14",
       Shaded("14  ~")},
      {"letters, a typed colon and a sixth digit are ignored",
       "",
       ErasedCells::kFill,
       {C("1x4:3"), L("09\r")},
       "14:30",
       "14:30"},
      {"enter first keeps the stored time",
       "08:15",
       ErasedCells::kBlank,
       {L("\r")},
       "08:15",
       "08:15"},
      {"erased back and typed again",
       "14:30",
       ErasedCells::kFill,
       {C("\b\b"), L("5\r")},
       "14:5",
       Shaded("14:5~")},
  };
  for (const Case& c : cases) {
    for (Form form : {Form::kDoor, Form::kLocal}) {
      std::string where = std::string(c.name) + " (" + Name(form) + ")";
      Rig rig(form);
      // The field is drawn with the shade even when the editor erases with blanks. That tells
      // erased cells from untouched ones: after "14:3" loses two cells the field reads "14", two
      // blanks, and the one shade drawn at the start.
      rig.DrawField(kRow, kColumn, c.initial, 5);
      rig.Feed(c.steps);
      EXPECT_EQ(rig.editors.InputTime(true, c.initial, c.erased), c.result) << where;
      for (const Screen* screen : rig.Screens()) {
        ExpectCells(*screen, kRow, kColumn, c.field, where);
        EXPECT_EQ(screen->cursor_column(), kColumn + static_cast<int>(c.result.size())) << where;
      }
    }
  }
}

TEST(InputDateTest, WithoutAnsiTheCallerGetsTheBareCharacters) {
  Rig rig(Form::kDoor, false);
  rig.Feed({C("123193\r")});
  EXPECT_EQ(rig.editors.InputDate(false, ""), "12-31-93");
  // Each echo begins with a colour sequence, yet the line must carry nothing but the eight
  // characters, dashes included: without ANSI, WriteBoth has to keep the sequences from the
  // caller.
  EXPECT_EQ(rig.session.link().sent(), "12-31-93");
  EXPECT_EQ(RowAt(rig.session.local(), 1), "12-31-93");
}

// InputText, InputField and InputLine share one table shape: a prompt at the
// start of row 10, the field after it.
struct LineCase {
  const char* name;
  // Also the width in which the field is drawn, so `initial` may not be longer than this.
  size_t max_length;
  // InputText takes neither an initial text nor a set, so its cases leave this and `allowed`
  // empty; a value here would be drawn but not edited.
  std::string initial;
  // Keys are upper-cased before they are looked up, so letters have to stand here in upper case:
  // with "L" both l and L are taken, with "l" neither would be. Empty lets every character
  // through.
  std::string allowed;
  std::vector<Step> steps;
  std::string result;
  std::string row;  // row 10 afterwards, without trailing blanks
  int beeps;        // in the local form; the door form never beeps
};

enum class LineEditor { kText, kField, kLine };

std::string RunLineEditor(Rig& rig, LineEditor editor, const LineCase& c, Echo echo) {
  switch (editor) {
    case LineEditor::kText:
      return rig.editors.InputText(c.max_length, echo);
    case LineEditor::kField:
      return rig.editors.InputField(c.max_length, c.initial, c.allowed, echo);
    case LineEditor::kLine:
      return rig.editors.InputLine(c.max_length, c.initial, c.allowed, echo);
  }
  // Each enumerator returns above; this line only gives the function a value on the path that the
  // compiler cannot rule out.
  return "";
}

// `drawn_fill` is what the screen put in the field beforehand, not what the editor erases with.
// InputLine's cases draw shades while the editor erases with blanks, so its expected rows show
// both.
void RunLineTable(LineEditor editor, const std::vector<LineCase>& cases, char drawn_fill) {
  for (const LineCase& c : cases) {
    for (Form form : {Form::kDoor, Form::kLocal}) {
      std::string where = std::string(c.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.terminal.GotoBoth(1, 10);
      rig.terminal.WriteBoth("\x1B[33;1mValue: ");
      // "Value: " takes columns 1 to 7, so the field starts at column 8.
      rig.DrawField(10, 8, c.initial, c.max_length, drawn_fill);
      rig.Feed(c.steps);
      EXPECT_EQ(RunLineEditor(rig, editor, c, Echo::kPlain), c.result) << where;
      for (const Screen* screen : rig.Screens()) {
        EXPECT_EQ(RowAt(*screen, 10), c.row) << where;
        // RowAt cuts trailing blanks, so an empty text leaves "Value:", 6 characters, and
        // substr(7) on that would throw. The guard turns it into an empty expectation. Because of
        // the same cut, a blank erased at the end of the row does not appear in `row`.
        ExpectCells(*screen, 10, 8, c.row.size() > 7 ? c.row.substr(7) : "", where);
      }
      if (form == Form::kDoor) {
        // What these tables have refused are ordinary characters and extended keys, which the door
        // form drops silently. A refused line end would sound here, and no case types one.
        EXPECT_EQ(rig.session.console().beeps(), 0) << where;
        EXPECT_EQ(rig.session.local().cursor_row(), 10) << where;
        EXPECT_EQ(rig.session.local().cursor_column(), 8 + static_cast<int>(c.result.size()))
            << where;
      } else {
        EXPECT_EQ(rig.session.console().beeps(), c.beeps) << where;
        // LocalLine writes a line end after the edit, which moves the cursor from row 10 to the
        // start of row 11. DoorLine writes nothing for Enter, so there the cursor stays after the
        // text.
        EXPECT_EQ(rig.session.local().cursor_row(), 11) << where << ": the next line";
        EXPECT_EQ(rig.session.local().cursor_column(), 1) << where;
      }
      EXPECT_FALSE(ScreenHas(rig.session.local(), "Chat")) << where;
      // The tables press Alt-C and Alt-J in mid-edit; neither may open the chat, leave the marker
      // file or start the shell.
      EXPECT_FALSE(rig.session.files().Exists(kRedrawMarkerName)) << where;
      EXPECT_EQ(rig.session.shell().runs, 0) << where;
    }
  }
}

TEST(InputTextTest, KeysFromBothSides) {
  const std::string nul_b("\0b", 2);
  // In the first case the caller's 8 characters and the sysop's first 7, up to "o", fill the 15
  // places; p, q, r and s are each refused, hence 4 beeps. The extended-key case beeps 3 times,
  // once each for the cursor key, Alt-C and Alt-J. Escape and Backspace on an empty text add
  // nothing to the count.
  RunLineTable(LineEditor::kText,
               {
                   {"fifteen characters from either side",
                    15,
                    "",
                    "",
                    {C("abcdefgh"), L("ijklmnopq"), C("rs\r")},
                    "abcdefghijklmno",
                    "Value: abcdefghijklmno",
                    4},
                   {"backspace erases with a blank",
                    10,
                    "",
                    "",
                    {L("abc\b\b"), C("d\r")},
                    "ad",
                    "Value: ad",
                    0},
                   {"enter first gives an empty text", 10, "", "", {C("\r")}, "", "Value:", 0},
                   {"backspace on an empty text does nothing",
                    10,
                    "",
                    "",
                    {L("\b\b"), C("q\r")},
                    "q",
                    "Value: q",
                    0},
                   {"escape is never taken",
                    10,
                    "",
                    "",
                    {C("a\x1B"), L("\x1B"
                                   "c\r")},
                    "ac",
                    "Value: ac",
                    0},
                   {"extended and Alt keys are not characters",
                    10,
                    "",
                    "",
                    {X(kScanCursorUp), L("x"), X(kScanAltC), X(kScanAltJ), C("y\r")},
                    "xy",
                    "Value: xy",
                    3},
                   {"blanks and punctuation are characters",
                    20,
                    "",
                    "",
                    {L("a b.c\\d"), C("\r")},
                    "a b.c\\d",
                    "Value: a b.c\\d",
                    0},
               },
               ' ');
}

TEST(InputTextTest, TheCallersNulIsNeverTaken) {
  Rig rig(Form::kDoor);
  // The length of 4 keeps the NUL and what follows it; without it the string would end after "a"
  // and the Enter would never be sent. InputText has an empty set, which allows every code, so it
  // is EditLoop that must stop the 0 before the editor's rules see it.
  rig.Feed({C(std::string("a\0b\r", 4))});
  EXPECT_EQ(rig.editors.InputText(10), "ab");
  EXPECT_EQ(RowAt(rig.session.caller(), 1), "ab");
}

TEST(InputFieldTest, KeysFromBothSides) {
  // With five digits at most, "1a23" gives 123 and a beep for the a; 4 and 5 then fill the field
  // and 6 beeps as well, 2 in all. The set is matched in upper case but the key is stored as
  // typed, so "l5" stays in lower case. The telephone number has 13 characters in a field of 14,
  // which leaves one shade.
  RunLineTable(LineEditor::kField,
               {
                   {"digits only, five at most",
                    5,
                    "",
                    "0123456789",
                    {L("1a23"), C("456\r")},
                    "12345",
                    "Value: 12345",
                    2},
                   {"a letter of the set is taken as typed",
                    6,
                    "",
                    "1234567890L",
                    {C("l5"), L("x\r")},
                    "l5",
                    Shaded("Value: l5~~~~"),
                    1},
                   {"enter first keeps the stored value",
                    8,
                    "abc",
                    "",
                    {L("\r")},
                    "abc",
                    Shaded("Value: abc~~~~~"),
                    0},
                   {"backspace first refills with the shade",
                    8,
                    "abc",
                    "",
                    {C("\b\r")},
                    "ab",
                    Shaded("Value: ab~~~~~~"),
                    0},
                   {"telephone numbers",
                    14,
                    "",
                    "1234567890-()+",
                    {C("(555)123-4567x"), L("\r")},
                    "(555)123-4567",
                    Shaded("Value: (555)123-4567~"),
                    1},
                   {"a menu's keys",
                    5,
                    "",
                    "SQMECPI1234567890",
                    {L("s1q"), C("z\r")},
                    "s1q",
                    Shaded("Value: s1q~~"),
                    1},
                   {"escape is not taken even with every character allowed",
                    4,
                    "",
                    "",
                    {L("\x1B"), C("\x1B"
                                  "a\r")},
                    "a",
                    Shaded("Value: a~~~"),
                    0},
                   {"erased and typed again",
                    4,
                    "1234",
                    "0123456789",
                    {L("\b\b\b"), C("9\r")},
                    "19",
                    Shaded("Value: 19~~"),
                    0},
               },
               '\xB0');
}

TEST(InputLineTest, KeysFromBothSides) {
  // "C:\RA" is 5 characters in a width of 6. Two Backspaces turn R and A into blanks, while the
  // sixth cell keeps the shade it was drawn with. In the case that starts with "ab" and a maximum
  // of 3, c fits and both d and e are refused, giving 2 beeps.
  RunLineTable(
      LineEditor::kLine,
      {
          {"a number", 5, "", "1234567890", {C("12x"), L("3\r")}, "123", Shaded("Value: 123~~"), 1},
          {"backspace erases with a blank",
           6,
           "C:\\RA",
           "",
           {L("\b\b"), C("\r")},
           "C:\\",
           Shaded("Value: C:\\  ~"),
           0},
          {"a letter of the set in either case",
           6,
           "",
           "1234567890A",
           {L("a1A"), C("\r")},
           "a1A",
           Shaded("Value: a1A~~~"),
           0},
          {"full at the maximum length", 3, "ab", "", {C("cd"), L("e\r")}, "abc", "Value: abc", 2},
          {"enter first keeps the stored value",
           6,
           "HELLO",
           "",
           {C("\r")},
           "HELLO",
           Shaded("Value: HELLO~"),
           0},
      },
      '\xB0');
}

TEST(InputLongTest, TheTextRunsOverTwoRows) {
  // The prompt takes columns 1 to 6 of row 20; the text starts at column 7.
  const std::string a70(70, 'a');
  // Seventy characters from column 7 fill columns 7 to 76. Erasing the 71st leaves 70 characters
  // with the cursor still on row 21, so a new character lands there again without another move.
  // One more Backspace instead goes to column 77 of row 20 and erases leftwards, ending at column
  // 76. A stored text of exactly 70 starts on the first row, so its first Backspace needs no move.
  // The longest text puts 65 characters on row 21 and ends at column 72.
  struct Case {
    const char* name;
    std::string initial;
    std::vector<Step> steps;
    std::string result;
    std::string first_row;   // row 20 from column 7, without trailing blanks
    std::string second_row;  // row 21 from column 7, without trailing blanks
    int cursor_row;
    int cursor_column;
  } cases[] = {
      {"the 71st character goes to the next row",
       "",
       {L(a70), C("b\r")},
       a70 + "b",
       a70,
       "b",
       21,
       8},
      {"backspace takes it back, a second one goes up",
       "",
       {C(a70), L("b\b"), C("\b\r")},
       std::string(69, 'a'),
       std::string(69, 'a'),
       "",
       20,
       76},
      {"a stored text of 70 erases in place",
       std::string(70, 'x'),
       {L("\b\r")},
       std::string(69, 'x'),
       std::string(69, 'x'),
       "",
       20,
       76},
      {"a stored text of 71 goes up on the second backspace",
       std::string(70, 'x') + "y",
       {C("\b\b\r")},
       std::string(69, 'x'),
       std::string(69, 'x'),
       "",
       20,
       76},
      {"typing again after erasing the 71st stays on the second row",
       "",
       {L(a70 + "b\b"), C("c\r")},
       a70 + "c",
       a70,
       "c",
       21,
       8},
      {"135 characters at most",
       "",
       {L(a70), C(std::string(66, 'z') + "\r")},
       a70 + std::string(65, 'z'),
       a70,
       std::string(65, 'z'),
       21,
       72},
      {"escape and extended keys are not taken",
       "",
       {L("a\x1B"), X(kScanCursorUp), X(kScanAltC),
        C("\x1B"
          "b\r")},
       "ab",
       "ab",
       "",
       20,
       9},
      {"enter first keeps the stored text", "menu", {C("\r")}, "menu", "menu", "", 20, 11},
  };
  for (const Case& c : cases) {
    for (Form form : {Form::kDoor, Form::kLocal}) {
      std::string where = std::string(c.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.terminal.GotoBoth(1, 20);
      rig.terminal.WriteBoth("Text: \x1B[37;1m" + c.initial.substr(0, 70));
      // The cursor goes to row 21 for more than 70 characters and not for 70 itself. InputLong
      // draws the same border when it works out where the cursor stands; moving it here for a text
      // of 70 would make the first Backspace erase on the wrong row.
      if (c.initial.size() > 70) {
        rig.terminal.GotoBoth(7, 21);
        rig.terminal.WriteBoth(c.initial.substr(70));
      }
      rig.Feed(c.steps);
      // 135 is the full first row of 70 plus 65 on the second.
      EXPECT_EQ(rig.editors.InputLong(135, c.initial), c.result) << where;
      for (const Screen* screen : rig.Screens()) {
        EXPECT_EQ(RowAt(*screen, 20), "Text: " + c.first_row) << where;
        // The six blanks are columns 1 to 6, left of where the second row begins.
        EXPECT_EQ(RowAt(*screen, 21), c.second_row.empty() ? "" : "      " + c.second_row) << where;
        EXPECT_EQ(RowAt(*screen, 22), "") << where;
        EXPECT_EQ(screen->cursor_row(), c.cursor_row) << where;
        EXPECT_EQ(screen->cursor_column(), c.cursor_column) << where;
      }
    }
  }
}

TEST(LocalFieldInputTest, RefusedKeysBeepAndIgnoredOnesDoNot) {
  // With a maximum of 4, "12345" followed by 6 stores 1234 and beeps for both the 5 and the 6.
  // Escape and the two Backspaces on an empty text are passed over without a sound, so that case
  // expects 0.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string result;
    int beeps;
  } cases[] = {
      {"a key outside the set", {L("1a2\r")}, "12", 1},
      {"the text at its maximum length", {L("12345"), L("6\r")}, "1234", 2},
      {"escape and backspace on an empty text", {L("\x1B\b\b1\r")}, "1", 0},
      {"an extended key", {X(kScanCursorUp), L("3\r")}, "3", 1},
  };
  for (const Case& c : cases) {
    Rig rig(Form::kLocal);
    rig.session.console().DirectWrite("N:");
    rig.Feed(c.steps);
    EXPECT_EQ(rig.editors.LocalFieldInput("", 4, "0123456789", ' ', 15, Echo::kPlain), c.result)
        << c.name;
    EXPECT_EQ(RowAt(rig.session.local(), 1), "N:" + c.result) << c.name;
    EXPECT_EQ(rig.session.console().beeps(), c.beeps) << c.name;
    EXPECT_TRUE(rig.session.clock().sleeps().empty()) << c.name << ": the beep takes no pause";
  }
}

TEST(LocalFieldInputTest, BackspaceWritesTheFillInItsColourAndTheColoursComeBack) {
  Rig rig(Form::kLocal);
  rig.session.console().DirectWrite("abc");
  // The first Backspace writes "#" over c in column 3, the second over b in column 2, and x then
  // replaces the "#" in column 2. One fill cell remains, in column 3, with the cursor on it.
  rig.Feed({L("\b\bx\r")});
  EXPECT_EQ(rig.editors.LocalFieldInput("abc", 10, "", '#', kLightRed, Echo::kPlain), "ax");
  const Screen& screen = rig.session.local();
  EXPECT_EQ(TextAt(screen, 1, 1, 3), "ax#");
  // This cell held a light red "#" before the x. White here shows that the editor put the
  // attribute back after the fill and before the next echo.
  EXPECT_EQ(screen.At(1, 2).attr, MakeAttr(kWhite, kBlack));
  EXPECT_EQ(screen.At(1, 3).attr, MakeAttr(kLightRed, kBlack));
  EXPECT_EQ(rig.session.console().text_attr(), MakeAttr(kWhite, kBlack));
  // Called directly (as the companion programs do) it leaves the cursor after the text.
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(LocalFieldInputTest, HasNoInactivityLimit) {
  Rig rig(Form::kLocal);
  // Ten minutes pass on the fake clock before the first key arrives. InputLine in local form waits
  // in LocalFieldInput, whose policy has no inactivity limit.
  rig.session.script().Idle(10 * 60'000).Local("ok\r");
  int code = EndingOf([&] { EXPECT_EQ(rig.editors.InputLine(10, "", ""), "ok"); });
  // EndingOf gives -1 when the call returned without ending the run.
  EXPECT_EQ(code, -1);
  // Makes sure the idle time really passed on the clock; otherwise the test would succeed without
  // having waited.
  EXPECT_GE(rig.session.clock().MonotonicMs(), 10 * 60'000);
}

// Every editor but the local line editor, by name, in the rig's form.
struct AnyEditor {
  const char* name;
  // Takes the rig as an argument rather than capturing one, so the same list can be run against a
  // new rig each time.
  std::function<std::string(Rig&)> run;
};
// The tests that share this list type digits, the one kind of key that all six editors take;
// InputField's set is digits too. Three editors start with a text, so a result also shows that
// typing appends to it.
std::vector<AnyEditor> AllEditors() {
  return {
      {"InputDate", [](Rig& r) { return r.editors.InputDate(true, ""); }},
      {"InputTime", [](Rig& r) { return r.editors.InputTime(true, "", ErasedCells::kFill); }},
      {"InputText", [](Rig& r) { return r.editors.InputText(10); }},
      {"InputField", [](Rig& r) { return r.editors.InputField(10, "7", "0123456789"); }},
      {"InputLong", [](Rig& r) { return r.editors.InputLong(135, "text"); }},
      {"InputLine", [](Rig& r) { return r.editors.InputLine(10, "x", ""); }},
  };
}

// The sysop's Alt-H while the caller types: every editor's door form hangs
// up at once (what the caller types after it is never taken); at the
// console it is a key of no editor.
TEST(FieldEditorsTest, TheSysopsAltHHangsUpInEveryDoorEditorWhileTheCallerTypes) {
  // The keys are 1, 2, 3, 4 in every case. The date and time editors add their separator before
  // the 3, and the editors with an initial text put the digits after it.
  const std::map<std::string, std::string> local_results = {
      {"InputDate", "12-34"},  {"InputTime", "12:34"},    {"InputText", "1234"},
      {"InputField", "71234"}, {"InputLong", "text1234"}, {"InputLine", "x1234"},
  };
  for (const AnyEditor& editor : AllEditors()) {
    for (Form form : {Form::kDoor, Form::kLocal}) {
      const std::string where = std::string(editor.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.terminal.GotoBoth(1, 10);
      // The Alt key comes between the caller's two halves, so the edit is already under way when
      // it is pressed and there are still keys to come afterwards.
      rig.Feed({C("12"), X(kScanAltH), C("34\r")});
      std::string result;
      // An ending leaves the editor as an exception, so in the door form `result` is not assigned.
      const int ending = EndingOf([&] { result = editor.run(rig); });
      if (form == Form::kDoor) {
        EXPECT_EQ(ending, 0) << where << ": the run ends";
        // DTR is dropped and then raised again, exactly once each.
        EXPECT_EQ(rig.session.link().dtr_changes(), (std::vector<bool>{false, true})) << where;
        EXPECT_FALSE(rig.session.script().done()) << where << ": the caller's 34 is not taken";
        EXPECT_EQ(RowAt(rig.session.local(), 10), "") << where << ": the local screen is cleared";
      } else {
        EXPECT_EQ(ending, -1) << where << ": the edit goes on";
        EXPECT_EQ(result, local_results.at(editor.name)) << where;
      }
    }
  }
}

TEST(FieldEditorsTest, CarrierLossEndsTheRunFromEveryDoorEditor) {
  for (const AnyEditor& editor : AllEditors()) {
    Rig rig(Form::kDoor);
    rig.board.Write(testing::UnlockedMarkerPath(), "");
    // Checks that the path written above and the name looked up here mean the same file, so the
    // test really starts with the marker in place.
    ASSERT_TRUE(rig.session.files().Exists(kUnlockedMarkerName));
    // The "2" and Enter after the loss would finish the edit normally. An editor that missed the
    // carrier would return a text, and no ending would be caught.
    rig.session.script().Local("1").DropCarrier().Local("2\r");
    const std::optional<ProgramEnding> ending = testing::EndingThrownBy([&] { editor.run(rig); });
    ASSERT_TRUE(ending.has_value()) << editor.name;
    EXPECT_EQ(ending->exit_code(), 0) << editor.name;
    EXPECT_EQ(ending->reason(), "carrier lost") << editor.name;
    EXPECT_EQ(rig.session.clock().sleeps(), (std::vector<int>{2000})) << editor.name;
    EXPECT_EQ(RowAt(rig.session.local(), 1), "") << editor.name << ": the local screen is cleared";
  }
}

TEST(FieldEditorsTest, InactivityEndsTheRunFromEveryEditorButTheLocalLineEditor) {
  for (Form form : {Form::kDoor, Form::kLocal}) {
    for (const AnyEditor& editor : AllEditors()) {
      std::string where = std::string(editor.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.session.script().Local("1");  // a key, then nothing more
      // In local form these three hand over to LocalFieldInput, which watches nothing. The date,
      // the time and the long text stay in EditLoop, which drops the carrier watch there but keeps
      // the inactivity limit.
      if (form == Form::kLocal &&
          (std::string(editor.name) == "InputText" || std::string(editor.name) == "InputField" ||
           std::string(editor.name) == "InputLine")) {
        // Limits the idle waits of the fake; without it an editor with no time limit would wait
        // forever in the test.
        rig.session.waiter().max_idle_waits = 5;
        // The local line editor waits on: the session runs out of script instead.
        EXPECT_THROW(editor.run(rig), std::runtime_error) << where;
        continue;
      }
      EXPECT_EQ(EndingOf([&] { editor.run(rig); }), 0) << where;
      EXPECT_EQ(RowAt(rig.session.local(), 1), "") << where << ": the local screen is cleared";
      EXPECT_EQ(rig.session.clock().Now().minute, 7) << where;
      if (form == Form::kDoor) {
        EXPECT_TRUE(ScreenHas(rig.session.caller(), "Inactivity Timeout - Returning To BBS"))
            << where;
      }
    }
  }
}

TEST(FieldEditorsTest, WhatTheCallerTypedBeforeTheFieldOpenedIsDropped) {
  for (const AnyEditor& editor : AllEditors()) {
    Rig rig(Form::kDoor);
    // Type puts the characters on the line at once, before the editor runs, whereas the script's
    // keys come when the editor first waits. Begin therefore purges "99" and its Enter but not the
    // "5". Had the Enter stayed, it would have ended the edit with 99 in the text.
    rig.session.link().Type("99\r");
    rig.session.script().Caller("5\r");
    std::string result = editor.run(rig);
    EXPECT_EQ(result.find("99"), std::string::npos) << editor.name << ": " << result;
    EXPECT_EQ(rig.editors.last_key(), '\r') << editor.name;
  }
}

TEST(FieldEditorsTest, AnEnterFromTheSysopEndsTheEditBeforeTheCallersCharacter) {
  Rig rig(Form::kDoor);
  // After "ab" the x is put on the line just before the sysop's Enter, so both are ready for the
  // same pass. EditLoop handles the local key first and returns on Enter without looking at the
  // caller's character; the other order would give "abx".
  rig.session.script().Local("ab").Then([&] { rig.session.link().Type("x"); }).Local("\r");
  EXPECT_EQ(rig.editors.InputLine(10, "", ""), "ab");
}

// Every file below the board's folder, as bytes.
std::string EverythingOnDisk(const TestBoard& board) {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Path(""))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The file name goes in as well as the bytes, so a typed text used as a name would be found
    // too.
    all += entry.path().filename().string() + "\n" + bytes.str();
  }
  return all;
}

TEST(FieldEditorsTest, AMaskedEntryNeverShowsTheTypedText) {
  using Run = std::function<std::string(Rig&)>;
  struct Case {
    const char* name;
    Run run;
    // No field is drawn beforehand, so the shade in InputField's row can only come from the
    // Backspace over the x. The other two erase with a blank, which RowAt cuts off.
    std::string row;  // row 1 afterwards: the backspace left its erase fill
  } cases[] = {
      {"InputText", [](Rig& r) { return r.editors.InputText(15, Echo::kMasked); },
       "Password: *******"},
      {"InputLine", [](Rig& r) { return r.editors.InputLine(15, "", "", Echo::kMasked); },
       "Password: *******"},
      {"InputField", [](Rig& r) { return r.editors.InputField(15, "", "", Echo::kMasked); },
       Shaded("Password: *******~")},
  };
  for (const Case& c : cases) {
    for (Form form : {Form::kDoor, Form::kLocal}) {
      std::string where = std::string(c.name) + " (" + Name(form) + ")";
      Rig rig(form);
      rig.terminal.WriteBoth("Password: ");
      // The x and its Backspace cancel out, so both sides together give "Secret7" and seven mask
      // characters stay on the screen.
      rig.Feed({L("Sec"), C("ret7x\b"), L("\r")});
      EXPECT_EQ(c.run(rig), "Secret7") << where;
      for (const Screen* screen : rig.Screens()) {
        EXPECT_EQ(RowAt(*screen, 1), c.row) << where;
        // The two halves are looked for separately, since each comes from a different side and one
        // could show without the other.
        EXPECT_FALSE(ScreenHas(*screen, "Sec")) << where;
        EXPECT_FALSE(ScreenHas(*screen, "ret7")) << where;
      }
      EXPECT_EQ(rig.session.link().sent().find("Sec"), std::string::npos) << where;
      EXPECT_EQ(rig.session.link().sent().find("ret7"), std::string::npos) << where;
      std::string disk = EverythingOnDisk(rig.board);
      EXPECT_EQ(disk.find("Sec"), std::string::npos) << where;
      EXPECT_EQ(disk.find("ret7"), std::string::npos) << where;
    }
  }
}

}  // namespace
}  // namespace kav
