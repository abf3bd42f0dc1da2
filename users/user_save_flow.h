// The save of the user edit screen ("*", and before stepping away from a
// changed record or leaving it): "Save this line?" and, on Y, the record
// written through the user files with the system's notes stamped.
//
// When the board changed the record on disk since it was loaded, row 24
// asks whether to overwrite it; N shows the board's record and writes
// nothing. When another process keeps the user's record locked, row 24
// says so, nothing is written and the modified mark stays set. Ends with
// "Select:" on row 24.
#pragma once

#include "users/user_edit_screen.h"

namespace kav {

void SaveCurrentUser(UserEditScreen& screen);

}  // namespace kav
