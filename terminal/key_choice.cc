#include "terminal/key_choice.h"

namespace kav {

char WaitForKeyOf(Terminal& terminal, std::string_view keys) {
  return *WaitForKeyOf(terminal, keys, [] { return false; });
}

std::optional<char> WaitForKeyOf(Terminal& terminal, std::string_view keys,
                                 const std::function<bool()>& stop) {
  for (;;) {
    if (stop()) return std::nullopt;
    const char key = terminal.WaitKey();
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

bool AnswerYesOrNo(const std::function<char()>& next_key) {
  for (;;) {
    const char key = next_key();
    if (key == 'Y' || key == 'N') return key == 'Y';
  }
}

}  // namespace kav
