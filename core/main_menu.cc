// The banner, the main menu and the common exit.
#include "core/activities.h"
#include "core/kav_edit.h"
#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/text.h"
#include "terminal/ansi.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

// An entry of the menu: blue brackets round the cyan key, the rest of its
// name in bright white, from column 33.
std::string MenuLine(char key, std::string_view text) {
  // Counts on the cursor being in column 1: 29 steps forward lead to column 30, three blanks
  // follow, and the bracket lands in 33 with the key in 34.
  return ansi::Forward(29) + ansi::kBlue + " " + ansi::kBrightBlue + "  [" + ansi::kCyan +
         std::string(1, key) + ansi::kBrightBlue + "]" + ansi::kBrightWhite + std::string(text) +
         ansi::Forward(21) + ansi::kBlue;
}

}  // namespace

void KavEdit::ShowBanner() {
  terminal_.ClearBoth();
  terminal_.WriteLineBoth(ansi::At(1, 1) + ansi::kBrightWhite + ansi::kBrightYellow +
                          "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
  terminal_.WriteLineBoth(std::string(ansi::kReset) + ansi::kLightGrey + ProgramVersionLine());
  // Holds the banner until Enter, since the menu drawn next clears both screens.
  terminal_.PressEnter();
}

void KavEdit::DrawMainMenu() {
  terminal_.ClearBoth();
  // Has to follow the clearing, which would wipe row 25 again.
  ShowStatusLine(terminal_, run_);
  // With its two corners the line is 50 columns wide, matching the 48 characters of title text
  // between their borders. A change to one needs the same change in the other.
  const std::string box_line = Repeat("\xC4", 48);
  const std::string pad(15, ' ');
  const std::string box_colour = ansi::Sgr({44, 37, 1});
  const std::string shadow = std::string(ansi::kBrightRed) + "\xDB" + ansi::kReset;
  terminal_.WriteLinePaced(ansi::kBlackBackground + pad + box_colour + "\xDA" + box_line + "\xBF" +
                           ansi::kReset);
  terminal_.WriteLinePaced(pad + box_colour +
                           "\xB3          The Kavorite User/Menu Editor         " + box_colour +
                           "\xB3" + shadow);
  terminal_.WriteLinePaced(pad + box_colour + "\xC0" + box_line + "\xD9" + shadow);
  terminal_.WriteLinePaced(std::string(14, ' ') + ansi::kBrightRed + "   " + Repeat("\xDF", 49) +
                           ansi::kReset);
  // The column comes first, then the row. The box ends on row 4, so this leaves row 5 empty.
  terminal_.WriteBoth(ansi::At(1, 6));
  for (const Activity& activity : Activities()) {
    // A switched-off entry writes no line at all, so what follows moves up: the quit line is on
    // row 14 with seven entries and on row 11 with four.
    if (run_.switches[activity.feature]) {
      terminal_.WriteLinePaced(MenuLine(activity.menu_key, activity.menu_text));
    }
  }
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced(ansi::Forward(29) + ansi::kBrightBlue + "   [" + ansi::kCyan + "Q" +
                           ansi::kBlue + "]" + ansi::kLightGrey + "uit to BBS" + ansi::kReset);
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced("");
  ShowSelectPrompt(terminal_, SelectAfter::kMainMenu);
}

void KavEdit::MainMenu() {
  ScreenSpec screen_spec;
  screen_spec.draw = [this] { DrawMainMenu(); };
  // Set again before a key is taken, because an activity's line editor echoes its keys.
  screen_spec.before_key = [this] { terminal_.SetNoEcho(true); };
  screen_spec.erase_echo = false;
  // The lambda has no After to return, so it depends on ExitSequence ending the program and not
  // coming back.
  screen_spec.keys.push_back(
      {'Q', Changes::kNothing, [this](char) -> After { ExitSequence(false); }});
  screen_spec.other_key = [this](char key) {
    const Activity* activity = ActivityForMenuKey(key);
    // Leaving an entry out of the drawing does not disable its key; this test does. Unknown keys
    // stay at the menu in the same way, without a redraw.
    if (activity == nullptr || !run_.switches[activity->feature]) return After::kStay;
    if (activity->menu_log != nullptr) log_.LogLine(activity->menu_log);
    activity->run(*this);
    // The activity may have rewritten the configuration file, and the copy in memory would be out
    // of date.
    if (activity->reloads_config) config_ = LoadConfig(platform_.files);
    return After::kRedraw;
  };
  RunScreen(terminal_, screen_spec);
  ExitSequence(false);
}

void KavEdit::ExitSequence(bool forced) {
  // A forced activity leaves its own screen standing; from the menu, the closing words simply go
  // below the prompt.
  if (forced) terminal_.ClearBoth();
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced(std::string(ansi::kBrightWhite) +
                           "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!");
  LocalConsole& console = platform_.console;
  // Removing the status line moves the console's cursor, so its place after the closing words is
  // kept and restored. The caller's screen is not touched, as the line is shown on the console
  // alone.
  const int column = console.WhereX();
  const int row = console.WhereY();
  console.GotoXY(1, 25);
  console.DeleteLine();
  console.GotoXY(column, row);
  EndProgram(0);
}

}  // namespace kav
