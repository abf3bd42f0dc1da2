#include "records/board_files.h"

#include "platform/text.h"

namespace kav {

BoardFile BoardLogFile(const ConfigRecord& config) {
  const std::string name =
      config.RaLogName.empty() ? "The board log" : UpperString(config.RaLogName);
  return BoardFile{
      name,
      config.RaLogName,
      0,
      0,
      &kMainPathSetting,
      "Line 29 of KAV-EDIT.CFG names the board log: set it with kav-edit /C (item R) or kavsetup."};
}

BoardRelease BoardReleaseIn(FileLayer& files, const std::string& config_path) {
  const std::string name = config_path + kBoardConfigFile.opened_as;
  const std::optional<int64_t> size = files.SizeOf(name);
  if (!size || *size < static_cast<int64_t>(kConfigRaVersionOffset + 2)) return BoardRelease::k250;
  return BoardReleaseOf(files.ReadAt(name, kConfigRaVersionOffset, 2));
}

const std::string& FolderOf(const ConfigRecord& config, const BoardFile& file) {
  if (file.folder == &kUsersPathSetting) return config.UsersPath;
  if (file.folder == &kMainPathSetting) return config.MainPath;
  return config.ConfigPath;
}

}  // namespace kav
