#include "terminal/console_input.h"

#include "platform/keyboard.h"

namespace kav {

char ReadConsoleKey(Terminal& terminal) {
  while (!terminal.LocalKeyReady()) terminal.WaitForInputUntimed();
  const KeyEvent event = terminal.ReadLocalKey();
  return event.extended ? '\0' : static_cast<char>(event.code);
}

std::string ReadConsoleLine(FieldEditors& editors, size_t max_length) {
  return editors.LocalFieldInput("", max_length, "", ' ', kEditColour, Echo::kPlain);
}

}  // namespace kav
