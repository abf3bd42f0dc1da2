// What the sysop reads on standard error when start-up stops at a board file
// that is missing or wrong: the screens show the board's own messages
// ("Error: Users.BBS does not exist in specified path!"), and the note says
// what that means on this machine: which setting of KAV-EDIT.CFG named the
// folder, which folder or drive is missing, what to do. Texts are CP437.
#pragma once

#include <string>

namespace kav {

struct Platform;

// A line of KAV-EDIT.CFG that names one of the board's folders.
struct FolderSetting {
  int line;
  const char* field;
  const char* holds;
};
inline constexpr FolderSetting kUsersPathSetting{4, "UsersPath", "USERS.BBS and USERSIDX.BBS"};
inline constexpr FolderSetting kConfigPathSetting{6, "ConfigPath",
                                                  "CONFIG.RA, DORINFO1.DEF and EXITINFO.BBS"};

// `file` ("USERS.BBS") was looked for in `folder` (as loaded, ending in "\")
// and is not there.
std::string MissingBoardFileNote(const Platform& platform, const std::string& folder,
                                 const std::string& file, const FolderSetting& setting);

// The caller's COM port from DORINFO1.DEF did not open.
std::string MissingSerialPortNote(const Platform& platform, int port);

// `file` in `folder` is shorter than the `needed` bytes of its first record.
std::string ShortBoardFileNote(const Platform& platform, const std::string& folder,
                               const std::string& file, size_t needed);

}  // namespace kav
