// The edits the two framed screens of the menu editor (the line editor and
// the prompt editor) share: a long text over two rows, and a value stepped
// with "+" and "-" while the row-24 help stands, until Enter.
#pragma once

#include <functional>
#include <string>

#include "menus/menu_session.h"
#include "records/menu_record.h"

namespace kav {

// Edits `text`, drawn over rows `row` and `row + 1` by FrameLongText: the
// cursor is put after its last character, on the second row once it is
// past the first row's 70.
void EditFrameLongText(MenuSession& session, int row, FixedText<135>& text);

// Shows the colour-step help on row 24, then takes keys without echo until
// Enter: each key (Enter too) goes to `step`, whose text is sent to both
// sides; ends with "Select:" on row 24 again.
void StepWithPlusAndMinus(Terminal& terminal, const std::function<std::string(char key)>& step);

// Steps the record's foreground and background through the colour pairs
// ("+" next, "-" previous); `sample` draws the pair after each key.
void StepColourPair(Terminal& terminal, MenuRecord& record,
                    const std::function<std::string()>& sample);

}  // namespace kav
