/*
 * Works out which folders a run uses, either from a host folder given in the options or from the
 * configuration file in the current folder. Both branches fill the same path members, and only
 * then are the release looked up and the users file checked, since both steps read those paths.
 */
#include "companions/kavuser/board.h"

#include "companions/kavuser/options.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "records/board_files.h"
#include "records/board_user_rules.h"
#include "records/config.h"
#include "records/user_record.h"

namespace kav::kavuser {

Board FindBoard(Platform& platform, ShellIo& io, const Options& options) {
  Board board;
  if (options.users_folder) {
    std::string folder = DosNameOfHostPath(io, *options.users_folder, "--users");
    if (folder.back() != '/') folder += '/';
    board.users_path = folder;
    board.main_path = folder;
    board.config_paths = {folder, ParentFolder(folder)};
  } else {
    if (!platform.files.Exists(kConfigFileName)) {
      Refuse(io, std::string("no ") + kConfigFileName +
                     " in the current folder (run where kav-edit runs, or give --users FOLDER)");
    }
    const ConfigRecord config = LoadConfig(platform.files);
    // A lone backslash counts as no folder named; without this test the search would go on in the
    // root folder.
    if (config.UsersPath == "\\") {
      Refuse(io, std::string(kConfigFileName) + " names no users folder on its line 4");
    }
    board.users_path = config.UsersPath;
    board.main_path = config.MainPath;
    board.config_paths = {config.ConfigPath};
  }
  board.release = BoardReleaseIn(platform.files, board.config_paths);
  if (!platform.files.Exists(board.users_path + kUsersFileName)) {
    Refuse(io, Shown(board.users_path) + kUsersFileName + " does not exist");
  }
  return board;
}

}  // namespace kav::kavuser
