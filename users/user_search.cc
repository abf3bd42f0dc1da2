/*
 * Lets the sysop jump to a user by record number or look one up by text. SkipOrSearch asks which
 * on row 24 and hands over to GotoRecord or to Search, which picks the mode for Scan. Scan walks
 * the file from record 0 through callbacks given to RunListScreen, passing names to NameFlasher
 * and stopping at a match for an answer. Both ways work on the shared UserEditorState and return
 * the parts of the edit screen to show.
 */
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
#include "users/current_record.h"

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

  // Without ANSI both screens get every name. With it a caller's link still gets every name, while
  // the local screen is drawn at most once in 16 ms: names at 0, 5 and 16 ms draw the first and
  // the third.
  void Flash(std::string_view name) {
    // The buffer is a member so that its storage serves the next name too.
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
    // drawn_ lets the first name through whatever the clock reads, as drawn_at_ means nothing
    // before it.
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

using Part = EditScreenPart;

EditScreenShows GotoRecord(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  terminal.WriteBoth(Row24Text("Enter Record Number ->", ansi::kBrightRed));
  // Wide enough for the highest number but never under 5: a last record of 42 gives 5 and 123456
  // gives 6. A negative last_number counts as 0 here.
  const size_t width =
      std::max(kShortestGotoEntry, std::to_string(std::max<int64_t>(state.last_number, 0)).size());
  const std::string entry = context.editors.InputText(width);
  if (entry.empty()) return {Part::kSelectAfterAnswer};
  context.log.LogLine("Skipping to user: " + entry);
  // An entry that yields no number counts as 0 and so leads to record 0; last_number itself is
  // still valid.
  const int64_t number = ParseNumber(entry).value_or(0);
  if (number < 0 || number > state.last_number) {
    terminal.WriteBoth(Row24Text("Invalid Record Number!!!"));
    terminal.Pause(2000);
    return {Part::kSelectAfterSearch};
  }
  LoadCurrentRecord(state, number);
  return {Part::kValues, Part::kRecordLine, Part::kLockedMark, Part::kSelectAfterSearch};
}

EditScreenShows Scan(ProgramContext& context, UserEditorState& state, SearchMode mode) {
  Terminal& terminal = context.terminal;
  terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Enter Search String: "));
  const std::string text = context.editors.InputText(kSearchTextLength);
  if (text.empty()) return {Part::kSelectAfterAnswer};
  const int64_t before = state.current_number;
  // Abort and the end of the file: the record current before, as stored.
  auto back_to_before = [&] {
    // Matches were decoded into state.current along the way, so the earlier record has to be
    // loaded again.
    LoadCurrentRecord(state, before);
    return EditScreenShows{Part::kSelectAfterAnswer, Part::kValues, Part::kRecordLine,
                           Part::kLockedMark};
  };
  const UserRecordMatcher matcher(mode, text);
  NameFlasher flasher(terminal);
  // The records are examined one by one from blocks read ahead; a match
  // ends the "page" and asks Goto / Continue / Abort.
  std::string block;
  int64_t block_start = 0;
  // A count of 0 makes the first show_line read a block.
  int64_t block_count = 0;
  int64_t next = 0;
  int64_t found = -1;
  EditScreenShows shows;
  ListScreenSpec screen_spec;
  screen_spec.show_line = [&] {
    if (next >= block_start + block_count) {
      block_start = next;
      // The last block is cut to what is left: with last_number 299 the reads take 128, 128 and 44
      // records.
      block_count = std::min(kRecordsPerRead, state.last_number - next + 1);
      block = state.users->ReadRecords(next, block_count);
    }
    // The view starts at record next and runs to the end of the block, for example two records in
    // when next is 130 and block_start 128.
    const std::string_view image =
        std::string_view(block).substr(static_cast<size_t>(next - block_start) * kUserRecordSize);
    flasher.Flash(NameInImage(image));
    found = -1;
    if (matcher.Matches(image)) {
      found = next;
      // Only the record itself changes here; current_number and loaded wait for G, so they still
      // describe the user from before while the question stands.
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
      // The match becomes the loaded record as well, which a later save compares with the one on
      // disk.
      state.loaded = state.current;
      state.loaded_number = found;
      shows = {Part::kSelectAfterAnswer, Part::kRecordLine, Part::kLockedMark, Part::kValues};
      return After::kLeave;
    }
    if (key == 'A') {
      shows = back_to_before();
      return After::kLeave;
    }
    // Continue: the records after the match are read afresh (the board may
    // have changed them while the question stood).
    block_count = 0;
    // next already stands past the match, so after one at record 5 the fresh block starts at 6.
    return After::kStay;
  };
  // last_number is the highest valid record, so the end is reached only after it has been
  // examined.
  screen_spec.at_end = [&] { return next > state.last_number; };
  screen_spec.list_end = [&] {
    terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Not Found ..."));
    terminal.Pause(2000);
    shows = back_to_before();
    return After::kLeave;
  };
  RunListScreen(screen_spec);
  return shows;
}

EditScreenShows Search(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  context.log.LogLine("Searching for a user");
  terminal.WriteBoth(Row24Menu(SearchMenu()));
  const char key = WaitForKeyOf(terminal, std::string("NHBLPACF") + static_cast<char>(kKeyEscape));
  if (const std::optional<SearchMode> mode = SearchModeFor(key)) {
    return Scan(context, state, *mode);
  }
  return {Part::kSelectAfterSearch};
}

}  // namespace

EditScreenShows SkipOrSearch(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  terminal.WriteBoth(Row24Menu(SkipOrSearchMenu()));
  // Every key of the goto and the search is taken without echo.
  NoEcho no_echo(terminal);
  const char key = WaitForKeyOf(terminal, std::string("GS") + static_cast<char>(kKeyEscape));
  if (key == 'G') return GotoRecord(context, state);
  if (key == 'S') return Search(context, state);
  return {Part::kSelectAfterSearch};
}

}  // namespace kav
