#include "users/user_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/key_choice.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"
#include "users/user_editor.h"

namespace kav {
namespace {

// Records read at a time by the search.
constexpr int64_t kRecordsPerRead = 128;
// The local screen is drawn at most this often (see the header).
constexpr int64_t kLocalRefreshMs = 16;
constexpr size_t kSearchTextLength = 35;
constexpr size_t kShortestGotoEntry = 5;

// "[" key "]" in the colours of row 24's menus, then `rest` in bright cyan.
std::string Choice(std::string_view key, std::string_view rest) {
  return std::string(ansi::kBrightRed) + "[" + ansi::kBrightWhite + std::string(key) +
         ansi::kBrightRed + "]" + ansi::kBrightCyan + std::string(rest);
}

std::string SkipOrSearchMenu() {
  return Choice("S", "earch ") + ansi::kBrightWhite + "- " + Choice("G", "oto Record ") +
         ansi::kBrightWhite + "- " + Choice("Esc", " Abort");
}

std::string SearchMenu() {
  return std::string(ansi::kBrightWhite) + "Search: " + Choice("N", "ame ") +
         Choice("H", "andle ") + Choice("B", "irth ") + Choice("L", "oc. ") + Choice("P", "hone ") +
         Choice("A", "cc. ") + Choice("C", "om. ") + Choice("F", "lags ") + Choice("Esc", " Exit");
}

// Step 5's "Select:" (its colour after the cursor move, unlike ShowSelect).
void LeavePrompt(Terminal& terminal) {
  terminal.WriteBoth(ansi::At(1, 24) + ansi::kBrightWhite + ansi::kClearToEndOfLine + "Select:");
}

// Row 24 cleared, then `text` from its first column.
void ClearRowAndWrite(Terminal& terminal, const std::string& text) {
  terminal.GotoBoth(1, 24);
  terminal.WriteBoth(ansi::kClearToEndOfLine);
  terminal.GotoBoth(1, 24);
  terminal.WriteBoth(text);
}

void SetNoEcho(Terminal& terminal, bool no_echo) {
  terminal.SetTerminal(terminal.state().port, terminal.state().ansi, no_echo);
}

// A text field of a record image, read in place.
struct TextField {
  size_t offset;
  size_t capacity;
};

template <size_t N>
TextField FieldOf(FixedText<N> UserRecord::*member) {
  return {UserFieldOffset(member), N};
}

std::string_view TextIn(std::string_view image, const TextField& field) {
  const size_t length = std::min<size_t>(static_cast<uint8_t>(image[field.offset]), field.capacity);
  return image.substr(field.offset + 1, length);
}

bool Holds(std::string_view field, std::string_view upper_text) {
  // Upper-cased in place: at most 80 characters (the comment).
  std::array<char, 256> upper;
  const size_t length = std::min(field.size(), upper.size());
  for (size_t i = 0; i < length; ++i) {
    const char c = field[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::string_view(upper.data(), length).find(upper_text) != std::string_view::npos;
}

std::vector<TextField> TextFieldsOf(SearchMode mode) {
  switch (mode) {
    case SearchMode::kName:
      return {FieldOf(&UserRecord::Name)};
    case SearchMode::kHandle:
      return {FieldOf(&UserRecord::Handle)};
    case SearchMode::kBirth:
      return {FieldOf(&UserRecord::Birthdate)};
    case SearchMode::kLocation:
      return {FieldOf(&UserRecord::Location)};
    case SearchMode::kPhone:
      return {FieldOf(&UserRecord::DataPhone), FieldOf(&UserRecord::HomePhone)};
    case SearchMode::kComment:
      return {FieldOf(&UserRecord::Comment)};
    case SearchMode::kSecurity:
    case SearchMode::kFlags:
      return {};
  }
  return {};
}

// The test of one mode, with the field places looked up once.
class Matcher {
 public:
  Matcher(SearchMode mode, std::string_view text)
      : mode_(mode),
        upper_text_(UpperString(text)),
        text_fields_(TextFieldsOf(mode)),
        security_(UserFieldOffset(&UserRecord::Security)),
        flags_(UserFieldOffset(&UserRecord::FlagsA)) {}

  bool Matches(std::string_view image) const {
    switch (mode_) {
      case SearchMode::kSecurity:
        return Holds(std::to_string(GetU16(image, security_)), upper_text_);
      case SearchMode::kFlags:
        for (size_t group = 0; group < 4; ++group) {
          if (Holds(FlagString(static_cast<uint8_t>(image[flags_ + group])), upper_text_)) {
            return true;
          }
        }
        return false;
      default:
        return std::any_of(text_fields_.begin(), text_fields_.end(), [&](const TextField& field) {
          return Holds(TextIn(image, field), upper_text_);
        });
    }
  }

 private:
  SearchMode mode_;
  std::string upper_text_;
  std::vector<TextField> text_fields_;
  size_t security_;
  size_t flags_;
};

// The examined names on row 24 (see the header for the local screen).
class NameFlasher {
 public:
  explicit NameFlasher(Terminal& terminal)
      : terminal_(terminal),
        clock_(terminal.platform().clock),
        port_(terminal.state().port),
        ansi_(terminal.state().ansi),
        prefix_(ansi::At(1, 24) + ansi::kReset + ansi::kBrightWhite + ansi::kClearToEndOfLine) {}

  void Flash(std::string_view name) {
    text_.assign(prefix_);
    // As SafeText does, without a text of its own for each record.
    for (const char c : name) {
      text_.push_back(IsControlCode(static_cast<unsigned char>(c)) ? kControlStandIn : c);
    }
    if (!ansi_) {
      terminal_.WriteBoth(text_);
      return;
    }
    if (port_ != 0) terminal_.link().SendString(port_, text_);
    const int64_t now = clock_.MonotonicMs();
    if (!drawn_ || now - drawn_at_ >= kLocalRefreshMs) {
      terminal_.LocalWrite(text_);
      drawn_ = true;
      drawn_at_ = now;
    }
  }

 private:
  Terminal& terminal_;
  Clock& clock_;
  uint16_t port_;
  bool ansi_;
  std::string prefix_;
  std::string text_;
  bool drawn_ = false;
  int64_t drawn_at_ = 0;
};

void GotoRecord(UserEditScreen& screen) {
  Terminal& terminal = screen.context().terminal;
  UserEditorState& state = screen.state();
  terminal.WriteBoth(ansi::At(1, 24) + ansi::kClearToEndOfLine + ansi::kBrightRed +
                     "Enter Record Number ->");
  const size_t width =
      std::max(kShortestGotoEntry, std::to_string(std::max<int64_t>(state.last_number, 0)).size());
  const std::string entry = screen.context().editors.InputText(width);
  if (entry.empty()) {
    SetNoEcho(terminal, false);
    ShowSelect(terminal);
    return;
  }
  screen.context().log.LogLine("Skipping to user: " + entry);
  const int64_t number = ParseNumber(entry).value_or(0);
  if (number < 0 || number > state.last_number) {
    terminal.WriteBoth(ansi::At(1, 24) + ansi::kClearToEndOfLine + ansi::kBrightWhite +
                       "Invalid Record Number!!!");
    terminal.Pause(2000);
  } else {
    screen.LoadAndShow(number);
  }
  SetNoEcho(terminal, false);
  LeavePrompt(terminal);
}

void Scan(UserEditScreen& screen, SearchMode mode) {
  Terminal& terminal = screen.context().terminal;
  UserEditorState& state = screen.state();
  terminal.WriteBoth(std::string(ansi::kBrightRed) + ansi::At(1, 24) + ansi::kClearToEndOfLine +
                     "Enter Search String: ");
  const std::string text = screen.context().editors.InputText(kSearchTextLength);
  if (text.empty()) {
    SetNoEcho(terminal, false);
    ShowSelect(terminal);
    return;
  }
  const int64_t before = state.current_number;
  const Matcher matcher(mode, text);
  NameFlasher flasher(terminal);
  const size_t name_offset = UserFieldOffset(&UserRecord::Name);
  int64_t next = 0;
  while (next <= state.last_number) {
    const int64_t count = std::min(kRecordsPerRead, state.last_number - next + 1);
    const std::string images = state.users->ReadRecords(next, count);
    int64_t found = -1;
    for (int64_t i = 0; i < count; ++i) {
      const std::string_view image =
          std::string_view(images).substr(static_cast<size_t>(i) * kUserRecordSize);
      flasher.Flash(TextIn(image, {name_offset, 35}));
      if (matcher.Matches(image)) {
        found = next + i;
        state.current = DecodeUserRecord(image);
        break;
      }
    }
    if (found < 0) {
      next += count;
      continue;
    }
    terminal.WriteBoth(std::string(ansi::kBrightRed) + ansi::At(1, 24) + ansi::kClearToEndOfLine +
                       "Found Match: " + ansi::kBrightWhite + SafeText(state.current.Name.view()) +
                       " " + ansi::kBrightWhite + "G" + ansi::kBrightRed + "oto Record" + " " +
                       ansi::kBrightWhite + "C" + ansi::kBrightRed + "ontinue Search " +
                       ansi::kBrightWhite + "A" + ansi::kBrightRed + "bort?");
    const char key = WaitForKeyOf(terminal, "GCA");
    if (key == 'G') {
      state.current_number = found;
      state.loaded = state.current;
      state.loaded_number = found;
      SetNoEcho(terminal, false);
      ShowSelect(terminal);
      screen.ShowRecordLine();
      CheckLocked(screen);
      screen.DrawUserFields();
      return;
    }
    if (key == 'A') {
      SetNoEcho(terminal, false);
      ShowSelect(terminal);
      screen.LoadAndShow(before);
      return;
    }
    // Continue: the records after the match are read afresh (the board may
    // have changed them while the question stood).
    next = found + 1;
  }
  terminal.WriteBoth(std::string(ansi::kBrightRed) + ansi::At(1, 24) + ansi::kClearToEndOfLine +
                     "Not Found ...");
  terminal.Pause(2000);
  SetNoEcho(terminal, false);
  ShowSelect(terminal);
  screen.LoadAndShow(before);
}

void Search(UserEditScreen& screen) {
  Terminal& terminal = screen.context().terminal;
  screen.context().log.LogLine("Searching for a user");
  ClearRowAndWrite(terminal, SearchMenu());
  const char key = WaitForKeyOf(terminal, std::string("NHBLPACF") + static_cast<char>(kKeyEscape));
  if (const std::optional<SearchMode> mode = SearchModeFor(key)) {
    Scan(screen, *mode);
    return;
  }
  SetNoEcho(terminal, false);
  LeavePrompt(terminal);
}

}  // namespace

std::optional<SearchMode> SearchModeFor(char key) {
  switch (key) {
    case 'N':
      return SearchMode::kName;
    case 'H':
      return SearchMode::kHandle;
    case 'B':
      return SearchMode::kBirth;
    case 'L':
      return SearchMode::kLocation;
    case 'P':
      return SearchMode::kPhone;
    case 'A':
      return SearchMode::kSecurity;
    case 'C':
      return SearchMode::kComment;
    case 'F':
      return SearchMode::kFlags;
    default:
      return std::nullopt;
  }
}

bool RecordMatches(std::string_view image, SearchMode mode, std::string_view text) {
  return Matcher(mode, text).Matches(image);
}

void SkipOrSearch(UserEditScreen& screen) {
  Terminal& terminal = screen.context().terminal;
  ClearRowAndWrite(terminal, SkipOrSearchMenu());
  SetNoEcho(terminal, true);
  const char key = WaitForKeyOf(terminal, std::string("GS") + static_cast<char>(kKeyEscape));
  if (key == 'G') {
    GotoRecord(screen);
  } else if (key == 'S') {
    Search(screen);
  } else {
    SetNoEcho(terminal, false);
    LeavePrompt(terminal);
  }
}

}  // namespace kav
