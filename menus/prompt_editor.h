// The prompt editor: record 0 of a menu file (the prompt text the caller
// sees after the menu lines, its colours, the highlight colour of the
// texts between "^" marks, the suppress mark) on a small framed screen.
// The record is read on entry and again after a chat or shell (unsaved
// changes are then dropped), and written back only on "Y" to the save
// question; every field it does not show stays as read.
#pragma once

#include "menus/menu_session.h"

namespace kav {

void PromptEditor(MenuSession& session);

}  // namespace kav
