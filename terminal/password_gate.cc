/*
 * Asks for the password on a cleared screen, compares the upper-cased entry with the stored line,
 * and writes a refusal only on a mismatch.
 */
#include "terminal/password_gate.h"

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "records/password.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kPasswordEntry = 15;

}  // namespace

bool PasswordGate(ProgramContext& context, std::string_view stored) {
  Terminal& terminal = context.terminal;
  terminal.ClearBoth();
  terminal.WriteBoth(std::string(ansi::kBrightWhite) + ansi::At(1, 12) + "Password ->");
  std::string entry = UpperString(context.editors.InputText(kPasswordEntry, Echo::kMasked));
  const bool matches = PasswordMatches(entry, stored);
  // The result is already held in `matches`, so the text is no longer needed and the fill runs
  // before either return.
  std::fill(entry.begin(), entry.end(), '\0');
  if (matches) return true;
  terminal.WriteLineBoth("");
  terminal.WriteLineBoth(std::string(ansi::kBrightRed) + "Incorrect Password Entered ..." +
                         ansi::kReset);
  return false;
}

}  // namespace kav
