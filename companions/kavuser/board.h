// The board kavuser works on: the users folder (line 4 of KAV-EDIT.CFG in
// the current folder, through the drive mapping, or the host folder of
// --users) and the folder of USERON.BBS (the configuration's main folder,
// line 5, or the --users folder).
#pragma once

#include <string>
#include <vector>

#include "records/board_records.h"

namespace kav {
struct Platform;
class ShellIo;
}  // namespace kav

namespace kav::kavuser {

struct Options;

struct Board {
  std::string users_path;  // DOS directory, ending in a separator
  std::string main_path;   // where USERON.BBS is
  // Where CONFIG.RA may be: KAV-EDIT.CFG's line 6, or beside or above the
  // folder given with --users (a board keeps its message base, USERS.BBS
  // included, in a folder below its own).
  std::vector<std::string> config_paths;
  // From the first CONFIG.RA of those folders and the CONFIG.ELE beside it
  // (BoardReleaseIn): the date formats an entry may take.
  BoardRelease release = BoardRelease::k250;
};

// The board of the options; refused when there is no configuration, it
// names no users folder, or the folder holds no USERS.BBS.
Board FindBoard(Platform& platform, ShellIo& io, const Options& options);

}  // namespace kav::kavuser
