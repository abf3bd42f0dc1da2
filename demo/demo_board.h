// A complete, made-up board to try the programs on.
//
// Layout under the root directory:
//   system/         the system's working directory (where kav-edit runs):
//                   KAV-EDIT.CFG, kav-edit.ctl, KAV-LOCK.DAT, ACCESS.KAV
//                   (named templates), FLAGSTAT.KAV (flag descriptions),
//                   KAV-EDIT.USR (the system's notes on a few users)
//   drive_c/RA/     the board, drive C:\RA\ when KAVEDIT_DRIVE_C names
//                   drive_c: CONFIG.RA, USERS.BBS, USERSIDX.BBS, USERON.BBS,
//                   LANGUAGE.RA, SYSINFO.BBS, EXITINFO.BBS, DORINFO1.DEF,
//                   RA.LOG (eight weeks, a few thousand lines, the first
//                   block longer than a page), MENUS\*.MNU,
//                   TEXT\*.ANS/*.ASC, the second language's MENUS.DE\*.MNU
//                   and TEXT.DE\*.ASC, DOC\SYSOP.TXT, DOC\RULES.TXT,
//                   DOC\NODELIST.TXT (a long text file)
//
// Everything is written through the system's own record code and file
// layer, and the output depends on nothing but the code: no clock, no
// random seed, so two runs write the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/user_record.h"

namespace kav {

inline constexpr char kDemoSysopName[] = "Dale Whitcomb";
inline constexpr char kDemoBbsName[] = "Lighthouse Point BBS";
inline constexpr char kDemoBoardDirectory[] = "C:\\RA\\";
inline constexpr char kDemoMenuDirectory[] = "C:\\RA\\MENUS\\";
inline constexpr char kDemoTextDirectory[] = "C:\\RA\\TEXT\\";
// The second language's.
inline constexpr char kDemoGermanMenuDirectory[] = "C:\\RA\\MENUS.DE\\";
inline constexpr char kDemoGermanTextDirectory[] = "C:\\RA\\TEXT.DE\\";
inline constexpr char kDemoLogName[] = "RA.LOG";
// Locked through the configuration (entry 1) and through KAV-LOCK.DAT.
inline constexpr char kDemoConfigLockedUser[] = "Sandra Kowalski";
inline constexpr char kDemoFileLockedUser[] = "Tom Baxter";
// The caller of the door files (EXITINFO.BBS, DORINFO1.DEF).
inline constexpr int16_t kDemoCallerRecord = 3;
// On line on another node (USERON.BBS): cannot be edited.
inline constexpr char kDemoOtherNodeUser[] = "Michael O'Brien";

// The users of USERS.BBS in record order; record 0 is the sysop.
std::vector<UserRecord> DemoUsers();

// The board's log as text lines (without line ends).
std::vector<std::string> DemoLogLines();

struct DemoFile {
  std::string dos_name;  // as the system names it ("C:\RA\USERS.BBS", "KAV-EDIT.CFG")
  int64_t size = 0;
};

struct DemoBoardSummary {
  std::string root;
  std::vector<DemoFile> files;  // in the order written
  size_t users = 0;
  size_t log_lines = 0;
};

// Writes the demo board under `root` (a host directory; it and the folders
// below it are created when missing). Files already there are replaced;
// nothing else is removed. A failing write ends the run (ProgramEnding).
DemoBoardSummary WriteDemoBoard(const std::string& root);

}  // namespace kav
