// The prompts of row 24 (and of the few screens that keep their prompt on
// another row): the "Select:" prompt, a timed message, a refusal, a yes/no
// question, the erasure of a key's echo, a pause for a key. Every screen
// takes these texts from here, so the bytes a caller receives for them are
// the same wherever they stand.
//
// "Select:" goes out in a few byte orders: each screen has always sent its
// own, and a caller's bytes are part of what a screen promises. The name of
// each form says when a screen uses it.
#pragma once

#include <string>
#include <string_view>

#include "terminal/ansi.h"
#include "terminal/terminal.h"

namespace kav {

// The prompt's word; the companions' plain console menus end with it as it
// stands, without a colour.
inline constexpr char kSelectWord[] = "Select:";

// Where "Select:" stands and what was on row 24 before it.
enum class SelectAfter {
  // The screen was just drawn and row 24 is blank: bright white, the cursor
  // to row 24 column 1, "Select:".
  kFreshScreen,
  // The same with the cursor moved before the colour (the system
  // information editor).
  kFreshScreenCursorFirst,
  // The cursor already stands where "Select:" goes (a screen of lines
  // drawn from the top): bright white, "Select:".
  kLastLine,
  // The main menu's: bright white, 18 blanks, "Select:".
  kMainMenu,
  // A message or a help text stood on row 24: the cursor to row 24 column
  // 1, the row cleared, bright white, "Select:".
  kMessage,
  // kMessage, then the cursor to column 8 again (after a refusal).
  kRefusal,
  // A question was answered on row 24: bright white, the cursor to row 24
  // column 1, the row cleared, "Select:".
  kAnswer,
  // Back from the user search: the cursor to row 24 column 1, bright
  // white, the row cleared, "Select:".
  kSearch,
};

// The bytes of "Select:" in the form `after` names.
std::string SelectPromptText(SelectAfter after);
// Sends them to both sides.
void ShowSelectPrompt(Terminal& terminal, SelectAfter after);

// Row 24 cleared, then `text` in `colour` from its first column (a help
// text, a message, a question whose answer is typed): the cursor to row 24
// column 1, the row cleared, the colour, the text.
std::string Row24Text(std::string_view text, std::string_view colour = ansi::kBrightWhite);
// The same with the colour sent before the cursor move (the user editor's
// search and save messages).
std::string Row24TextColourFirst(std::string_view colour, std::string_view text);
// Row 24 cleared and the cursor back at its start, then `text`, which
// carries its own colours (a menu of choices).
std::string Row24Menu(std::string_view text);

// A question answered with Y or N on row 24: the row cleared, `question` in
// bright red, then "Yes or No?" with Y and N in bright white.
std::string YesOrNoQuestion(std::string_view question);

// The echo of the last key taken back: the cursor to `column` of `row`, a
// blank, and back.
void EraseKeyEcho(Terminal& terminal, int column = 8, int row = 24);

// A message on row 24 for `milliseconds`: the cursor to row 24, column 1,
// then `text` (which carries its own colour and clearing); then the pause.
void ShowFor(Terminal& terminal, std::string_view text, int milliseconds);
// The text of a refusal (or a short notice) as the screens show it: the row
// cleared from the cursor on, then `text` in bright white.
std::string RefusalText(std::string_view text);
// A refusal: ShowFor two seconds, then "Select:" (SelectAfter::kRefusal).
void ShowRefusal(Terminal& terminal, std::string_view text);

// Writes `question`, then takes keys without echo until Y or N; true for
// Y. The no-echo flag is given back as it was.
bool AskYesNo(Terminal& terminal, std::string_view question);

// A page's pause: `text` written (followed by a line end when `own_line`),
// then any one key. The key is echoed as the no-echo flag says unless
// `echo_key` is false.
inline constexpr char kPressAnyKeyForMore[] = "Press Any Key For More";
struct PausePrompt {
  std::string_view text;
  bool own_line = false;
  bool echo_key = true;
};
void PauseForKey(Terminal& terminal, const PausePrompt& prompt);

}  // namespace kav
