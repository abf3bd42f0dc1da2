#include "terminal/console_input.h"

#include "platform/keyboard.h"

namespace kav {

char ReadConsoleKey(Terminal& terminal) {
  const KeyEvent event = *terminal.NextInput(Terminal::LocalOnlyPolicy()).local;
  return event.extended ? '\0' : static_cast<char>(event.code);
}

std::string ReadConsoleLine(FieldEditors& editors, size_t max_length) {
  return editors.LocalFieldInput("", max_length, "", ' ', kEditColour, Echo::kPlain);
}

std::string ReadConsoleTextLine(FieldEditors& editors, size_t max_length) {
  return editors.LocalFieldInput("", max_length, TextLineCharacters(), ' ', kEditColour,
                                 Echo::kPlain);
}

}  // namespace kav
