/*
 * Places the cursor and turns typed keys into new values, while the session's editors and
 * StepValue do the reading of the input.
 */
#include "menus/frame_edits.h"

#include "menus/menu_frame.h"
#include "records/menu_encodings.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr char kEnter = '\r';

}  // namespace

void EditFrameLongText(MenuSession& session, int row, FixedText<135>& text) {
  const int length = static_cast<int>(text.size());
  if (length <= kFrameLongTextFirstRow) {
    session.terminal.GotoBoth(7 + length, row);
  } else {
    // The text starts at column 7 on both rows: 71 characters leave one on the second, so the
    // cursor goes to column 71 - 63 = 8.
    session.terminal.GotoBoth(length - 63, row + 1);
  }
  text.Set(session.editors.InputLong(135, text.text()));
}

void StepWithPlusAndMinus(Terminal& terminal, const std::function<std::string(char key)>& step) {
  StepValue(terminal, kPlusMinusHelp, std::string_view(&kEnter, 1), step);
}

void StepColourPair(Terminal& terminal, MenuRecord& record,
                    const std::function<std::string()>& sample) {
  StepWithPlusAndMinus(terminal, [&](char key) {
    ColourPair pair{record.Foreground, record.Background};
    // A key other than plus and minus, Enter included, leaves the pair as it was and draws the
    // sample again.
    if (key == '+') pair = NextColour(pair);
    if (key == '-') pair = PreviousColour(pair);
    record.Foreground = pair.foreground;
    record.Background = pair.background;
    return sample();
  });
}

}  // namespace kav
