/*
 * Shows the current user record as a full-screen form and turns single keys into edits, steps,
 * searches and saves on it. Run gives RunScreen the key table from MakeScreenSpec; a field key
 * goes through EditField to form_, whose callbacks read and write state_.current by way of the
 * UserFields() table. Edits stay in memory and set state_.modified, which Esc and the step keys
 * consult before calling Save. CheckLocked works out state_.locked, and the refusal callback reads
 * it for keys marked as changing the record. Sub-screens return a list of parts, which Show draws
 * in order.
 */
#include "users/user_edit_screen.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/ending.h"
#include "platform/keyboard.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/board_records.h"
#include "records/user_change_rules.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/key_label.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"
#include "users/current_record.h"
#include "users/extra_commands.h"
#include "users/extra_info.h"
#include "users/user_fields.h"
#include "users/user_save_flow.h"
#include "users/user_search.h"
#include "users/yes_no_screen.h"

namespace kav {
namespace {

const std::string kBlankNameRefusal = RefusalText("Name field can not be blank");

// The commands of the right-hand block below its fields.
struct CommandPlace {
  // Also the index into the rows array of DrawUserScreen, so it must lie between 1 and 22.
  int row;
  const char* key;  // inside the brackets
  const char* name;
  const char* colour;
};

// These entries are only drawn; what the keys do is set in MakeScreenSpec, so a new command needs
// an entry in both. Row 14 is left out for the heading.
constexpr CommandPlace kCommands[] = {
    {13, "|", "User Flags", ansi::kBrightCyan},    {15, "+", "Validate", ansi::kBrightYellow},
    {16, "-", "Lock Out", ansi::kBrightYellow},    {17, "*", "Save", ansi::kBrightYellow},
    {18, "?", "Search/Goto", ansi::kBrightYellow}, {19, "=", "Alt. Access", ansi::kBrightYellow},
    {20, "Esc", "Quit", ansi::kBrightYellow},      {22, ".", "More Commands", ansi::kBrightYellow},
};
constexpr int kCommandColumn = 62;

std::string KeyPiece(std::string_view key) { return KeyInBrackets(key, ansi::kBrightBlue); }

// Keys that never draw a refusal: looking, stepping, searching, the other
// screens, and the keys a terminal sends by itself.
constexpr char kFreeKeys[] = {' ', '\r', 1, 6, 19, 20, 21};

FieldInput InputOf(NamedFieldKind kind) {
  switch (kind) {
    case NamedFieldKind::kTime:
      return FieldInput::kTime;
    case NamedFieldKind::kDate:
      return FieldInput::kDate;
    default:
      return FieldInput::kField;
  }
}

}  // namespace

// form_ is built last, since MakeForm already uses context_. Its callbacks hold this, so the
// screen object must stay at its address while the form lives.
UserEditScreen::UserEditScreen(ProgramContext& context, UserEditorState& state)
    : context_(context), state_(state), form_(MakeForm()) {}

FieldForm UserEditScreen::MakeForm() {
  std::vector<FormField> fields;
  for (const UserField& user_field : UserFields()) {
    // The callbacks keep this pointer long after the loop, so the table behind UserFields() must
    // outlive the form.
    const UserField* field = &user_field;
    FormField form_field;
    form_field.key = field->key;
    form_field.row = field->row;
    form_field.column = field->column;
    form_field.shown = field->shown;
    form_field.limit = static_cast<size_t>(field->limit);
    form_field.allowed = field->allowed;
    form_field.input = InputOf(field->field->kind);
    // Reads state_.current at each call, so loading another record needs no new form.
    form_field.get = [this, field] { return UserFieldValue(state_.current, *field); };
    form_field.set = [this, field](const std::string& entry) {
      // Stored first, because FollowEditedDate is given the record and not the entry. The year
      // goes in as two digits, 26 for 2026.
      SetUserField(state_.current, *field, entry);
      // The century text beside a date follows the date typed.
      FollowEditedDate(state_.current, *field->field,
                       context_.terminal.platform().clock.Now().year % 100);
    };
    switch (field->field->rule) {
      case EntryRule::kName:
        form_field.refusal_if_empty = kBlankNameRefusal;
        break;
      case EntryRule::kPassword:
        form_field.hidden = true;
        form_field.edit = [this] { EditPassword(); };
        break;
      case EntryRule::kSex:
        form_field.get = [this] {
          const char* label = SexLabel(state_.current.Sex);
          return std::string(label != nullptr ? label : "");
        };
        // A value without a label is not drawn at all, so the template's shades stay in its place.
        form_field.visible = [this] { return SexLabel(state_.current.Sex) != nullptr; };
        form_field.no_fill = true;
        form_field.edit = [this] { StepSex(); };
        break;
      default:
        break;
    }
    if (field->field->kind == NamedFieldKind::kFlags) {
      // The flags show no fill once whole; while they are edited, what is
      // missing of the eight shows as fill.
      const FormField editing = form_field;
      // Set after the copy above, so the copy still draws its fill while the finished value does
      // not.
      form_field.no_fill = true;
      form_field.must_fill = true;
      form_field.upper_case = true;
      // The copy is captured by value because it ends with this turn of the loop. form_ is not
      // built yet at this point; it is used only once the callback runs.
      form_field.echo_entry = [this, editing](const std::string& entry) {
        return ansi::kReset + form_.ValueText(editing, entry);
      };
    } else if (field->field->kind == NamedFieldKind::kNumber && !form_field.edit) {
      // A number shows whole, even past its cells.
      form_field.cut_to_shown = false;
    }
    fields.push_back(std::move(form_field));
  }
  return FieldForm(context_.terminal, context_.editors, std::move(fields));
}

// --- Drawing ---

void UserEditScreen::DrawUserScreen() {
  Terminal& terminal = context_.terminal;
  terminal.ClearBoth();
  ShowStatusLine(terminal, context_.run);

  // Pieces are gathered by screen row, index 0 staying empty. The blocks share rows, and each
  // piece carries its own position, so the order of appending does not matter.
  std::array<std::string, 23> rows;
  rows[1] = std::string(ansi::kBlackBackground) + ansi::At(23, 1) + ansi::kBrightRed +
            "Kavorite User Editor - Orvel Dansky";
  for (const UserField& field : UserFields()) {
    std::string& row = rows[static_cast<size_t>(field.row)];
    // Leaves one blank between label and value: with the value at 18 and the 11 characters of
    // "Users Name:", the label starts at 18 - 1 - 11 = 6 and ends at 16.
    const int label_column =
        field.column - 1 - static_cast<int>(std::string_view(field.label).size());
    row += ansi::At(field.key_column, field.row) + KeyPiece(std::string(1, field.key));
    if (field.caption != nullptr) {
      row += ansi::At(kUserFieldCaptionColumn, field.row) + ansi::kBrightCyan + field.caption;
    }
    row += ansi::At(label_column, field.row) + ansi::kBrightCyan + field.label;
    // Marks the cells until DrawUserFields writes the value over them. A time takes 2 + 1 + 2 = 5
    // cells, a date 8.
    std::string placeholder;
    if (field.field->rule == EntryRule::kPassword) {
      placeholder = std::string(ansi::kBrightWhite) + "<Not Displayed>";
    } else if (field.field->kind == NamedFieldKind::kTime) {
      placeholder = std::string(ansi::kBrightMagenta) + Shades(2) + ":" + Shades(2);
    } else if (field.field->kind == NamedFieldKind::kDate) {
      placeholder =
          std::string(ansi::kBrightMagenta) + Shades(2) + "-" + Shades(2) + "-" + Shades(2);
    } else {
      placeholder = std::string(ansi::kBrightMagenta) + Shades(field.shown);
    }
    row += ansi::At(field.column, field.row) + placeholder;
  }
  for (const CommandPlace& command : kCommands) {
    // Two brackets and a blank make the 3: "|" puts its name at 62 + 1 + 3 = 66, "Esc" at 68.
    const int name_column =
        kCommandColumn + static_cast<int>(std::string_view(command.key).size()) + 3;
    rows[static_cast<size_t>(command.row)] +=
        ansi::At(kCommandColumn, command.row) + KeyPiece(command.key) +
        ansi::At(name_column, command.row) + command.colour + command.name;
  }
  rows[14] += ansi::At(64, 14) + ansi::kBrightWhite + "-Commands-";
  // The template goes out as one text: one write to the caller, not 22.
  std::string template_rows;
  for (size_t row = 1; row <= 22; ++row) template_rows += rows[row] + "\r\n";
  terminal.WriteBoth(template_rows);

  // The prompt comes last so that the cursor rests behind it. Field values are not drawn here; the
  // placeholders stand until DrawUserFields runs.
  ShowRecordLine();
  CheckLocked();
  ShowSelectPrompt(terminal, SelectAfter::kFreshScreen);
}

void UserEditScreen::DrawUserFields() { form_.DrawValues(); }

void UserEditScreen::ShowRecordLine() {
  // Numbers count from 0, so three records show "of 2". The clear at the end removes what a longer
  // number left behind, as in stepping from 10 to 9.
  context_.terminal.WriteBoth(ansi::At(2, 23) + ansi::kBrightRed + "Record " + ansi::kBrightWhite +
                              std::to_string(state_.current_number) + " " + ansi::kBrightRed +
                              "of" + ansi::kBrightWhite + " " + std::to_string(state_.last_number) +
                              ansi::kClearToEndOfLine);
}

void UserEditScreen::LoadAndShow(int64_t number) {
  // No range check and no save happen here: the step keys test the ends and call SaveBeforeStep
  // first, since the load replaces the record being edited.
  LoadCurrentRecord(state_, number);
  DrawUserFields();
  ShowRecordLine();
  CheckLocked();
}

void UserEditScreen::CheckLocked() {
  UserEditorState& state = state_;
  ProgramContext& context = context_;
  const std::string name = UpperString(state.current.Name.view());
  // Looked up at each check, so a marker file that appears while the editor runs lifts the lock at
  // the next load or redraw.
  const bool unlocked = context.files.Exists(kUnlockedMarkerName);
  bool listed = false;
  // An empty name skips the search, or an empty entry in the list would match it.
  if (!name.empty()) {
    listed = std::any_of(state.locked_users.begin(), state.locked_users.end(),
                         [&](const std::string& entry) { return UpperString(entry) == name; });
  }
  const bool shown = listed && !unlocked;
  ShowLockedMarker(shown);
  // The sysop himself may change a locked user; LOCKED stays on his screen.
  const bool sysop = UpperString(context.run.user_name) == UpperString(state.config.SysopName);
  // For a listed user without the marker file shown is true; if the sysop is at the keys, locked
  // is still false and the changing keys work.
  state.locked = shown && !sysop;
}

void UserEditScreen::ShowLockedMarker(bool shown) {
  if (shown) {
    // The reset ends the blinking (SGR 5), which would otherwise carry over to the text written
    // next.
    context_.terminal.WriteBoth(ansi::Sgr({37, 1, 5}) + ansi::At(54, 2) + "LOCKED" + ansi::kReset);
  } else {
    context_.terminal.WriteBoth(ansi::kBrightRed + ansi::At(54, 2) + "      ");
  }
}

void UserEditScreen::Show(const EditScreenShows& shows) {
  Terminal& terminal = context_.terminal;
  for (const EditScreenPart part : shows.parts) {
    switch (part) {
      case EditScreenPart::kTemplate:
        DrawUserScreen();
        break;
      case EditScreenPart::kValues:
        DrawUserFields();
        break;
      case EditScreenPart::kRecordLine:
        ShowRecordLine();
        break;
      case EditScreenPart::kLockedMark:
        CheckLocked();
        break;
      case EditScreenPart::kNoLockedMark:
        ShowLockedMarker(false);
        state_.locked = false;
        break;
      case EditScreenPart::kSelectAfterAnswer:
        ShowSelectPrompt(terminal, SelectAfter::kAnswer);
        break;
      case EditScreenPart::kSelectAfterSearch:
        ShowSelectPrompt(terminal, SelectAfter::kSearch);
        break;
    }
  }
  // Drawn after the parts, or a Select prompt among them would write over it on row 24.
  if (!shows.refusal.empty()) ShowRefusal(terminal, RefusalText(shows.refusal));
}

// --- The keys ---

ScreenSpec UserEditScreen::MakeScreenSpec() {
  Terminal& terminal = context_.terminal;
  ScreenSpec screen_spec;
  screen_spec.draw = [this] { DrawUserScreen(); };
  screen_spec.draw_values = [this] { DrawUserFields(); };
  screen_spec.draw_on_entry = false;
  // Echo goes back on after an editor that may have turned it off, and input still waiting on the
  // port is dropped so that it can't run as a command.
  screen_spec.before_key = [&terminal] {
    terminal.SetNoEcho(false);
    terminal.DiscardTypeAhead(terminal.state().port);
    terminal.WriteBoth(ansi::kReset);
  };
  // A record without a name takes no key: the name editor starts at once.
  screen_spec.take_key = [this, &terminal] {
    // The space is handed on without waiting. Its entry in the key table opens the name editor, so
    // the loop comes back here until a name stands.
    if (state_.current.Name.empty()) return ' ';
    const char key = terminal.WaitKey();
    return key == 12 ? ' ' : key;
  };
  // nullopt lets the key through. When the user is both locked and on line, the lock is the reason
  // shown.
  screen_spec.refusal = [this]() -> std::optional<std::string> {
    // The board may have logged the user on since the last key.
    const bool on_line = CurrentUserOnLine(context_, state_);
    if (state_.locked) return RefusalText(kLockedUserRefusal);
    if (on_line) return RefusalText(kOnLineUserRefusal);
    return std::nullopt;
  };
  // A key outside the table counts as a change, so it too is refused on a locked user.
  screen_spec.other_key_changes = Changes::kRecord;

  auto stay = [](auto action) {
    return [action](char key) {
      action(key);
      return After::kStay;
    };
  };
  for (char key : kFreeKeys) {
    screen_spec.keys.push_back({key, Changes::kNothing, stay([this](char key) {
                                  if (key == ' ' && state_.current.Name.empty()) EditField('A');
                                })});
  }
  for (const UserField& field : UserFields()) {
    screen_spec.keys.push_back(
        {field.key, Changes::kRecord, stay([this](char key) { EditField(key); })});
  }
  screen_spec.keys.push_back({'|', Changes::kRecord, [this](char) {
                                // Marked before the settings open, so Esc asks about saving even
                                // if no setting was flipped.
                                state_.modified = true;
                                EditYesNoSettings(context_, state_);
                                return After::kRedraw;
                              }});
  screen_spec.keys.push_back(
      {'+', Changes::kRecord, stay([this](char) { ApplyAccess(state_.config.Validated); })});
  screen_spec.keys.push_back(
      {'-', Changes::kRecord, stay([this](char) { ApplyAccess(state_.config.Lockout); })});
  screen_spec.keys.push_back(
      {'=', Changes::kRecord, stay([this](char) { ApplyAccess(state_.config.Alternate); })});
  screen_spec.keys.push_back({'*', Changes::kRecord, stay([this](char) { Save(); })});
  screen_spec.keys.push_back({'<', Changes::kNothing, stay([this](char) {
                                // At record 0 the key ends before the save question; '>' below
                                // asks first and then stays if this is the last record.
                                if (state_.current_number <= 0) return;
                                SaveBeforeStep();
                                LoadAndShow(state_.current_number - 1);
                              })});
  screen_spec.keys.push_back({'>', Changes::kNothing, stay([this](char) {
                                SaveBeforeStep();
                                if (state_.current_number < state_.last_number) {
                                  LoadAndShow(state_.current_number + 1);
                                }
                              })});
  screen_spec.keys.push_back(
      {'?', Changes::kNothing, stay([this](char) { Show(SkipOrSearch(context_, state_)); })});
  screen_spec.keys.push_back({'.', Changes::kNothing, stay([this](char) {
                                const ExtraCommandsEnd end = ExtraCommands(context_, state_);
                                Show(end.shows);
                                if (end.add_user) Show(AddUser(context_, state_));
                              })});
  screen_spec.keys.push_back({kKeyEscape, Changes::kNothing, [this](char) {
                                // The screen is left whatever the answer to the save question; an
                                // unmodified record is not asked about.
                                if (state_.modified) Save();
                                return After::kLeave;
                              }});
  return screen_spec;
}

void UserEditScreen::Run() { RunScreen(context_.terminal, MakeScreenSpec()); }

void UserEditScreen::Save() { Show(SaveCurrentUser(context_, state_)); }

void UserEditScreen::SaveBeforeStep() {
  if (!state_.modified) return;
  Save();
  // Cleared even when the answer was no, or the next record would be taken for modified.
  state_.modified = false;
}

void UserEditScreen::ApplyAccess(const AccessColumn& column) {
  state_.modified = true;
  // The member hides the free function of the same name, so the namespace must be written out.
  kav::ApplyAccess(state_.current, column);
  DrawUserFields();
}

// --- The field editors ---

void UserEditScreen::EditField(char key) {
  // Set before the editor opens, so Enter alone counts as an edit.
  state_.modified = true;
  form_.Edit(key);
}

void UserEditScreen::EditPassword() {
  Terminal& terminal = context_.terminal;
  terminal.WriteBoth(Row24Text("Enter a new password? (Y/N)"));
  if (terminal.WaitKey() == 'Y') {
    terminal.WriteBoth(Row24Text("New Password ->"));
    // The typed text is never shown or logged; the record keeps its
    // checksum, and the text only where the board already keeps a copy.
    std::string entry = context_.editors.InputLine(15, "", "", Echo::kMasked);
    context_.log.LogLine("Password changed for user: " + state_.current.Name.text());
    SetUserPassword(state_.current, entry);
    // Overwrites the typed text before its memory is given back. It must follow SetUserPassword,
    // which still reads the text.
    std::fill(entry.begin(), entry.end(), '\0');
  }
  ShowSelectPrompt(terminal, SelectAfter::kMessage);
}

void UserEditScreen::StepSex() {
  UserRecord& record = state_.current;
  // A value without a label shows nothing, as on the record's first showing.
  record.Sex = NextSex(record.Sex);
  if (const char* label = SexLabel(record.Sex)) {
    // The result is used untested, so the table must keep a field under the key O.
    const UserField& field = *FindUserField('O');
    context_.terminal.WriteBoth(ansi::kReset + std::string(ansi::kBrightWhite) +
                                ansi::At(field.column, field.row) + label + ansi::kBrightMagenta);
  }
}

}  // namespace kav
