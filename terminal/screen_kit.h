// The screen kit: what every full screen of the main program is made of.
//
// A screen is data plus handlers. Its ScreenSpec says how to draw it, which
// keys it takes (a KeyBinding per key: the key, whether it changes what the
// screen edits, the handler) and what it does with the keys it does not
// list; RunScreen runs the one loop every screen shares:
//
//   1. before_key (optional: state a screen resets before each key);
//   2. the redraw marker: when a chat or shell left it, the screen is drawn
//      again (draw, then draw_values), or `on_redraw_marker` decides (a
//      screen that starts over); a screen that does not watch for it
//      leaves it for the next screen that does;
//   3. one key: `take_key` when set, else WaitKey (upper-cased, from either
//      side, with the caller watch and the sysop's hot keys);
//   4. the key's binding, or `other_key`; a binding or an unlisted key that
//      changes what the screen edits is refused instead when `refusal`
//      names a reason (the refusal is shown with ShowRefusal);
//   5. the handler's After: stay, draw the whole screen again, or leave;
//   6. the key's echo at row 24, column 8 is taken back (EraseKeyEcho)
//      when `erase_echo` is set.
//
// The prompts of row 24 (the "Select:" prompt, a timed message, a yes/no
// question, a pause) are in terminal/row24.h, so every screen sends the
// same bytes for them; beside the key screens of RunScreen stand the
// screens of typed commands (RunCommandScreen), of listed lines
// (RunListScreen) and the value stepped by its keys (StepValue).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ansi.h"
#include "terminal/row24.h"
#include "terminal/terminal.h"

namespace kav {

// What a key's handler asks of the loop.
enum class After {
  kStay,    // take the next key
  kRedraw,  // draw the whole screen, then take the next key
  kLeave,   // the screen returns to its caller
};

enum class Changes { kNothing, kRecord };

struct KeyBinding {
  char key;
  // kRecord: refused while the screen's `refusal` names a reason.
  Changes changes;
  std::function<After(char key)> act;
};

struct ScreenSpec {
  // The whole screen, both sides.
  std::function<void()> draw;
  // The values, after `draw` when the redraw marker made the loop draw.
  std::function<void()> draw_values;
  // Draw (and draw the values) once before the first key.
  bool draw_on_entry = true;
  // Whether the loop looks for the redraw marker before each key.
  bool watch_redraw_marker = true;
  // When set, called (the marker taken) instead of drawing again; its After
  // is carried out as a handler's.
  std::function<After()> on_redraw_marker;
  std::function<void()> before_key;
  std::function<char()> take_key;
  std::vector<KeyBinding> keys;
  // Keys no binding names; nullptr ignores them.
  std::function<After(char key)> other_key;
  // Whether an unlisted key counts as one that changes the record.
  Changes other_key_changes = Changes::kNothing;
  // Looked at once per key: the reason a key that changes the record is
  // refused (shown on row 24), or nullopt when changes are allowed.
  std::function<std::optional<std::string>()> refusal;
  bool erase_echo = true;
};

// Runs the screen until a handler says kLeave.
void RunScreen(Terminal& terminal, const ScreenSpec& screen_spec);

// --- A value stepped by its keys ---

// `help` on row 24 (Row24Text), then keys taken without echo, each handed
// to `step` (whose text, when there is one, is sent to both sides), until one of `last_keys`
// (which `step` is handed too); then "Select:" (SelectAfter::kMessage).
// Returns the last key.
char StepValue(Terminal& terminal, std::string_view help, std::string_view last_keys,
               const std::function<std::string(char key)>& step);

// The help of a value stepped with "+" and "-" until Enter.
inline constexpr char kPlusMinusHelp[] =
    "Press + For Next Colour Or - For Previous Colour (Enter To Accept)";

// --- Screens of typed commands ---

// A screen whose commands are typed and ended with Enter (a list of lines
// with "# To Edit - C-Copy ...", a question of a number or "L"): the loop
// draws the screen with its question, asks for the entry, and hands it to
// the binding of its command or to `other`. After::kRedraw draws the screen
// again before the next entry, kStay asks again at once, kLeave returns.
struct CommandBinding {
  // Matched against the entry upper-cased (and trimmed, unless the screen
  // says otherwise).
  std::string command;
  std::function<After(const std::string& entry)> act;
};

struct CommandScreenSpec {
  std::function<void()> draw;
  // The entry, typed where `draw` left the cursor; nullopt leaves the
  // screen at once (what it asks about has gone).
  std::function<std::optional<std::string>()> ask;
  std::vector<CommandBinding> commands;
  // Blanks around the entry are taken off before its command is looked up.
  bool trim_entry = true;
  // Entries no binding names (a number, an empty entry); nullptr draws the
  // screen again.
  std::function<After(const std::string& entry)> other;
};

void RunCommandScreen(const CommandScreenSpec& screen_spec);

// --- Screens of listed lines ---

// A list shown a line at a time with a pause after each page: the loop
// shows the next line; when a page stands, `page_end` (its prompt and
// keys) says whether the list goes on; when the last line stands,
// `list_end` says so. Either may move the list (a page back): the next
// line is whatever `show_line` shows next.
struct ListScreenSpec {
  std::function<void()> show_line;
  std::function<bool()> page_full;
  std::function<After()> page_end;
  std::function<bool()> at_end;
  std::function<After()> list_end;
};

void RunListScreen(const ListScreenSpec& screen_spec);

// `count` of the light shade "░" that stands where a field has no character.
std::string Shades(int count);

}  // namespace kav
