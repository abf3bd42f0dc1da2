// What the pages of the two viewers (the text file viewer and the board
// log viewer) share: their underlined headings and their prompts' keys.
#pragma once

#include <string_view>

#include "terminal/screen_kit.h"
#include "terminal/terminal.h"

namespace kav {

// `title` in bright red, a bright white rule of as many cells under it, and
// an empty line.
void WriteViewerHeading(Terminal& terminal, std::string_view title);

// The keys of a prompt that already stands on the screen: nothing is drawn
// first, the redraw marker is not watched (a chat or shell leaves the page
// as it was) and the key's echo is not erased.
ScreenSpec PromptKeys();

}  // namespace kav
