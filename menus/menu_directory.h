// The way into a menu: the choice of language from the board's LANGUAGE.RA
// and the listing of that language's menu directory, where the sysop picks
// a menu to edit or names a new one.
//
// LANGUAGE.RA (in MainPath): 466-byte records, each a language's name, menu
// directory and text directory (see records/board_records.h). A record with
// an empty name is an unused slot: it is neither listed nor chosen.
#pragma once

#include <string_view>

#include "menus/menu_session.h"

namespace kav {

// The language screen: sets the session's menu and text directories and
// language name, then runs MenuDirectory. Ends the run when LANGUAGE.RA is
// missing; returns at once, after saying so, when it names no language.
void ChooseLanguage(MenuSession& session);

// The directory screen, again after each "Load another menu"; returns when
// the sysop gives an empty answer or leaves a menu's list.
void MenuDirectory(MenuSession& session);

// A name a new menu may have: one to eight characters that DOS allows in a
// file name (no blank or control character, none of "*+,./:;<=>?[\]| and
// the double quote), so no path, drive, dot or wildcard.
bool IsPlainMenuName(std::string_view name);

}  // namespace kav
