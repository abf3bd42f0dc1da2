/*
 * Builds the prompt texts, chiefly for row 24, and sends them to both sides. The text functions
 * only return strings and touch no terminal; the others write through the terminal and, where the
 * prompt calls for it, pause or wait for a key. ShowRefusal chains ShowFor and the prompt, and
 * AskYesNo feeds WaitKey to AnswerYesOrNo.
 */
#include "terminal/row24.h"

#include "terminal/ansi.h"
#include "terminal/key_choice.h"

namespace kav {

std::string SelectPromptText(SelectAfter after) {
  using namespace ansi;
  const std::string at = At(1, 24);
  switch (after) {
    case SelectAfter::kFreshScreen:
      return kBrightWhite + at + kSelectWord;
    case SelectAfter::kFreshScreenCursorFirst:
      return at + kBrightWhite + kSelectWord;
    case SelectAfter::kLastLine:
      // Without `at` in the sum, one operand has to be made a std::string before + can join the
      // constants.
      return std::string(kBrightWhite) + kSelectWord;
    case SelectAfter::kMainMenu:
      return std::string(kBrightWhite) + std::string(18, ' ') + kSelectWord;
    case SelectAfter::kMessage:
      return Row24Text(kSelectWord);
    case SelectAfter::kRefusal:
      // The seven characters from column 1 already leave the cursor at column 8; the move is still
      // part of this form's bytes.
      return Row24Text(kSelectWord) + At(8, 24);
    case SelectAfter::kAnswer:
      return kBrightWhite + at + kClearToEndOfLine + kSelectWord;
    case SelectAfter::kSearch:
      return at + kBrightWhite + kClearToEndOfLine + kSelectWord;
  }
  // Each enumerator returns above, so only a value from outside the enum gets here.
  return std::string();
}

void ShowSelectPrompt(Terminal& terminal, SelectAfter after) {
  terminal.WriteBoth(SelectPromptText(after));
}

std::string Row24Text(std::string_view text, std::string_view colour) {
  return ansi::At(1, 24) + ansi::kClearToEndOfLine + std::string(colour) + std::string(text);
}

std::string Row24TextColourFirst(std::string_view colour, std::string_view text) {
  return std::string(colour) + ansi::At(1, 24) + ansi::kClearToEndOfLine + std::string(text);
}

std::string Row24Menu(std::string_view text) {
  return ansi::At(1, 24) + ansi::kClearToEndOfLine + ansi::At(1, 24) + std::string(text);
}

std::string YesOrNoQuestion(std::string_view question) {
  using namespace ansi;
  // Nothing is put between the question and "Yes", so `question` has to bring its own trailing
  // blank.
  return At(1, 24) + kClearToEndOfLine + kBrightRed + std::string(question) + kBrightWhite + "Y" +
         kBrightRed + "es or " + kBrightWhite + "N" + kBrightRed + "o?";
}

void EraseKeyEcho(Terminal& terminal, int column, int row) {
  // Writing the blank moves the cursor on, by default from column 8 to 9, so the second move
  // brings it back.
  terminal.WriteBoth(ansi::At(column, row) + " " + ansi::At(column, row));
}

void ShowFor(Terminal& terminal, std::string_view text, int milliseconds) {
  terminal.WriteBoth(ansi::At(1, 24) + std::string(text));
  terminal.Pause(milliseconds);
}

std::string RefusalText(std::string_view text) {
  return std::string(ansi::kClearToEndOfLine) + ansi::kBrightWhite + std::string(text);
}

void ShowRefusal(Terminal& terminal, std::string_view text) {
  ShowFor(terminal, text, 2000);
  ShowSelectPrompt(terminal, SelectAfter::kRefusal);
}

bool AskYesNo(Terminal& terminal, std::string_view question) {
  terminal.WriteBoth(question);
  // Lives until the return, so wrong keys passed over on the way to Y or N are not echoed either.
  NoEcho no_echo(terminal);
  return AnswerYesOrNo([&terminal] { return terminal.WaitKey(); });
}

void PauseForKey(Terminal& terminal, const PausePrompt& prompt) {
  if (prompt.own_line) {
    terminal.WriteLineBoth(prompt.text);
  } else {
    terminal.WriteBoth(prompt.text);
  }
  if (prompt.echo_key) {
    terminal.WaitKey();
  } else {
    NoEcho no_echo(terminal);
    terminal.WaitKey();
  }
}

}  // namespace kav
