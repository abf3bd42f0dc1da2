/*
 * Reads keys and lines from the local console alone, keys through the terminal's local-only wait
 * and lines through the field editors' local input.
 */
#include "terminal/console_input.h"

#include "platform/keyboard.h"
#include "platform/text.h"
#include "terminal/key_choice.h"

namespace kav {

char ReadConsoleKey(Terminal& terminal) {
  // The unchecked dereference relies on a local-only wait returning with a local key; any other
  // policy here would need a test first.
  const KeyEvent event = *terminal.NextInput(Terminal::LocalOnlyPolicy()).local;
  return event.extended ? '\0' : static_cast<char>(event.code);
}

char ReadConsoleKeyUpper(Terminal& terminal) {
  return UpperString(std::string(1, ReadConsoleKey(terminal)))[0];
}

bool AnswerYesOrNoAtConsole(Terminal& terminal) {
  return AnswerYesOrNo([&terminal] { return ReadConsoleKeyUpper(terminal); });
}

std::string ReadConsoleLine(FieldEditors& editors, size_t max_length) {
  return editors.LocalFieldInput("", max_length, "", ' ', kEditColour, Echo::kPlain);
}

std::string ReadConsoleTextLine(FieldEditors& editors, size_t max_length) {
  return editors.LocalFieldInput("", max_length, TextLineCharacters(), ' ', kEditColour,
                                 Echo::kPlain);
}

}  // namespace kav
