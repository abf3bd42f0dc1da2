// The board's own files that kav-edit reads, each named once: the name the
// sysop reads in messages, the spelling the program opens it by, the size of
// its records, how much of it must be there, and the line of KAV-EDIT.CFG
// whose folder holds it.
//
// Data model. A FolderSetting is one folder line of KAV-EDIT.CFG (its line
// number, its field and what the folder holds); a BoardFile is one file of
// the board with its FolderSetting. The board log's name is configured
// (line 29), so its BoardFile is made from the configuration.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/user_addition.h"
#include "records/user_record.h"

namespace kav {

// A line of KAV-EDIT.CFG that names one of the board's folders.
struct FolderSetting {
  int line;
  const char* field;
  const char* holds;
};
inline constexpr FolderSetting kUsersPathSetting{4, "UsersPath", "USERS.BBS and USERSIDX.BBS"};
inline constexpr FolderSetting kMainPathSetting{5, "MainPath",
                                                "LANGUAGE.RA, SYSINFO.BBS and the board log"};
inline constexpr FolderSetting kConfigPathSetting{6, "ConfigPath",
                                                  "CONFIG.RA, DORINFO1.DEF and EXITINFO.BBS"};

struct BoardFile {
  std::string name;       // as the sysop reads it: "USERS.BBS"
  std::string opened_as;  // the spelling the program opens (names match in any case)
  size_t record_size;     // 0: a text file
  size_t needed;          // the bytes that must be there (a whole first record), or 0
  const FolderSetting* folder;
  std::string hint = "";  // what else the sysop should know when it is missing
};

inline const BoardFile kUsersFile{kUsersFileName, "users.bbs", kUserRecordSize, 0,
                                  &kUsersPathSetting};
inline const BoardFile kUsersIndexFile{kUsersIndexFileName, kUsersIndexFileName, kIndexRecordSize,
                                       0, &kUsersPathSetting};
// Beside USERS.BBS, one record a user each (records/user_addition.h).
inline const BoardFile kLastReadFile{kLastReadFileName, kLastReadFileName, kLastReadRecordSize, 0,
                                     &kUsersPathSetting};
inline const BoardFile kUsersXiFile{kUsersXiFileName, kUsersXiFileName, kUsersXiRecordSize, 0,
                                    &kUsersPathSetting};
// ProBoard's own per-user file, on a board that ProBoard runs.
inline const BoardFile kUsersPbFile{kUsersPbFileName, kUsersPbFileName, kUsersPbRecordSize, 0,
                                    &kUsersPathSetting};
// Who is on line on which node; missing, nobody is.
inline const BoardFile kUsersOnlineFile{kUsersOnlineFileName, kUsersOnlineFileName,
                                        kOnlineRecordSize, 0, &kMainPathSetting};
inline const BoardFile kBoardConfigFile{"CONFIG.RA", "CONFIG.RA", kConfigRaSize, kConfigRaSize,
                                        &kConfigPathSetting};
inline const BoardFile kExitInfoFile{"EXITINFO.BBS", "exitinfo.bbs", kExitInfoSize, kExitInfoSize,
                                     &kConfigPathSetting};
inline const BoardFile kDoorInfoFile{
    "DORINFO1.DEF",
    "DORINFO1.DEF",
    0,
    0,
    &kConfigPathSetting,
    "Without parameters kav-edit runs as a door, after the board writes DORINFO1.DEF; "
    "at the console, start kav-edit /L."};
inline const BoardFile kLanguageFile{"LANGUAGE.RA", "LANGUAGE.RA", kLanguageRecordSize, 0,
                                     &kMainPathSetting};
inline const BoardFile kSysInfoFile{"SYSINFO.BBS", "SYSINFO.BBS", kSysInfoSize, kSysInfoSize,
                                    &kMainPathSetting};

// The board log that line 29 of KAV-EDIT.CFG names, in MainPath. With the
// line empty it has no name to open (`opened_as` empty) and its hint says so.
BoardFile BoardLogFile(const ConfigRecord& config);

// EleBBS's own configuration, which it keeps beside CONFIG.RA.
inline constexpr char kEleBbsConfigFileName[] = "CONFIG.ELE";

// The first of `config_paths` (folders, each ending in a separator) that
// holds CONFIG.RA; nullopt when none does.
std::optional<std::string> BoardConfigFolder(FileLayer& files,
                                             const std::vector<std::string>& config_paths);
// Whether the folder of CONFIG.RA, `config_path`, keeps EleBBS's CONFIG.ELE
// too: EleBBS runs the board.
bool KeepsEleBbsConfig(FileLayer& files, const std::string& config_path);

// The board's release (BoardReleaseOf) from the CONFIG.RA in the first of
// `config_paths` that holds one and from the CONFIG.ELE beside it, for the
// programs that do not require the file: 2.50 when there is none (or it is
// shorter than its VersionID) and no CONFIG.ELE beside it.
BoardRelease BoardReleaseIn(FileLayer& files, const std::vector<std::string>& config_paths);

// The folder `config` names for `file` (as loaded, ending in "\").
const std::string& FolderOf(const ConfigRecord& config, const BoardFile& file);

}  // namespace kav
