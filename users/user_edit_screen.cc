#include "users/user_edit_screen.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "platform/ending.h"
#include "platform/keyboard.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"
#include "platform/text.h"
#include "users/user_editor.h"

namespace kav {
namespace {

constexpr char kWhite[] = "\x1B[37;1m";
constexpr char kBrightBlue[] = "\x1B[34;1m";
constexpr char kBrightCyan[] = "\x1B[36;1m";
constexpr char kBrightMagenta[] = "\x1B[35;1m";
constexpr char kBrightYellow[] = "\x1B[33;1m";
constexpr char kBrightRed[] = "\x1B[31;1m";
constexpr char kCyan[] = "\x1B[0m\x1B[36m";
constexpr char kFill = '\xB0';  // the "░" that stands where no value character does

constexpr char kDigits[] = "0123456789";
constexpr char kSignedDigits[] = "0123456789-";
constexpr char kPhone[] = "1234567890-()+";

constexpr char kLockedRefusal[] = "\x1B[K\x1B[37;1mUser is locked, only Sysop can edit this user";
constexpr char kOnLineRefusal[] =
    "\x1B[K\x1B[37;1mUser is online, you can not edit this user right now";

enum class Kind {
  kName,
  kTrimmedText,
  kText,
  kPassword,
  kNumber,
  kFlags,
  kSex,
  kTime,
  kDate,
  kProtocol
};

// One field of the screen: its key, where its label and value stand, how
// many cells the value takes, what the editor accepts.
struct FieldPlace {
  char key;
  int row;
  int column;  // of the value; the label ends one blank before it
  int shown;
  int limit;
  const char* allowed;
  Kind kind;
  const char* label;
};

constexpr FieldPlace kFields[] = {
    {'A', 2, 18, 35, 35, "", Kind::kName, "Name:"},
    {'B', 3, 18, 35, 35, "", Kind::kTrimmedText, "Handle:"},
    {'C', 4, 18, 25, 25, "", Kind::kText, "Location:"},
    {'D', 5, 18, 15, 15, "", Kind::kPassword, "Password:"},
    {'E', 6, 18, 5, 5, kDigits, Kind::kNumber, "Security:"},
    {'F', 7, 18, 15, 15, kPhone, Kind::kText, "Home Phone:"},
    {'G', 8, 18, 15, 15, kPhone, Kind::kText, "Data Phone:"},
    {'H', 9, 18, 8, 8, "-X", Kind::kFlags, "Flags A:"},
    {'I', 10, 18, 8, 8, "-X", Kind::kFlags, "Flags B:"},
    {'J', 11, 18, 8, 8, "-X", Kind::kFlags, "Flags C:"},
    {'K', 12, 18, 8, 8, "-X", Kind::kFlags, "Flags D:"},
    {'L', 13, 18, 7, 7, kSignedDigits, Kind::kNumber, "Credit:"},
    {'M', 14, 18, 7, 7, kSignedDigits, Kind::kNumber, "Pending:"},
    {'N', 15, 18, 4, 4, kSignedDigits, Kind::kNumber, "Group:"},
    {'O', 16, 18, 7, 0, "", Kind::kSex, "Sex:"},
    {'P', 17, 11, 35, 35, "", Kind::kText, "Fwd:"},
    {'Q', 18, 11, 50, 50, "", Kind::kText, "Adr:"},
    {'R', 19, 11, 50, 50, "", Kind::kText, "Adr:"},
    {'S', 20, 11, 50, 50, "", Kind::kText, "Adr:"},
    {'T', 21, 11, 69, 69, "", Kind::kText, "Cmt:"},
    {':', 22, 11, 50, 50, "", Kind::kText, "Org:"},
    {'U', 5, 49, 5, 5, "", Kind::kTime, "Last Time:"},
    {'V', 6, 49, 8, 8, "", Kind::kDate, "Last Date:"},
    {'W', 7, 49, 8, 8, "", Kind::kDate, "1st Date:"},
    {'X', 8, 49, 8, 8, "", Kind::kDate, "Sub Date:"},
    {'Y', 9, 49, 8, 8, "", Kind::kDate, "Birthdate:"},
    {'Z', 10, 55, 6, 6, kSignedDigits, Kind::kNumber, "Time Used Today:"},
    {'1', 11, 55, 3, 2, kDigits, Kind::kNumber, "Screen Length:"},
    {'2', 12, 55, 4, 4, kDigits, Kind::kNumber, "Last Pwd Change:"},
    {'3', 13, 55, 4, 4, kDigits, Kind::kNumber, "Last DOB Check:"},
    {'4', 14, 55, 3, 3, kDigits, Kind::kNumber, "Language:"},
    {'5', 15, 55, 3, 1, "", Kind::kProtocol, "Protocol:"},
    {'6', 16, 55, 4, 4, kDigits, Kind::kNumber, "Number Of Calls:"},
    {'7', 2, 72, 7, 7, kDigits, Kind::kNumber, "D/Ls:"},
    {'8', 3, 72, 7, 7, kDigits, Kind::kNumber, "U/Ls:"},
    {'9', 4, 73, 7, 7, kDigits, Kind::kNumber, "D/L K:"},
    {'0', 5, 73, 7, 7, kDigits, Kind::kNumber, "U/L K:"},
    {'!', 6, 73, 7, 7, kDigits, Kind::kNumber, "Today:"},
    {'@', 7, 73, 5, 5, kDigits, Kind::kNumber, "Msgs:"},
    {'#', 8, 73, 7, 7, kDigits, Kind::kNumber, "Read:"},
    {'$', 9, 75, 5, 5, kDigits, Kind::kNumber, "F. Area:"},
    {'%', 10, 75, 5, 5, kDigits, Kind::kNumber, "M. Area:"},
    {'^', 11, 76, 4, 4, kDigits, Kind::kNumber, "F. Group:"},
    {'&', 12, 76, 4, 4, kDigits, Kind::kNumber, "M. Group:"},
};

// The commands of the right-hand block below its fields.
struct CommandPlace {
  int row;
  const char* key;  // inside the brackets
  const char* name;
  const char* colour;
};

constexpr CommandPlace kCommands[] = {
    {13, "|", "User Flags", kBrightCyan},    {15, "+", "Validate", kBrightYellow},
    {16, "-", "Lock Out", kBrightYellow},    {17, "*", "Save", kBrightYellow},
    {18, "?", "Search/Goto", kBrightYellow}, {19, "=", "Alt. Access", kBrightYellow},
    {20, "Esc", "Quit", kBrightYellow},      {22, ".", "More Commands", kBrightYellow},
};

// The settings of the yes/no screen, A to P: bit k - 1 of Options1 for the
// k-th of the first eight, of Options2 for the rest.
constexpr const char* kYesNoNames[] = {
    "Deleted",       "Screen Clearing", "More Prompt",        "ANSI",
    "No Kill",       "Xfer Priority",   "Full Screen Editor", "Quiet Mode",
    "Hot Keys",      "Avatar",          "Full Screen Viewer", "Hidden From Userfile",
    "Page Priority", "Echomail Scan",   "Guest Account",      "Post Billing",
};

const FieldPlace* FindField(char key) {
  for (const FieldPlace& field : kFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

// Column of the bracket that starts a field's key.
int BracketColumn(const FieldPlace& field) {
  if (field.column == 49 || field.column == 55) return 34;
  if (field.column >= 72) return 62;
  return 2;
}

std::string At(int column, int row) {
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string KeyPiece(std::string_view key) {
  return std::string(kBrightBlue) + "[" + kWhite + std::string(key) + kBrightBlue + "]";
}

std::string Fill(int cells) { return std::string(std::max(cells, 0), kFill); }

template <typename T>
struct IsFixedText : std::false_type {};
template <size_t N>
struct IsFixedText<FixedText<N>> : std::true_type {};

// Calls `f` with the record's member behind a field key.
template <typename Record, typename F>
void VisitField(Record& r, char key, F&& f) {
  switch (key) {
    case 'A':
      f(r.Name);
      break;
    case 'B':
      f(r.Handle);
      break;
    case 'C':
      f(r.Location);
      break;
    case 'E':
      f(r.Security);
      break;
    case 'F':
      f(r.HomePhone);
      break;
    case 'G':
      f(r.DataPhone);
      break;
    case 'H':
      f(r.FlagsA);
      break;
    case 'I':
      f(r.FlagsB);
      break;
    case 'J':
      f(r.FlagsC);
      break;
    case 'K':
      f(r.FlagsD);
      break;
    case 'L':
      f(r.Credit);
      break;
    case 'M':
      f(r.Pending);
      break;
    case 'N':
      f(r.Group);
      break;
    case 'O':
      f(r.Sex);
      break;
    case 'P':
      f(r.ForwardTo);
      break;
    case 'Q':
      f(r.Address1);
      break;
    case 'R':
      f(r.Address2);
      break;
    case 'S':
      f(r.Address3);
      break;
    case 'T':
      f(r.Comment);
      break;
    case ':':
      f(r.Org);
      break;
    case 'U':
      f(r.LastTime);
      break;
    case 'V':
      f(r.LastDate);
      break;
    case 'W':
      f(r.FirstDate);
      break;
    case 'X':
      f(r.SubDate);
      break;
    case 'Y':
      f(r.Birthdate);
      break;
    case 'Z':
      f(r.TimeUsedToday);
      break;
    case '1':
      f(r.ScreenLength);
      break;
    case '2':
      f(r.LastPwdChange);
      break;
    case '3':
      f(r.LastDobCheck);
      break;
    case '4':
      f(r.Language);
      break;
    case '5':
      f(r.Protocol);
      break;
    case '6':
      f(r.NumberOfCalls);
      break;
    case '7':
      f(r.Downloads);
      break;
    case '8':
      f(r.Uploads);
      break;
    case '9':
      f(r.DownloadK);
      break;
    case '0':
      f(r.UploadK);
      break;
    case '!':
      f(r.TodayK);
      break;
    case '@':
      f(r.Msgs);
      break;
    case '#':
      f(r.Read);
      break;
    case '$':
      f(r.FileArea);
      break;
    case '%':
      f(r.MsgArea);
      break;
    case '^':
      f(r.FileGroup);
      break;
    case '&':
      f(r.MsgGroup);
      break;
    default:
      break;
  }
}

std::string TextOf(const UserRecord& record, char key) {
  std::string text;
  VisitField(record, key, [&](const auto& field) {
    if constexpr (IsFixedText<std::decay_t<decltype(field)>>::value) text = field.text();
  });
  return text;
}

void SetText(UserRecord& record, char key, std::string_view text) {
  VisitField(record, key, [&](auto& field) {
    if constexpr (IsFixedText<std::decay_t<decltype(field)>>::value) field.Set(text);
  });
}

int64_t NumberOf(const UserRecord& record, char key) {
  int64_t value = 0;
  VisitField(record, key, [&](const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_integral_v<T>) value = static_cast<int64_t>(field);
  });
  return value;
}

// Keeps the low bits that fit the field, as the board's own assignment does.
void SetNumber(UserRecord& record, char key, int32_t value) {
  VisitField(record, key, [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_integral_v<T>) {
      field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(value)));
    }
  });
}

const char* SexLabel(uint8_t sex) {
  switch (sex) {
    case 0:
      return "Unknown";
    case 1:
      return "Male   ";
    case 2:
      return "Female ";
    default:
      return nullptr;
  }
}

const char* DateFormatLabel(uint8_t format) {
  switch (format) {
    case 1:
      return "DD-MM-YY ";
    case 2:
      return "MM-DD-YY ";
    case 3:
      return "YY-MM-DD ";
    case 4:
      return "DD-Mmm-YY";
    default:
      return nullptr;
  }
}

// The value as it stands on the screen (the comment holds more than its
// cells: the rest is kept but not shown, so it never runs into the next row).
std::string ShownValue(const UserRecord& record, const FieldPlace& field) {
  switch (field.kind) {
    case Kind::kNumber:
      return std::to_string(NumberOf(record, field.key));
    case Kind::kFlags:
      return FlagString(static_cast<uint8_t>(NumberOf(record, field.key)));
    case Kind::kProtocol:
      return record.Protocol == '\0' ? std::string() : std::string(1, record.Protocol);
    default:
      return Cut(TextOf(record, field.key), static_cast<size_t>(field.shown));
  }
}

// Keys that never draw a refusal.
bool IsFreeKey(char key) {
  switch (key) {
    case ' ':
    case '\r':
    case 1:
    case 6:
    case 12:
    case 19:
    case 20:
    case 21:
    case '>':
    case '<':
    case '.':
    case '?':
      return true;
    default:
      return false;
  }
}

}  // namespace

void UserEditScreen::Goto(int column, int row) { context_.terminal.GotoBoth(column, row); }

void UserEditScreen::Write(const std::string& text) { context_.terminal.WriteBoth(text); }

void UserEditScreen::SelectPrompt() {
  Goto(1, 24);
  Write("\x1B[K\x1B[37;1mSelect:");
  Goto(8, 24);
}

// --- Drawing ---

void UserEditScreen::DrawUserScreen() {
  Terminal& terminal = context_.terminal;
  terminal.ClearBoth();
  if (context_.show_status_line) context_.show_status_line();

  std::array<std::string, 23> rows;
  rows[1] = "\x1B[40m" + At(23, 1) + kBrightRed + "Kavorite User Editor - Orvel Dansky";
  for (const FieldPlace& field : kFields) {
    std::string& row = rows[static_cast<size_t>(field.row)];
    const int label_column =
        field.column - 1 - static_cast<int>(std::string_view(field.label).size());
    row += At(BracketColumn(field), field.row) + KeyPiece(std::string(1, field.key));
    if (field.key == 'A') row += At(6, field.row) + kBrightCyan + "Users";
    row += At(label_column, field.row) + kBrightCyan + field.label;
    std::string placeholder;
    switch (field.kind) {
      case Kind::kPassword:
        placeholder = std::string(kWhite) + "<Not Displayed>";
        break;
      case Kind::kTime:
        placeholder = std::string(kBrightMagenta) + Fill(2) + ":" + Fill(2);
        break;
      case Kind::kDate:
        placeholder = std::string(kBrightMagenta) + Fill(2) + "-" + Fill(2) + "-" + Fill(2);
        break;
      default:
        placeholder = std::string(kBrightMagenta) + Fill(field.shown);
        break;
    }
    row += At(field.column, field.row) + placeholder;
  }
  for (const CommandPlace& command : kCommands) {
    const int name_column = 62 + static_cast<int>(std::string_view(command.key).size()) + 3;
    rows[static_cast<size_t>(command.row)] += At(62, command.row) + KeyPiece(command.key) +
                                              At(name_column, command.row) + command.colour +
                                              command.name;
  }
  rows[14] += At(64, 14) + kWhite + "-Commands-";
  for (size_t row = 1; row <= 22; ++row) terminal.WriteLineBoth(rows[row]);

  ShowRecordLine();
  CheckLocked(*this);
  Write("\x1B[37;1m\x1B[24;1HSelect:");
}

void UserEditScreen::DrawUserFields() {
  const UserRecord& record = state_.current;
  std::string out;
  for (const FieldPlace& field : kFields) {
    switch (field.kind) {
      case Kind::kPassword:
        break;
      case Kind::kSex:
        if (const char* label = SexLabel(record.Sex)) {
          out += kWhite + At(field.column, field.row) + label;
        }
        break;
      case Kind::kFlags:
        out += kWhite + At(field.column, field.row) + ShownValue(record, field);
        break;
      default: {
        const std::string value = ShownValue(record, field);
        out += kWhite + At(field.column, field.row) + value + kBrightMagenta +
               Fill(field.shown - static_cast<int>(value.size()));
        break;
      }
    }
  }
  Write(out);
  Goto(8, 24);
}

void UserEditScreen::ShowRecordLine() {
  Write("\x1B[23;2H\x1B[31;1mRecord \x1B[37;1m" + std::to_string(state_.current_number) +
        " \x1B[31;1mof\x1B[37;1m " + std::to_string(state_.last_number) + "\x1B[K");
}

void UserEditScreen::LoadRecord(int64_t number) {
  state_.current = state_.users->Load(number);
  state_.current_number = number;
  state_.options1 = FlagString(state_.current.Options1);
  state_.options2 = FlagString(state_.current.Options2);
}

void UserEditScreen::LoadAndShow(int64_t number) {
  LoadRecord(number);
  DrawUserFields();
  ShowRecordLine();
  CheckLocked(*this);
}

bool UserEditScreen::CurrentUserOnLine() {
  const int caller = context_.run.LocalMode ? -1 : CallerRecordNumber(context_.exchange_record);
  return IsOnLine(context_.files, state_.config.MainPath, state_.current.Name.view(),
                  context_.run.UserName, state_.current_number, caller);
}

// --- One key ---

void UserEditScreen::EditStep() {
  Terminal& terminal = context_.terminal;
  const uint16_t port = terminal.state().port;
  state_.exit_request = false;
  terminal.SetTerminal(port, terminal.state().ansi, false);
  terminal.DiscardTypeAhead(port);
  Write("\x1B[0m");
  if (terminal.TakeRedrawMarker()) {
    DrawUserScreen();
    DrawUserFields();
  }

  // A record without a name takes no key: the name editor starts at once.
  const bool nameless = state_.current.Name.empty();
  char key = nameless ? ' ' : terminal.WaitKey();
  if (key == 12) key = ' ';
  const bool on_line = CurrentUserOnLine();

  if (key == kKeyEscape) {
    if (state_.modified) SaveUser();
    state_.exit_request = true;
    return;
  }
  const bool may_change = !state_.locked && !on_line;
  if (!IsFreeKey(key) && !may_change) Refuse(state_.locked ? kLockedRefusal : kOnLineRefusal);
  if (may_change) {
    if (nameless) {
      EditField('A');
    } else if (key == '|') {
      EditYesNoSettings();
      DrawUserScreen();
      DrawUserFields();
    } else if (FindField(key) != nullptr) {
      EditField(key);
    }
  }

  if (key == '.') ExtraCommands(*this);
  if (key == '<' && state_.current_number > 0) {
    if (state_.modified) {
      SaveUser();
      state_.modified = false;
    }
    LoadAndShow(state_.current_number - 1);
  }
  if (key == '>') {
    if (state_.modified) {
      SaveUser();
      state_.modified = false;
    }
    if (state_.current_number < state_.last_number) LoadAndShow(state_.current_number + 1);
  }
  if (key == '?') SkipOrSearch(*this);
  if (may_change) {
    if (key == '+') ApplyAccess(state_.config.Validated);
    if (key == '-') ApplyAccess(state_.config.Lockout);
    if (key == '=') ApplyAccess(state_.config.Alternate);
    if (key == '*') SaveUser();
  }

  // The echoed key goes.
  Goto(8, 24);
  Write(" ");
  Goto(8, 24);
}

void UserEditScreen::Refuse(const std::string& text) {
  Goto(1, 24);
  Write(text);
  context_.terminal.Pause(2000);
  SelectPrompt();
}

void UserEditScreen::ApplyAccess(const AccessColumn& column) {
  state_.modified = true;
  UserRecord& record = state_.current;
  record.Security = column.security;
  record.FlagsA = column.flags[0];
  record.FlagsB = column.flags[1];
  record.FlagsC = column.flags[2];
  record.FlagsD = column.flags[3];
  DrawUserFields();
}

// --- The field editors ---

void UserEditScreen::EditField(char key) {
  state_.modified = true;
  const FieldPlace& field = *FindField(key);
  switch (field.kind) {
    case Kind::kName:
      EditName();
      break;
    case Kind::kTrimmedText:
    case Kind::kText:
      EditText(key);
      break;
    case Kind::kPassword:
      EditPassword();
      break;
    case Kind::kNumber:
      EditNumber(key);
      break;
    case Kind::kFlags:
      EditFlags(key);
      break;
    case Kind::kSex:
      StepSex();
      break;
    case Kind::kTime:
    case Kind::kDate:
      EditTimeOrDate(key);
      break;
    case Kind::kProtocol:
      EditProtocol();
      break;
  }
}

void UserEditScreen::EditName() {
  const FieldPlace& field = *FindField('A');
  std::string name = state_.current.Name.text();
  for (;;) {
    Goto(field.column + static_cast<int>(name.size()), field.row);
    name = Cut(TrimRight(context_.editors.InputField(35, name, "")), 35);
    if (!name.empty()) break;
    Goto(1, 24);
    Write("\x1B[K\x1B[37;1mName field can not be blank");
    context_.terminal.Pause(2000);
    SelectPrompt();
  }
  state_.current.Name.Set(name);
  Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + name + kBrightMagenta +
        Fill(field.shown - static_cast<int>(name.size())));
  Goto(8, 24);
}

void UserEditScreen::EditText(char key) {
  const FieldPlace& field = *FindField(key);
  UserRecord& record = state_.current;
  const std::string current = TextOf(record, key);
  const int after = std::min<int>(static_cast<int>(current.size()), field.shown);
  Goto(field.column + after, field.row);
  std::string entry =
      context_.editors.InputField(static_cast<size_t>(field.limit), current, field.allowed);
  if (field.kind == Kind::kTrimmedText) entry = TrimRight(entry);
  SetText(record, key, entry);
  const std::string shown = ShownValue(record, field);
  Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + shown + kBrightMagenta +
        Fill(field.shown - static_cast<int>(shown.size())));
  Goto(8, 24);
}

void UserEditScreen::EditNumber(char key) {
  const FieldPlace& field = *FindField(key);
  UserRecord& record = state_.current;
  const std::string current = std::to_string(NumberOf(record, key));
  Goto(field.column + static_cast<int>(current.size()), field.row);
  const std::string entry =
      context_.editors.InputField(static_cast<size_t>(field.limit), current, field.allowed);
  SetNumber(record, key, ParseNumber(entry).value_or(0));
  const std::string shown = ShownValue(record, field);
  Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + shown + kBrightMagenta +
        Fill(field.shown - static_cast<int>(shown.size())));
  Goto(8, 24);
}

void UserEditScreen::EditFlags(char key) {
  const FieldPlace& field = *FindField(key);
  UserRecord& record = state_.current;
  std::string text = FlagString(static_cast<uint8_t>(NumberOf(record, key)));
  do {
    Goto(field.column + static_cast<int>(text.size()), field.row);
    text = UpperString(context_.editors.InputField(8, text, "-X"));
    Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + text + kBrightMagenta +
          Fill(8 - static_cast<int>(text.size())));
  } while (text.size() < 8);
  SetNumber(record, key, ParseFlagString(text));
  Goto(8, 24);
}

void UserEditScreen::EditPassword() {
  Terminal& terminal = context_.terminal;
  Goto(1, 24);
  Write("\x1B[K\x1B[37;1mEnter a new password? (Y/N)");
  if (terminal.WaitKey() == 'Y') {
    Goto(1, 24);
    Write("\x1B[K\x1B[37;1mNew Password ->");
    // Only the checksum is kept; the typed text is never shown or logged.
    std::string entry = UpperString(context_.editors.InputLine(15, "", "", Echo::kMasked));
    context_.log.LogLine("Password changed for user: " + state_.current.Name.text());
    state_.current.PasswordCrc = NameChecksum(entry);
    std::fill(entry.begin(), entry.end(), '\0');
  }
  Goto(1, 24);
  Write("\x1B[K\x1B[37;1mSelect:");
}

void UserEditScreen::EditProtocol() {
  const FieldPlace& field = *FindField('5');
  UserRecord& record = state_.current;
  const std::string current = ShownValue(record, field);
  Goto(field.column + static_cast<int>(current.size()), field.row);
  const std::string entry = context_.editors.InputField(1, current, "");
  // An emptied entry keeps the letter the user had.
  if (!entry.empty()) record.Protocol = UpperString(entry.substr(0, 1))[0];
  const std::string shown = ShownValue(record, field);
  Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + shown + kBrightMagenta +
        Fill(field.shown - static_cast<int>(shown.size())));
  Goto(8, 24);
}

void UserEditScreen::EditTimeOrDate(char key) {
  const FieldPlace& field = *FindField(key);
  UserRecord& record = state_.current;
  Terminal& terminal = context_.terminal;
  const std::string current = TextOf(record, key);
  Goto(field.column + static_cast<int>(current.size()), field.row);
  const uint16_t port = terminal.state().port;
  const bool ansi = terminal.state().ansi;
  const std::string entry = field.kind == Kind::kTime
                                ? context_.editors.InputTime(port, ansi, current, 'Y')
                                : context_.editors.InputDate(port, ansi, current);
  SetText(record, key, entry);
  const std::string shown = ShownValue(record, field);
  Write(std::string("\x1B[0m") + kWhite + At(field.column, field.row) + shown + kBrightMagenta +
        Fill(field.shown - static_cast<int>(shown.size())));
  Goto(8, 24);
}

void UserEditScreen::StepSex() {
  UserRecord& record = state_.current;
  // Unknown, male, female, and round again. Only 2 goes back to 0: any other
  // value goes up by one (as a byte), and one without a label shows nothing,
  // as on the record's first showing.
  record.Sex = record.Sex == 2 ? 0 : static_cast<uint8_t>(record.Sex + 1);
  if (const char* label = SexLabel(record.Sex)) {
    Write(std::string("\x1B[0m\x1B[37;1m\x1B[16;18H") + label + kBrightMagenta);
  }
}

// --- The save ---

void UserEditScreen::SaveUser() {
  Terminal& terminal = context_.terminal;
  Write(
      "\x1B[24;1H\x1B[K\x1B[31;1mSave this line? \x1B[37;1mY\x1B[31;1mes or \x1B[37;1mN"
      "\x1B[31;1mo?");
  const TerminalState before = terminal.state();
  terminal.SetTerminal(before.port, before.ansi, true);
  char key = ' ';
  while (key != 'Y' && key != 'N') key = terminal.WaitKey();
  terminal.SetTerminal(before.port, before.ansi, false);

  if (key == 'Y') {
    StampExtraInfo(*this);
    state_.modified = false;
    Write("\x1B[31;1m\x1B[24;1H\x1B[KSaved ...");
    terminal.Pause(2000);
    context_.log.LogLine("Saved user: " + state_.current.Name.text());
    SaveTarget target{*state_.users, state_.config.UsersPath, state_.config.ConfigPath,
                      !context_.run.LocalMode, context_.exchange_record};
    if (SaveUserRecord(context_.files, target, state_.current_number, state_.current) ==
        SaveOutcome::kIndexMissing) {
      terminal.WriteLineBoth("");
      terminal.WriteLineBoth(state_.config.UsersPath + "USERSIDX.BBS is missing!");
      state_.users.reset();
      terminal.EraseUnlockedMarker();
      EndProgram(0);
    }
  }
  Write("\x1B[37;1m\x1B[24;1H\x1B[KSelect:");
}

// --- The yes/no settings ---

void UserEditScreen::DrawYesNoScreen() {
  Terminal& terminal = context_.terminal;
  terminal.ClearBoth();
  if (context_.show_status_line) context_.show_status_line();
  const std::string bar = std::string(kCyan) + "\xB3";
  auto framed = [&](const std::string& inside, int width) {
    return bar + inside + std::string(static_cast<size_t>(std::max(39 - width, 0)), ' ') + bar;
  };
  auto setting = [&](std::string_view key, std::string_view name) {
    std::string padded(name);
    padded.resize(20, ' ');
    return framed("  " + KeyPiece(key) + " " + kBrightCyan + padded + ":", 2 + 3 + 1 + 20 + 1);
  };
  terminal.WriteLineBoth("\x1B[1;1H" + std::string(kCyan) + "\xDA\xB4" + kBrightRed +
                         " Kavorite User Editor - Orvel Dansky " + kCyan + "\xC3\xBF");
  terminal.WriteLineBoth(framed("", 0));
  for (int i = 0; i < 16; ++i) {
    terminal.WriteLineBoth(setting(std::string(1, static_cast<char>('A' + i)), kYesNoNames[i]));
  }
  terminal.WriteLineBoth(setting("Q", "Date Format"));
  terminal.WriteLineBoth(
      framed("  " + KeyPiece("Esc") + "  " + kBrightCyan + "Quit To Main", 2 + 5 + 2 + 12));
  terminal.WriteLineBoth(framed("", 0));
  terminal.WriteLineBoth(std::string(kCyan) + "\xC0" + std::string(39, '\xC4') + "\xD9");
  Write("\x1B[37;1m\x1B[24;1HSelect:");
}

void UserEditScreen::DrawYesNoValues() {
  std::string out = kWhite;
  for (int i = 0; i < 16; ++i) {
    const std::string& options = i < 8 ? state_.options1 : state_.options2;
    const bool yes = options[static_cast<size_t>(i % 8)] == 'X';
    out += At(30, 3 + i) + (yes ? "Yes" : "No ");
  }
  if (const char* format = DateFormatLabel(state_.current.DateFormat)) out += At(30, 19) + format;
  Write(out);
  Goto(8, 24);
}

void UserEditScreen::EditYesNoSettings() {
  Terminal& terminal = context_.terminal;
  state_.modified = true;
  DrawYesNoScreen();
  DrawYesNoValues();
  for (;;) {
    if (terminal.TakeRedrawMarker()) {
      DrawYesNoScreen();
      DrawYesNoValues();
    }
    const char key = terminal.WaitKey();
    if (key == kKeyEscape) break;
    UserRecord& record = state_.current;
    if (key >= 'A' && key <= 'P') {
      std::string& options = key <= 'H' ? state_.options1 : state_.options2;
      char& flag = options[static_cast<size_t>((key - 'A') % 8)];
      flag = flag == 'X' ? '-' : 'X';
      (key <= 'H' ? record.Options1 : record.Options2) = ParseFlagString(options);
      DrawYesNoValues();
    } else if (key == 'Q') {
      // Raised as a byte: 255 comes round to 0, which is not above 4.
      const auto next = static_cast<uint8_t>(record.DateFormat + 1);
      record.DateFormat = next > 4 ? 1 : next;
      DrawYesNoValues();
    }
    Goto(8, 24);
    Write(" ");
    Goto(8, 24);
  }
  context_.log.LogLine("Users flags (Yes/No Questions) changed");
}

}  // namespace kav
