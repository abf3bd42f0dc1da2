// Waiting for one of a few keys: a menu whose other keys do nothing.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "terminal/terminal.h"

namespace kav {

// Takes keys with WaitKey (from either side, upper-cased, with the caller
// watch and the sysop's hot keys; echoed unless the no-echo flag is set)
// until one of `keys` arrives, and returns it; every other key is passed
// over.
char WaitForKeyOf(Terminal& terminal, std::string_view keys);

// The same, asking `stop` before each wait: when it says yes, nullopt comes
// back at once (a screen that goes on with something else after a chat or
// a shell left the redraw marker).
std::optional<char> WaitForKeyOf(Terminal& terminal, std::string_view keys,
                                 const std::function<bool()>& stop);

// The one yes/no answer of every program: keys from `next_key` (which
// upper-cases them) until Y or N; true for Y. The main program's AskYesNo
// and the companions' questions take their answer here.
bool AnswerYesOrNo(const std::function<char()>& next_key);

}  // namespace kav
