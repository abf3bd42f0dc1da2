// The one password question of the main program: the reset of locked users
// (PASSWORD.KAV) and the configuration menu (KAV-EDIT.CFG's password) ask
// it the same way.
//
// Both sides are cleared, "Password ->" stands in bright white at row 12,
// column 1, and up to 15 characters are typed masked. The entry is
// upper-cased and compared with the stored line (records/password.h); the
// typed text is wiped from memory at once and never shown or logged. A
// wrong one gets a line end and "Incorrect Password Entered ..." in bright
// red; what follows (the pause, the log line) is the caller's.
#pragma once

#include <string_view>

#include "terminal/program_context.h"

namespace kav {

// True when the typed password matches `stored`, which must be a set
// password (callers test IsNoPasswordLine first).
bool PasswordGate(ProgramContext& context, std::string_view stored);

}  // namespace kav
