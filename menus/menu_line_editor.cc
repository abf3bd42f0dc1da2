/*
 * Lets the sysop change one menu record on a framed screen and writes it back only after a yes on
 * leaving. A LineEditor keeps a working copy of the record beside the encoded bytes as they were
 * loaded. RunScreen waits for keys and calls the bound handler, which changes the working copy and
 * shows the new value. The number, flag and day forms point straight into that copy, so it has to
 * stay where it is while they live. On leaving, the loaded bytes tell whether the line on disk was
 * changed in the meantime.
 */
#include "menus/menu_line_editor.h"

#include <string>
#include <vector>

#include "menus/frame_edits.h"
#include "menus/menu_colours.h"
#include "menus/menu_file_gone.h"
#include "menus/menu_frame.h"
#include "menus/menu_rebuild.h"
#include "menus/number_chart.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/menu_encodings.h"
#include "terminal/ansi.h"
#include "terminal/field_form.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr char kDigits[] = "1234567890";

// The reset goes before the cyan so that brightness or a background set by a label does not carry
// over into the bars.
const std::string& Frame() {
  static const std::string frame = std::string(ansi::kReset) + ansi::kCyan;
  return frame;
}

// The rows of the edit screen, 1 to 20.
std::vector<std::string> EditScreenRows() {
  auto row = [](std::vector<FramePiece> pieces) { return FrameRow(Frame(), pieces); };
  auto three = [&](char a, const char* first, char b, const char* second, char c,
                   const char* third) {
    // A label with a value takes 14 cells, 3 for the bracketed key and 11 for the name, so its
    // value starts 15 columns on: 2 gives 17, 24 gives 39 and 49 gives 64.
    return row({FrameLabel(2, a, first), FrameLabel(24, b, second), FrameLabel(49, c, third)});
  };
  return {
      FrameTop(Frame(), Frame()),
      row({FrameLabel(2, 'A', " Display  :")}),
      FrameLongTextRow(Frame(), 70),
      FrameLongTextRow(Frame(), 65),
      row({FrameLabel(2, 'B', " Data     :")}),
      FrameLongTextRow(Frame(), 70),
      FrameLongTextRow(Frame(), 65),
      row({FrameLabel(2, 'C', " Action   :")}),
      three('D', " HotKey   :", 'K', " A Flags  :", 'R', " Time Used:"),
      three('E', " AutoExec :", 'L', " B Flags  :", 'S', " Time Left:"),
      three('F', " Colour   :", 'M', " C Flags  :", 'T', " Min Speed:"),
      three('G', " Min Sec  :", 'N', " D Flags  :", 'U', " Max Speed:"),
      three('H', " Max Sec  :", 'O', " Age      :", 'V', " Credit   :"),
      three('I', " Flat Cost:", 'P', " Time Cost:", 'W', " Terminal :"),
      three('J', " Nodes", 'Q', " Groups", 'X', " Quit"),
      row({FrameText(2, "*Day Times*")}),
      row({FrameLabel(2, '1', " Sunday   :"), FrameLabel(29, '2', " Monday  :"),
           FrameLabel(55, '3', " Tuesday:")}),
      row({FrameLabel(2, '4', " Wednesday:"), FrameLabel(29, '5', " Thursday:"),
           FrameLabel(55, '6', " Friday :")}),
      row({FrameLabel(2, '7', " Saturday :")}),
      FrameBottom(Frame()),
  };
}

// Where day d's (Sunday 0) start time stands; its stop time is six columns on.
struct DayPlace {
  int column;
  int row;
};
// These places depend on the labels in EditScreenRows: Monday's label starts at 29 and takes 13
// cells, so its times stand at 43. The third column's times fill 68 to 78, the last cell inside
// the frame.
constexpr DayPlace kDays[7] = {{17, 17}, {43, 17}, {68, 17}, {17, 18},
                               {43, 18}, {68, 18}, {17, 19}};

// The rows of a flag set A-D.
constexpr int kFlagColumn = 39;
// Key K's set stands on row 9, key N's on row 12, beside their labels.
constexpr int kFlagFirstRow = 9;

// The labels are padded to 15 cells so that each covers the one before it without blanking. A
// value above 2 has no label and gives an empty text, which leaves the cells as they are.
std::string TerminalLabel(uint8_t terminal) {
  switch (terminal) {
    case 0:
      return "Ansi/Avatar/Asc";
    case 1:
      return "Ansi Only      ";
    case 2:
      return "Avatar Only    ";
  }
  return "";
}

// Blanks nothing, so a text that can follow a longer one must bring its own padding.
std::string White(int column, int row, std::string_view text) {
  return ansi::kBrightWhite + ansi::At(column, row) + std::string(text);
}

std::string ActionText(uint8_t type) {
  return ansi::kBrightWhite + BlankAt(17, 8, 60) + ActionTypeText(type);
}

std::string HotKeyText(const FixedText<8>& hot_key) {
  return ansi::kBrightWhite + BlankAt(17, 9, 5) + HotKeyShown(hot_key, "Enter", "Space");
}

// Auto execution is not a field of its own but a special value of the hot key. A change to either
// therefore has to redraw both texts.
std::string AutoExecText(const FixedText<8>& hot_key) {
  return White(17, 10, IsAutoExec(hot_key) ? "Yes" : "No ");
}

// The reset at the end keeps the line's background out of whatever is written next.
std::string ColourSample(int foreground, int background, int row) {
  return LineColour(foreground, background) + ansi::At(17, row) + "COLOUR" + ansi::kReset;
}

std::string DayText(const MenuRecord& record, int day) {
  return White(kDays[day].column, kDays[day].row,
               TimeText(record.StartTime[static_cast<size_t>(day)]) + " " +
                   TimeText(record.StopTime[static_cast<size_t>(day)]));
}

// One run of the editor on one line. The forms' getters and setters hold pointers and references
// into record_, so an editor must not be copied or moved once it is built.
class LineEditor {
 public:
  // The order of the members matters: loaded_ is encoded from the argument before record_ moves it
  // away, and the forms come last because their fields refer to record_.
  LineEditor(MenuSession& session, int line, MenuRecord record)
      : session_(session),
        terminal_(session.terminal),
        line_(line),
        loaded_(EncodeMenuRecord(record)),
        record_(std::move(record)),
        numbers_(terminal_, session.editors, NumberFields(), NumberStyle()),
        flags_(terminal_, session.editors, FlagFields()),
        days_(terminal_, session.editors, DayFields()) {}

  // Binds each key to its handler and hands control to RunScreen. A handler answers kStay when it
  // has redrawn its own cells, kRedraw when something else covered the screen, and kLeave to end
  // the editor.
  void Run() {
    ScreenSpec screen_spec;
    screen_spec.draw = [this] { DrawScreen(); };
    screen_spec.draw_values = [this] { DrawValues(); };
    screen_spec.before_key = [this] { EraseKeyEcho(terminal_); };
    screen_spec.erase_echo = false;
    // The handler gets the pressed key, so one method can serve several fields.
    auto bind = [&](char key, After (LineEditor::*handler)(char)) {
      screen_spec.keys.push_back(
          {key, Changes::kNothing, [this, handler](char k) { return (this->*handler)(k); }});
    };
    bind('A', &LineEditor::EditDisplay);
    bind('B', &LineEditor::EditData);
    bind('C', &LineEditor::StepAction);
    bind('D', &LineEditor::TakeHotKey);
    bind('E', &LineEditor::ToggleAutoExec);
    bind('F', &LineEditor::StepColour);
    // These keys must match those in NumberFields, because EditNumber uses what Find returns for
    // the key without a check.
    for (char key : {'G', 'H', 'I', 'O', 'P', 'R', 'S', 'T', 'U', 'V'}) {
      bind(key, &LineEditor::EditNumber);
    }
    bind('J', &LineEditor::SelectNumbers);
    bind('Q', &LineEditor::SelectNumbers);
    for (char key : {'K', 'L', 'M', 'N'}) bind(key, &LineEditor::EditFlags);
    bind('W', &LineEditor::StepTerminal);
    for (char key = '1'; key <= '7'; ++key) bind(key, &LineEditor::EditDay);
    bind('X', &LineEditor::Quit);
    RunScreen(terminal_, screen_spec);
  }

 private:
  void DrawScreen() {
    terminal_.ClearBoth();
    session_.ShowStatusLine();
    for (const std::string& row : EditScreenRows()) terminal_.WriteLineBoth(row);
    terminal_.WriteBoth(SelectPromptText(SelectAfter::kFreshScreen));
  }

  // Gathers the values into one string and sends it in a single write. It reads record_ and not
  // the file, so a redraw in the middle of an edit keeps changes that are not saved yet.
  void DrawValues() {
    const MenuRecord& r = record_;
    std::string out = FrameLongText(3, r.Display.view()) + FrameLongText(6, r.Data.view()) +
                      ActionText(r.ActionType) + HotKeyText(r.HotKey) + AutoExecText(r.HotKey) +
                      ColourSample(r.Foreground, r.Background, 11);
    for (const FormField& field : numbers_.fields()) out += numbers_.ValueText(field);
    for (int set = 0; set < 4; ++set) {
      out += White(
          kFlagColumn, kFlagFirstRow + set,
          FlagText(r.FlagsOn[static_cast<size_t>(set)], r.FlagsOff[static_cast<size_t>(set)]));
    }
    out += White(64, 14, TerminalLabel(r.Terminal));
    for (int day = 0; day < 7; ++day) out += DayText(r, day);
    terminal_.WriteBoth(out);
    // "Select:" fills columns 1 to 7 of row 24, so the key is awaited at column 8.
    terminal_.GotoBoth(8, 24);
  }

  // --- Texts ---

  After EditDisplay(char) {
    // 3 is the first of the two rows Display stands on, the same as in DrawValues; Data starts on
    // row 6.
    EditFrameLongText(session_, 3, record_.Display);
    return After::kStay;
  }
  After EditData(char) {
    EditFrameLongText(session_, 6, record_.Data);
    return After::kStay;
  }

  // --- Stepped values ---

  After StepAction(char) {
    // The counter is kept apart from the record because it may hold a number outside the table.
    // After S and 99 on a line of type 5 the counter is 99 while the record still says 5.
    int counter = record_.ActionType;
    // "\rS" lists the keys that end the stepping: Enter at once, S after its number has been
    // answered.
    StepValue(
        terminal_, "Press + To For Next, - For Previous or S To Select Manually", "\rS",
        [this, &counter](char key) -> std::string {
          if (key == '+' || key == '-') {
            // A stored type past the table steps into it: "+" to its
            // start, "-" to its end.
            if (key == '+') counter = (counter >= kActionTypeCount - 1) ? 0 : counter + 1;
            // With 75 types, both 0 and a stored 99 step back to 74, while 5 steps back to 4.
            if (key == '-') {
              counter = (counter <= 0 || counter >= kActionTypeCount) ? kActionTypeCount - 1
                                                                      : counter - 1;
            }
            record_.ActionType = static_cast<uint8_t>(counter);
            return ActionText(record_.ActionType);
          }
          if (key != 'S') return "";
          terminal_.WriteBoth(ansi::kBrightWhite + BlankAt(17, 8, 60) + std::to_string(counter));
          const std::string answer =
              session_.editors.InputLine(2, std::to_string(counter), kDigits);
          // An emptied answer counts as 0 and so picks the first type.
          counter = static_cast<int>(DigitsValue(answer));
          if (counter < kActionTypeCount) record_.ActionType = static_cast<uint8_t>(counter);
          return White(17, 8, ActionTypeText(record_.ActionType));
        });
    // A counter outside the table is dropped here, so a stored type 99 survives when the sysop
    // opens this field and just presses Enter.
    if (counter >= 0 && counter < kActionTypeCount) {
      record_.ActionType = static_cast<uint8_t>(counter);
    }
    return After::kStay;
  }

  After TakeHotKey(char) {
    terminal_.GotoBoth(17, 9);
    char key;
    {
      // Echo is off for this one key only, since HotKeyText writes a name such as "Enter" in its
      // place; the block ends before that text goes out.
      NoEcho no_echo(terminal_);
      key = terminal_.WaitKey();
    }
    record_.HotKey.Set(std::string(1, key));
    // The new key replaces an auto execution mark, so the Yes or No below it may change too.
    terminal_.WriteBoth(HotKeyText(record_.HotKey) + AutoExecText(record_.HotKey));
    return After::kStay;
  }

  // Switching on overwrites the hot key, and switching off leaves it empty: M becomes the mark,
  // then nothing. The earlier key does not come back.
  After ToggleAutoExec(char) {
    terminal_.GotoBoth(17, 10);
    record_.HotKey.Set(IsAutoExec(record_.HotKey) ? "" : std::string(1, kHotKeyAutoExec));
    terminal_.WriteBoth(AutoExecText(record_.HotKey) + HotKeyText(record_.HotKey));
    return After::kStay;
  }

  After StepColour(char) {
    StepColourPair(terminal_, record_,
                   [this] { return ColourSample(record_.Foreground, record_.Background, 11); });
    return After::kStay;
  }

  After StepTerminal(char) {
    terminal_.GotoBoth(64, 14);
    // Steps 0, 1, 2 and back to 0. A stored value above 2, such as 3, also goes to 0.
    record_.Terminal = record_.Terminal < 2 ? static_cast<uint8_t>(record_.Terminal + 1) : 0;
    terminal_.WriteBoth(White(64, 14, TerminalLabel(record_.Terminal)));
    return After::kStay;
  }

  // --- Numbers, flags, day times ---

  static FormStyle NumberStyle() {
    FormStyle style;
    style.value_colour = ansi::kBrightWhite;
    style.before_redraw = "";
    return style;
  }

  // The number fields: where each stands, how many cells are blanked for
  // it and how many digits it takes. Narrow fields keep the low bits.
  std::vector<FormField> NumberFields() {
    MenuRecord& r = record_;
    // Number fields share one path: get turns the value into text, the sysop edits that text, and
    // set turns the entry back. kDigits has no minus, so a sign can only come from the stored
    // value.
    auto field = [](char key, int column, int row, int blanked, size_t digits, auto get, auto set) {
      return FormField{.key = key,
                       .row = row,
                       .column = column,
                       .shown = blanked,
                       .limit = digits,
                       .allowed = kDigits,
                       .input = FieldInput::kLine,
                       .get = [get] { return std::to_string(get()); },
                       // The start value of a signed field may carry a sign the
                       // sysop takes back unchanged ("-100").
                       .set = [set](const std::string& entry) { set(SignedDigitsValue(entry)); },
                       // A stored number wider than its cells (age 200, speed
                       // 115200) shows whole.
                       .cut_to_shown = false,
                       .blank_first = true};
    };
    // Makes a getter and a setter that hold the record's field by reference, so an accepted entry
    // is in record_ at once. 70000 typed into a 16-bit field is kept as 70000 - 65536 = 4464.
    auto u16 = [](uint16_t& value) {
      return std::pair([&value] { return value; },
                       [&value](int64_t typed) { value = static_cast<uint16_t>(typed & 0xFFFF); });
    };
    auto u8 = [](uint8_t& value) {
      return std::pair([&value] { return value; },
                       [&value](int64_t typed) { value = static_cast<uint8_t>(typed & 0xFF); });
    };
    // No mask is needed for typed numbers here: these fields take at most nine digits, and
    // 999999999 fits in 32 bits.
    auto s32 = [](int32_t& value) {
      return std::pair([&value] { return value; },
                       [&value](int64_t typed) { value = static_cast<int32_t>(typed); });
    };
    std::vector<FormField> fields;
    auto add = [&](char key, int column, int row, int blanked, size_t digits, auto access) {
      fields.push_back(field(key, column, row, blanked, digits, access.first, access.second));
    };
    // After the key come column, row, blanked cells and digit limit. The security fields blank
    // seven cells but take five digits, enough for 65535.
    add('G', 17, 12, 7, 5, u16(r.MinSecurity));
    add('H', 17, 13, 7, 5, u16(r.MaxSecurity));
    add('I', 17, 14, 7, 7, s32(r.FlatCost));
    add('O', 39, 13, 2, 2, u8(r.Age));
    add('P', 39, 14, 9, 9, s32(r.TimeCost));
    add('R', 64, 9, 5, 5, u16(r.TimeUsed));
    add('S', 64, 10, 5, 5, u16(r.TimeLeft));
    add('T', 64, 11, 5, 5, s32(r.MinSpeed));
    add('U', 64, 12, 5, 5, s32(r.MaxSpeed));
    add('V', 64, 13, 9, 9, s32(r.CreditNeeded));
    return fields;
  }

  // The four flag sets (K to N) as "-XO" strings, asked again until all
  // eight flags are typed.
  std::vector<FormField> FlagFields() {
    std::vector<FormField> fields;
    for (int set = 0; set < 4; ++set) {
      const int row = kFlagFirstRow + set;
      uint8_t* on = &record_.FlagsOn[static_cast<size_t>(set)];
      uint8_t* off = &record_.FlagsOff[static_cast<size_t>(set)];
      FormField field;
      field.key = static_cast<char>('K' + set);
      field.row = row;
      field.column = kFlagColumn;
      field.shown = 8;
      field.limit = 8;
      field.allowed = "-XO";
      field.input = FieldInput::kLine;
      field.get = [on, off] { return FlagText(*on, *off); };
      // The first character is the lowest bit, X goes to the on mask and O to the off mask:
      // "XO-O-X-O" gives on 0x21 and off 0x8A.
      field.set = [on, off](const std::string& entry) {
        const FlagMaskPair masks = FlagMasks(entry);
        *on = masks.on;
        *off = masks.off;
      };
      field.must_fill = true;
      field.upper_case = true;
      // Shows an entry that is still too short in the field's own cells, already upper-cased, so
      // that typing goes on behind it.
      field.echo_entry = [row](const std::string& entry) {
        return White(kFlagColumn, row, entry) + ansi::kBrightMagenta;
      };
      fields.push_back(std::move(field));
    }
    return fields;
  }

  // Each day's start and stop time (keys 1 to 7, Sunday first), each asked
  // again until it is a whole HH:MM.
  std::vector<FormField> DayFields() {
    std::vector<FormField> fields;
    for (int day = 0; day < 7; ++day) {
      uint16_t* times[2] = {&record_.StartTime[static_cast<size_t>(day)],
                            &record_.StopTime[static_cast<size_t>(day)]};
      // A day has two fields under the same key, pushed start first, which is the order EditDay
      // asks them in.
      for (int which = 0; which < 2; ++which) {
        uint16_t* time = times[which];
        FormField field;
        field.key = static_cast<char>('1' + day);
        field.row = kDays[day].row;
        field.column = kDays[day].column + 6 * which;
        field.shown = 5;
        field.limit = 5;
        field.input = FieldInput::kTimeBlanks;
        field.get = [time] { return TimeText(*time); };
        field.set = [time](const std::string& entry) { *time = TimeValue(entry); };
        field.must_fill = true;
        fields.push_back(std::move(field));
      }
    }
    return fields;
  }

  After EditNumber(char key) {
    const FormField* field = numbers_.Find(key);
    // Writing the value again puts the cursor behind it, where the edit goes on: behind 115200 at
    // column 64 that is column 70.
    terminal_.WriteBoth(numbers_.ValueText(*field));
    numbers_.Edit(key);
    return After::kStay;
  }

  After EditFlags(char key) {
    flags_.Edit(key);
    return After::kStay;
  }

  After EditDay(char key) {
    days_.AskEach(key);
    // Shown as stored: 12:75 is kept as 795 minutes and shown as 13:15.
    terminal_.WriteBoth(DayText(record_, key - '1'));
    // DayText left the cursor behind the stop time, so it is put back at the prompt.
    terminal_.GotoBoth(8, 24);
    return After::kStay;
  }

  // The chart changes the record's node or group set in place and covers the whole screen, hence
  // the full redraw.
  After SelectNumbers(char key) {
    if (key == 'J') {
      NumberSelection(session_, NumberKind::kNode, record_.Nodes);
    } else {
      NumberSelection(session_, NumberKind::kGroup, record_.Groups);
    }
    return After::kRedraw;
  }

  // Every path leaves the editor, and a no to either question drops the changes.
  After Quit(char) {
    if (!AskYesNo(terminal_, YesOrNoQuestion("Save this line? "))) return After::kLeave;
    const std::string& name = session_.menu_file_name;
    if (!session_.files.Exists(name)) {
      RefuseSaveIntoGoneMenu(session_, "menu line " + std::to_string(line_));
      return After::kLeave;
    }
    // Another node may have moved the lines since this one was read; a
    // rebuild that renamed its new file over this one while the save waited
    // for its lock is looked at by the save (FileLayer::WriteAtIfUnchanged).
    std::string expected = loaded_;
    // A refused save puts the bytes now on disk into on_disk, and a yes makes them the expected
    // ones. The next try therefore overwrites just the state the sysop was asked about; if the
    // line changes once more, the question comes again.
    for (;;) {
      std::string on_disk;
      const LineSave saved =
          SaveMenuLine(session_.files, name, line_, expected, EncodeMenuRecord(record_), &on_disk);
      if (saved == LineSave::kGone) return After::kLeave;
      if (saved == LineSave::kSaved) break;
      if (!AskYesNo(
              terminal_,
              YesOrNoQuestion("Menu line changed on disk since it was loaded! Overwrite it? ")))
        return After::kLeave;
      expected = on_disk;
    }
    session_.log.LogLine("Menu [" + name + "] changed & saved");
    return After::kLeave;
  }

  MenuSession& session_;
  Terminal& terminal_;
  int line_;
  std::string loaded_;  // the line's bytes as they were read
  MenuRecord record_;
  FieldForm numbers_;
  FieldForm flags_;
  FieldForm days_;
};

}  // namespace

void EditMenuLine(MenuSession& session, int line, MenuRecord record) {
  LineEditor(session, line, std::move(record)).Run();
}

}  // namespace kav
