// The entry of the menu editor, from the main menu's M and from the MENU
// run mode: the configuration read again into the editor's own copy, the
// board's CONFIG.RA checked, then the choice of language, the menu
// directory and the menu lists until the sysop leaves.
#pragma once

#include "terminal/program_context.h"

namespace kav {

void MenuEditor(ProgramContext& context);

}  // namespace kav
