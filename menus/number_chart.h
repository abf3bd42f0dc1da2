// The chart of the numbers 0 to 255 on which a menu line's single nodes or
// groups are switched on and off, from the menu line editor's J and Q.
//
// Screen: row 1 the heading ("-Node Selection-" or "-Group Selection-"),
// rows 2-17 sixteen columns of numbers in bright red, each number's marker
// (a bright white "\xFE" when it is on) just left of its first digit, row 18
// the question; the local status line on 25.
#pragma once

#include "menus/menu_session.h"
#include "records/record_bytes.h"

namespace kav {

enum class NumberKind { kNode, kGroup };

// The selection chart for the record's Nodes or Groups; returns on an empty
// answer. Changes only `set`.
void NumberSelection(MenuSession& session, NumberKind kind, ByteBlock<32>& set);

}  // namespace kav
