// The colours of menu lines and prompts as the caller's terminal gets them:
// colour numbers in the PC's order (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms) turned into
// ANSI sequences. Only 0-7 have a background sequence.
#pragma once

#include <string>

namespace kav {

// "ESC[0m", the foreground's sequence (none above 15), the background's
// (none above 7).
std::string LineColour(int foreground, int background);

// For a text attribute 0-127 (background * 16 + foreground): "ESC[0m", the
// foreground's sequence and, from 16 on, the background's; attribute 0
// gives both black sequences. 128 and above give nothing.
std::string AttributeColour(int attribute);

}  // namespace kav
