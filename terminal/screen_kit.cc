/*
 * Runs a screen from its spec: each turn of the loop takes one key, lets the matching handler act
 * and carries out the After it returns. Refusals are shown through the row 24 helpers, which write
 * to both sides. RestoreSelect and EraseKeyEcho leave the cursor at column 8, the cell where
 * WaitKey echoes a key.
 */
#include "terminal/screen_kit.h"

#include <algorithm>

namespace kav {

void RunScreen(Terminal& terminal, const ScreenSpec& screen_spec) {
  auto draw_all = [&] {
    if (screen_spec.draw) screen_spec.draw();
    if (screen_spec.draw_values) screen_spec.draw_values();
  };
  if (screen_spec.draw_on_entry) draw_all();
  for (;;) {
    if (screen_spec.before_key) screen_spec.before_key();
    if (screen_spec.watch_redraw_marker && terminal.TakeRedrawMarker()) {
      // With no handler set the marker means a full redraw; kStay goes straight on to the key.
      const After after =
          screen_spec.on_redraw_marker ? screen_spec.on_redraw_marker() : After::kRedraw;
      if (after == After::kLeave) return;
      if (after == After::kRedraw) draw_all();
    }
    const char key = screen_spec.take_key ? screen_spec.take_key() : terminal.WaitKey();
    const KeyBinding* binding = nullptr;
    // The first match wins, so a key listed twice runs only its earlier binding.
    for (const KeyBinding& candidate : screen_spec.keys) {
      if (candidate.key == key) {
        binding = &candidate;
        break;
      }
    }
    const Changes changes = binding != nullptr ? binding->changes : screen_spec.other_key_changes;
    After after = After::kStay;
    std::optional<std::string> refused;
    // Asked once and kept, so the reason shown is the one that stopped the key; the handler then
    // does not run and `after` stays kStay.
    if (changes == Changes::kRecord && screen_spec.refusal) refused = screen_spec.refusal();
    if (refused) {
      ShowRefusal(terminal, *refused);
    } else if (binding != nullptr) {
      after = binding->act(key);
    } else if (screen_spec.other_key) {
      after = screen_spec.other_key(key);
    }
    if (after == After::kLeave) return;
    if (after == After::kRedraw) draw_all();
    if (screen_spec.erase_echo) EraseKeyEcho(terminal);
  }
}

void EraseKeyEcho(Terminal& terminal) {
  terminal.GotoBoth(8, 24);
  terminal.WriteBoth(" ");
  terminal.GotoBoth(8, 24);
}

void RestoreSelect(Terminal& terminal) {
  terminal.GotoBoth(1, 24);
  terminal.WriteBoth(std::string(ansi::kClearToEndOfLine) + ansi::kBrightWhite + "Select:");
  terminal.GotoBoth(8, 24);
}

void ShowSelect(Terminal& terminal) {
  terminal.WriteBoth(std::string(ansi::kBrightWhite) + ansi::At(1, 24) + ansi::kClearToEndOfLine +
                     "Select:");
}

void DrawSelectPrompt(Terminal& terminal) {
  terminal.WriteBoth(std::string(ansi::kBrightWhite) + ansi::At(1, 24) + "Select:");
}

void ShowFor(Terminal& terminal, std::string_view text, int milliseconds) {
  terminal.GotoBoth(1, 24);
  terminal.WriteBoth(text);
  terminal.Pause(milliseconds);
}

void ShowRefusal(Terminal& terminal, std::string_view text) {
  ShowFor(terminal, text, 2000);
  RestoreSelect(terminal);
}

bool AskYesNo(Terminal& terminal, std::string_view question) {
  terminal.WriteBoth(question);
  // A copy, so the old no-echo flag outlives the SetTerminal below; WaitKey upper-cases, so y
  // counts as Y.
  const TerminalState before = terminal.state();
  terminal.SetTerminal(before.port, before.ansi, true);
  char key = ' ';
  while (key != 'Y' && key != 'N') key = terminal.WaitKey();
  terminal.SetTerminal(before.port, before.ansi, before.no_echo);
  return key == 'Y';
}

std::string Shades(int count) {
  // A negative count gives an empty string; cast unclamped it would become a huge size.
  return std::string(static_cast<size_t>(std::max(count, 0)), '\xB0');
}

}  // namespace kav
