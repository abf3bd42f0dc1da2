// The prompt editor: record 0 of a menu file (the prompt text the caller
// sees after the menu lines, its colours, the highlight colour of the
// texts between "^" marks, the suppress mark) on a small framed screen.
// The record is read on entry and again after a chat or shell (unsaved
// changes are then dropped), and written back only on "Y" to the save
// question; every field it does not show stays as read. The save is the
// line editor's: written in place only over the record 0 that was read (a
// prompt another node changed meanwhile is overwritten only on "Y" to
// "Menu line changed on disk since it was loaded! Overwrite it?"), in the
// file at the menu's name once its lock is held; a menu file gone writes
// nothing (menus/menu_file_gone.h). "Prompt changed" is logged once the
// prompt is written.
#pragma once

#include "menus/menu_session.h"

namespace kav {

void PromptEditor(MenuSession& session);

}  // namespace kav
