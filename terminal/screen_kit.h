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
// question) are here too, so every screen sends the same bytes for them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ansi.h"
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

// --- Row 24 ---

// The echo of the last key taken back: the cursor to row 24, column 8, a
// blank, and back.
void EraseKeyEcho(Terminal& terminal);
// "Select:" on row 24 after a message stood there: the cursor to row 24,
// column 1, the line cleared, "Select:" in bright white, the cursor to
// column 8.
void RestoreSelect(Terminal& terminal);
// The same in one text: bright white, row 24 column 1, the line cleared,
// "Select:" (the cursor stays behind it).
void ShowSelect(Terminal& terminal);
// "Select:" on the freshly drawn screen: bright white, row 24 column 1,
// "Select:" (the row is not cleared).
void DrawSelectPrompt(Terminal& terminal);
// A message on row 24 for `milliseconds`: the cursor to row 24, column 1,
// then `text` (which carries its own colour and clearing); then the pause.
void ShowFor(Terminal& terminal, std::string_view text, int milliseconds);
// A refusal: ShowFor two seconds, then RestoreSelect.
void ShowRefusal(Terminal& terminal, std::string_view text);
// Writes `question`, then takes keys without echo until Y or N; true for Y.
// The no-echo flag is given back as it was.
bool AskYesNo(Terminal& terminal, std::string_view question);

// `count` of the light shade "░" that stands where a field has no character.
std::string Shades(int count);

}  // namespace kav
