#include "viewers/viewer_screen.h"

#include <string>

#include "terminal/ansi.h"

namespace kav {

// The rule repeats one byte per title byte, so a five-byte title gets five.
void WriteViewerHeading(Terminal& terminal, std::string_view title) {
  terminal.WriteLineBoth(ansi::kBrightRed + std::string(title));
  terminal.WriteLineBoth(ansi::kBrightWhite + std::string(title.size(), '\xC4'));
  terminal.WriteLineBoth("");
}

ScreenSpec PromptKeys() {
  ScreenSpec screen_spec;
  screen_spec.draw_on_entry = false;
  screen_spec.watch_redraw_marker = false;
  screen_spec.erase_echo = false;
  return screen_spec;
}

}  // namespace kav
