// The configuration menu: the full-screen editor of KAV-EDIT.CFG, guarded by
// the configuration password the file keeps.
//
// Data model. The menu works on a copy of the configuration read at its
// entry (a missing file is first created with the defaults) and either
// saves the whole copy (Escape) or drops it (X); the program's own record
// is read again by whoever entered the menu. Each item is one key, one
// place on the screen and one width:
//   A SysopName 4,17 (35)   B BbsName 5,17 (50)   C the password (never shown)
//   D UsersPath 7,21  E MainPath 8,21  F ConfigPath 9,21 (50 each)
//   R RaLogName 10,61 (12)
//   G the three security levels, row 13 at columns 16, 39 and 63 (5 digits)
//   H I J K flag groups A to D of the three columns, rows 14 to 17 (8 "-X")
//   L to Q the six locked users, rows 18 to 23, column 23 (35)
// The columns at 16, 39 and 63 are the validated, alternate and lockout
// access settings. Line 28 of the file is neither shown nor changed.
//
// The gate: with a password set, "Password ->" takes up to 15 characters,
// masked on both sides; a wrong one shows "Incorrect Password Entered ..."
// for two seconds and is logged as a failed attempt (never the text typed),
// with no count of attempts. A new password is stored hashed; an older
// scrambled one still opens the gate; an entry of blanks removes it.
//
// Escape saves the whole file (replaced through a temporary file) and logs
// "Configuration file changed ..." when the program was started with
// parameters of which the first is not /C; X leaves without saving.
#pragma once

namespace kav {

struct ProgramContext;

void ConfigurationMenu(ProgramContext& context);

}  // namespace kav
