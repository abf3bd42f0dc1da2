/*
 * Drives screens from specs made of callbacks: RunScreen loops on single keys, RunCommandScreen on
 * typed commands and RunListScreen on lines shown one after another. Callbacks answer with an
 * After value, and the loops act on it by drawing again, going on or returning. StepValue is a key
 * loop of its own for changing one value.
 */
#include "terminal/screen_kit.h"

#include <algorithm>

#include "platform/text.h"

namespace kav {

void RunScreen(Terminal& terminal, const ScreenSpec& screen_spec) {
  auto draw_all = [&] {
    if (screen_spec.draw) screen_spec.draw();
    if (screen_spec.draw_values) screen_spec.draw_values();
  };
  if (screen_spec.draw_on_entry) draw_all();
  for (;;) {
    if (screen_spec.before_key) screen_spec.before_key();
    // Taking the marker erases it, so it causes one redraw only; a screen that does not watch
    // leaves it in place.
    if (screen_spec.watch_redraw_marker && terminal.TakeRedrawMarker()) {
      const After after =
          screen_spec.on_redraw_marker ? screen_spec.on_redraw_marker() : After::kRedraw;
      if (after == After::kLeave) return;
      if (after == After::kRedraw) draw_all();
    }
    const char key = screen_spec.take_key ? screen_spec.take_key() : terminal.WaitKey();
    const KeyBinding* binding = nullptr;
    for (const KeyBinding& candidate : screen_spec.keys) {
      if (candidate.key == key) {
        binding = &candidate;
        break;
      }
    }
    const Changes changes = binding != nullptr ? binding->changes : screen_spec.other_key_changes;
    After after = After::kStay;
    std::optional<std::string> refused;
    // Asked at the moment of the key, and only for one marked as changing the record, bound or
    // not. A refusal replaces the action, and `after` remains kStay.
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

char StepValue(Terminal& terminal, std::string_view help, std::string_view last_keys,
               const std::function<std::string(char key)>& step) {
  terminal.WriteBoth(Row24Text(help));
  char key = 0;
  {
    // The block gives the echo flag back before the prompt returns.
    NoEcho no_echo(terminal);
    do {
      key = terminal.WaitKey();
      // The closing key goes through `step` too: with `last_keys` "Q", typing A then Q calls it
      // twice and returns Q. An empty `last_keys` would never end the loop.
      const std::string text = step(key);
      if (!text.empty()) terminal.WriteBoth(text);
    } while (last_keys.find(key) == std::string_view::npos);
  }
  ShowSelectPrompt(terminal, SelectAfter::kMessage);
  return key;
}

void RunCommandScreen(const CommandScreenSpec& screen_spec) {
  After after = After::kRedraw;
  for (;;) {
    if (after == After::kRedraw && screen_spec.draw) screen_spec.draw();
    const std::optional<std::string> asked = screen_spec.ask();
    if (!asked) return;
    const std::string& entry = *asked;
    // Only the comparison uses this form; the handlers get the entry as `ask` returned it, so
    // "quit" finds QUIT but is passed on as "quit".
    const std::string command = UpperString(screen_spec.trim_entry ? Trim(entry) : entry);
    const CommandBinding* binding = nullptr;
    for (const CommandBinding& candidate : screen_spec.commands) {
      if (candidate.command == command) {
        binding = &candidate;
        break;
      }
    }
    if (binding != nullptr) {
      after = binding->act(entry);
    } else if (screen_spec.other) {
      after = screen_spec.other(entry);
    } else {
      after = After::kRedraw;
    }
    if (after == After::kLeave) return;
  }
}

void RunListScreen(const ListScreenSpec& screen_spec) {
  for (;;) {
    // Runs before either end is tested, so it is called once even for an empty list. A last line
    // that also fills the page can raise both questions, the page's first.
    screen_spec.show_line();
    if (screen_spec.page_full() && screen_spec.page_end() == After::kLeave) return;
    if (screen_spec.at_end() && screen_spec.list_end() == After::kLeave) return;
  }
}

std::string Shades(int count) {
  // A negative count would turn into a huge size_t, so -3 gives an empty string.
  return std::string(static_cast<size_t>(std::max(count, 0)), '\xB0');
}

}  // namespace kav
