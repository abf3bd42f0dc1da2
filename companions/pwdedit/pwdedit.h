// pwdedit: the sysop's console dialogue for PASSWORD.KAV. Local console only
// (the text window, no ANSI, no serial link): shows whether a password is
// set (never the password), asks "Change It? (Y/N)" and on Y takes a new
// one, masked, up to 255 characters. A new password is stored as the hash of
// its upper-cased form; an empty or all-blank entry deletes it. A missing
// file is created with no password before anything is shown.
#pragma once

#include <string>

namespace kav {

struct Platform;

// The whole run; the exit code (0, or the error number after a run-time
// error report, which is also shown on the console and left in `report`).
int RunPwdedit(Platform& platform, std::string* report = nullptr);

}  // namespace kav
