// What the menu editor does when the menu file it edits is no longer at its
// name (erased, renamed away by another program or node): the list's
// "Error opening: <name>", held until the sysop answers it, the activity
// log's line and the note for standard error at the end of the run; and the
// refusal of a line's or the prompt's save, which writes nothing.
#pragma once

#include <string>

#include "menus/menu_session.h"

namespace kav {

// True while the session's menu file is there. Otherwise "Error opening: "
// and the name on a line of its own on both sides, then the program's
// "Press Enter To Continue ..." until it is answered; the activity log gets
// "Error opening: <name>" and the run's notes what the folder is.
bool MenuFileThere(MenuSession& session);

// A save of `lost` ("menu line 3", "the prompt") found the menu file gone
// and wrote nothing: the activity log gets "Menu [<name>] not saved, the
// file is gone: <lost>", the run's notes say what was lost. The list the
// editor returns to then says "Error opening" (MenuFileThere).
void RefuseSaveIntoGoneMenu(MenuSession& session, const std::string& lost);

}  // namespace kav
