/*
 * Pages through the user file on both terminals by handing RunListScreen callbacks that share two
 * counters: the record last shown and the record at which the page is full. Showing a record
 * advances the first; the prompt handlers may move them and answer whether to list on or leave.
 * Each shown record overwrites the current one, so a prompt first reloads the record that was
 * current at the start, and Edit then replaces it with the typed one.
 */
#include "users/user_list.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/decimal.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/key_choice.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"
#include "users/current_record.h"

namespace kav {
namespace {

constexpr int64_t kFirstPageLimit = 20;
constexpr int64_t kPageLength = 20;
constexpr size_t kShortestNumberEntry = 5;

constexpr char kHeading[] =
    "#    User Name                          Location                         Sec   ";
constexpr char kPrompt[] = "[E]dit User - [N]ext - [P]revious - [A]bort";

class UserList {
 public:
  UserList(ProgramContext& context, UserEditorState& state)
      : context_(context),
        terminal_(context.terminal),
        state_(state),
        before_(state_.current_number) {}

  void Run() {
    terminal_.ClearBoth();
    context_.log.LogLine("Users listed");
    terminal_.WriteLineBoth(std::string(ansi::kBrightWhite) + kHeading);
    terminal_.WriteLineBoth(std::string(78, '\xC4'));
    NoEcho no_echo(terminal_);
    auto after = [](Next next) { return next == Next::kLeave ? After::kLeave : After::kStay; };
    ListScreenSpec screen_spec;
    screen_spec.show_line = [this] {
      // Advanced before the line is written, so the page and end checks see the number of the
      // record just shown, and the starting value -1 makes record 0 the first.
      ++scan_;
      ShowLine();
    };
    screen_spec.page_full = [this] { return scan_ >= limit_; };
    screen_spec.page_end = [this, after] { return after(PageEnd()); };
    screen_spec.at_end = [this] { return scan_ >= state_.last_number; };
    screen_spec.list_end = [this, after] { return after(FileEnd()); };
    RunListScreen(screen_spec);
  }

 private:
  enum class Next { kList, kLeave };

  // One record on the row the cursor stands on.
  void ShowLine() {
    state_.current = state_.users->Load(scan_);
    // The jumps to columns 6, 41 and 74 are absolute and need a row, so the cursor's row is read
    // before anything is written.
    const int row = terminal_.console().WhereY();
    terminal_.WriteLineBoth(ansi::kBrightRed + std::to_string(scan_) + ansi::At(6, row) +
                            ansi::kBrightYellow + SafeText(state_.current.Name.view()) +
                            ansi::At(41, row) + ansi::kBrightBlue +
                            SafeText(state_.current.Location.view()) + ansi::At(74, row) +
                            ansi::kBrightCyan + std::to_string(state_.current.Security));
  }

  void Prompt() {
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(ansi::kBrightWhite) + kPrompt);
    LoadCurrentRecord(state_, before_);
  }

  void TwoEmptyLines() {
    terminal_.WriteLineBoth("");
    terminal_.WriteLineBoth("");
  }

  void Previous() {
    // From record 40 this gives 0 with a limit of 20, so records 1 to 20 follow. From record 20 it
    // stops at -1 with a limit of 19, so 0 to 19 follow.
    scan_ = std::max<int64_t>(-1, scan_ - 2 * kPageLength);
    limit_ = scan_ + kPageLength;
    TwoEmptyLines();
  }

  // Edit: the typed record becomes the current record.
  void Edit(bool log_entry) {
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(ansi::kBrightRed) + "Enter User Number: " + ansi::kBrightWhite);
    // At least five characters, more once the last record number is longer: 44 gives 5, 1234567
    // gives 7.
    const size_t width = std::max(kShortestNumberEntry,
                                  std::to_string(std::max<int64_t>(state_.last_number, 0)).size());
    const std::string entry = context_.editors.InputLine(width, "", "");
    // Logged as typed, before the range check, so 99 is logged even when record 0 is loaded for
    // it.
    if (log_entry) context_.log.LogLine("Went to user: " + entry);
    int64_t number = ParseNumber(entry).value_or(0);
    if (number < 0 || number > state_.last_number) number = 0;
    LoadCurrentRecord(state_, number);
  }

  Next PageEnd() {
    Prompt();
    // The redraw marker ends the wait without a key. The limit then stays where it was, so the
    // next record, say 21 against a limit of 20, fills the page at once.
    const std::optional<char> key =
        WaitForKeyOf(terminal_, "ENPA", [this] { return terminal_.TakeRedrawMarker(); });
    // A chat or a shell: the listing goes on, and the prompt comes back
    // after the next record.
    if (!key) return Next::kList;
    switch (*key) {
      case 'E':
        Edit(false);
        return Next::kLeave;
      case 'P':
        Previous();
        return Next::kList;
      case 'N':
        limit_ = scan_ + kPageLength;
        TwoEmptyLines();
        return Next::kList;
      default:
        return Next::kLeave;
    }
  }

  Next FileEnd() {
    Prompt();
    switch (WaitForKeyOf(terminal_, "ENPA")) {
      case 'E':
        Edit(true);
        return Next::kLeave;
      case 'P':
        Previous();
        return Next::kList;
      // Nothing is left to list, so N leaves as Abort does, after ending the prompt line.
      case 'N':
        TwoEmptyLines();
        return Next::kLeave;
      default:
        return Next::kLeave;
    }
  }

  ProgramContext& context_;
  Terminal& terminal_;
  UserEditorState& state_;
  const int64_t before_;
  int64_t scan_ = -1;
  int64_t limit_ = kFirstPageLimit;
};

}  // namespace

void ListUsers(ProgramContext& context, UserEditorState& state) { UserList(context, state).Run(); }

}  // namespace kav
