// The menu list: the home screen of one menu file. Each pass reads the
// file again and lists every line (number, display text, hot key, action
// type, data), pausing every 20 lines, then takes one command: a line
// number to edit, C copy, M move, E erase, I insert or append, S simulate,
// P the prompt editor, Q quit.
//
// Data model: N is the number of lines the last pass listed; the line limit
// is N, or 1 for a file without lines. Sources must lie in 1 to N,
// destinations and lines to erase or insert before in 1 to the line limit;
// anything else changes nothing.
#pragma once

#include "menus/menu_session.h"

namespace kav {

enum class ListEnd {
  kLeave,        // the menu editor ends
  kLoadAnother,  // the sysop asked for another menu of the same language
};

// Runs the list of the session's menu file. A menu file that is missing
// when a pass starts, or when a command opens it, gives "Error opening: "
// and the name, and the list ends.
ListEnd MenuList(MenuSession& session);

}  // namespace kav
