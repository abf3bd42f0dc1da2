// The menu line editor: one line of a menu file on a framed screen, every
// field changed by one key, the record written back to its place only when
// the sysop says so. Its J and Q open the chart of nodes and groups
// (menus/number_chart.h).
//
// Screen: rows 1-20 the frame with the labels; the values at fixed places
// (Display and Data over two rows each from column 7, the first column of
// values at 17, the second at 39, the third at 64, the day times at 17, 43
// and 68 of rows 17-19); "Select:" on row 24; the local status line on 25.
#pragma once

#include "menus/menu_session.h"
#include "records/menu_record.h"

namespace kav {

// Edits `record`, read from line `line` of the session's menu file, until
// "X"; on "Y" to the save question the record is written back as record
// `line` (SaveMenuLine: over the line loaded, else after the question
// whether to overwrite it, in the file at the menu's name once the lock is
// held) and the change is logged. A menu file gone writes nothing and is
// told (menus/menu_file_gone.h).
void EditMenuLine(MenuSession& session, int line, MenuRecord record);

}  // namespace kav
