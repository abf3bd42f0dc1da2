// What went wrong with a board or system file on this machine, in words a
// sysop can act on: which drive has no KAVEDIT_DRIVE_<letter>, which folder
// of a name is missing, which host file a failed operation touched and
// why. Every text is CP437, as the names are.
#pragma once

#include <string>
#include <string_view>

namespace kav {

class Environment;
class FileLayer;

// One or two sentences, e.g. "Drive C: is not set up: KAVEDIT_DRIVE_C is not
// set; set it to the host folder that is C:\." or "The folder C:\RA\ is
// /srv/dos/RA on this machine, which does not exist."; empty when the file
// is there after all.
std::string WhyMissing(const FileLayer& files, const Environment& environment,
                       std::string_view dos_name);

// For a run-time error report of the file layer ("Runtime error 2 at open
// C:\RA\USERS.BBS"): the host file it touched and the host's reason, e.g.
// "C:\RA\USERS.BBS is /srv/dos/RA/USERS.BBS on this machine: Permission
// denied.", or why the file is missing, or how short it is. Lines ended by
// "\n"; empty for any other report.
std::string ExplainFileFailure(const FileLayer& files, const Environment& environment,
                               std::string_view report);

}  // namespace kav
