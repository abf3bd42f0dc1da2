#include "users/user_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/decimal.h"
#include "platform/keyboard.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/key_choice.h"
#include "terminal/key_label.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"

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
  return KeyInBrackets(key, ansi::kBrightRed) + ansi::kBrightCyan + std::string(rest);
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
    if (port_ != 0) terminal_.link().SendString(text_);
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
  terminal.WriteBoth(Row24Text("Enter Record Number ->", ansi::kBrightRed));
  const size_t width =
      std::max(kShortestGotoEntry, std::to_string(std::max<int64_t>(state.last_number, 0)).size());
  const std::string entry = screen.context().editors.InputText(width);
  if (entry.empty()) {
    ShowSelectPrompt(terminal, SelectAfter::kAnswer);
    return;
  }
  screen.context().log.LogLine("Skipping to user: " + entry);
  const int64_t number = ParseNumber(entry).value_or(0);
  if (number < 0 || number > state.last_number) {
    terminal.WriteBoth(Row24Text("Invalid Record Number!!!"));
    terminal.Pause(2000);
  } else {
    screen.LoadAndShow(number);
  }
  ShowSelectPrompt(terminal, SelectAfter::kSearch);
}

void Scan(UserEditScreen& screen, SearchMode mode) {
  Terminal& terminal = screen.context().terminal;
  UserEditorState& state = screen.state();
  terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Enter Search String: "));
  const std::string text = screen.context().editors.InputText(kSearchTextLength);
  if (text.empty()) {
    ShowSelectPrompt(terminal, SelectAfter::kAnswer);
    return;
  }
  const int64_t before = state.current_number;
  const UserRecordMatcher matcher(mode, text);
  NameFlasher flasher(terminal);
  // The records are examined one by one from blocks read ahead; a match
  // ends the "page" and asks Goto / Continue / Abort.
  std::string block;
  int64_t block_start = 0;
  int64_t block_count = 0;
  int64_t next = 0;
  int64_t found = -1;
  ListScreenSpec screen_spec;
  screen_spec.show_line = [&] {
    if (next >= block_start + block_count) {
      block_start = next;
      block_count = std::min(kRecordsPerRead, state.last_number - next + 1);
      block = state.users->ReadRecords(next, block_count);
    }
    const std::string_view image =
        std::string_view(block).substr(static_cast<size_t>(next - block_start) * kUserRecordSize);
    flasher.Flash(NameInImage(image));
    found = -1;
    if (matcher.Matches(image)) {
      found = next;
      state.current = DecodeUserRecord(image);
    }
    ++next;
  };
  screen_spec.page_full = [&] { return found >= 0; };
  screen_spec.page_end = [&] {
    terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Found Match: ") +
                       ansi::kBrightWhite + SafeText(state.current.Name.view()) + " " +
                       ansi::kBrightWhite + "G" + ansi::kBrightRed + "oto Record" + " " +
                       ansi::kBrightWhite + "C" + ansi::kBrightRed + "ontinue Search " +
                       ansi::kBrightWhite + "A" + ansi::kBrightRed + "bort?");
    const char key = WaitForKeyOf(terminal, "GCA");
    if (key == 'G') {
      state.current_number = found;
      state.loaded = state.current;
      state.loaded_number = found;
      ShowSelectPrompt(terminal, SelectAfter::kAnswer);
      screen.ShowRecordLine();
      screen.CheckLocked();
      screen.DrawUserFields();
      return After::kLeave;
    }
    if (key == 'A') {
      ShowSelectPrompt(terminal, SelectAfter::kAnswer);
      screen.LoadAndShow(before);
      return After::kLeave;
    }
    // Continue: the records after the match are read afresh (the board may
    // have changed them while the question stood).
    block_count = 0;
    return After::kStay;
  };
  screen_spec.at_end = [&] { return next > state.last_number; };
  screen_spec.list_end = [&] {
    terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Not Found ..."));
    terminal.Pause(2000);
    ShowSelectPrompt(terminal, SelectAfter::kAnswer);
    screen.LoadAndShow(before);
    return After::kLeave;
  };
  RunListScreen(screen_spec);
}

void Search(UserEditScreen& screen) {
  Terminal& terminal = screen.context().terminal;
  screen.context().log.LogLine("Searching for a user");
  terminal.WriteBoth(Row24Menu(SearchMenu()));
  const char key = WaitForKeyOf(terminal, std::string("NHBLPACF") + static_cast<char>(kKeyEscape));
  if (const std::optional<SearchMode> mode = SearchModeFor(key)) {
    Scan(screen, *mode);
    return;
  }
  ShowSelectPrompt(terminal, SelectAfter::kSearch);
}

}  // namespace

void SkipOrSearch(UserEditScreen& screen) {
  Terminal& terminal = screen.context().terminal;
  terminal.WriteBoth(Row24Menu(SkipOrSearchMenu()));
  // Every key of the goto and the search is taken without echo.
  NoEcho no_echo(terminal);
  const char key = WaitForKeyOf(terminal, std::string("GS") + static_cast<char>(kKeyEscape));
  if (key == 'G') {
    GotoRecord(screen);
  } else if (key == 'S') {
    Search(screen);
  } else {
    ShowSelectPrompt(terminal, SelectAfter::kSearch);
  }
}

}  // namespace kav
