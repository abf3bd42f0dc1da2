/*
 * Finds the board's files through the loaded configuration and works out which release runs the
 * board. BoardReleaseIn ties the lookups together: the first folder with a CONFIG.RA is chosen,
 * the version bytes are read there, CONFIG.ELE is sought in that same folder, and BoardReleaseOf
 * decides from both.
 */
#include "records/board_files.h"

#include "platform/text.h"

namespace kav {

BoardFile BoardLogFile(const ConfigRecord& config) {
  if (config.RaLogName.empty()) {
    return BoardFile{"The board log",
                     "",
                     0,
                     0,
                     &kMainPathSetting,
                     "KAV-EDIT.CFG names no board log: its line 29 (RaLogName) is empty, as in a "
                     "new KAV-EDIT.CFG. Name the log the board writes in the folder of line 5 "
                     "(RA.LOG) with kav-edit /C (item R) or with kavsetup."};
  }
  return BoardFile{
      UpperString(config.RaLogName),
      config.RaLogName,
      0,
      0,
      &kMainPathSetting,
      "Line 29 of KAV-EDIT.CFG names the board log: set it with kav-edit /C (item R) or kavsetup."};
}

std::optional<std::string> BoardConfigFolder(FileLayer& files,
                                             const std::vector<std::string>& config_paths) {
  for (const std::string& folder : config_paths) {
    if (files.Exists(folder + kBoardConfigFile.opened_as)) return folder;
  }
  return std::nullopt;
}

bool KeepsEleBbsConfig(FileLayer& files, const std::string& config_path) {
  return files.Exists(config_path + kEleBbsConfigFileName);
}

BoardRelease BoardReleaseIn(FileLayer& files, const std::vector<std::string>& config_paths) {
  const std::optional<std::string> folder = BoardConfigFolder(files, config_paths);
  // Without a CONFIG.RA no folder is chosen, so a CONFIG.ELE standing alone is not looked for.
  if (!folder) return BoardRelease::k250;
  const std::string name = *folder + kBoardConfigFile.opened_as;
  const std::optional<int64_t> size = files.SizeOf(name);
  // The size is checked before reading. A file of 0 or 1 bytes leaves the version empty, and
  // CONFIG.ELE can still decide.
  const std::string version = size && *size >= static_cast<int64_t>(kConfigRaVersionOffset + 2)
                                  ? files.ReadAt(name, 0, kConfigRaVersionOffset + 2)
                                  : std::string();
  return BoardReleaseOf(version, KeepsEleBbsConfig(files, *folder));
}

const std::string& FolderOf(const ConfigRecord& config, const BoardFile& file) {
  // Settings are compared by address, not by content: a copied FolderSetting would fall through to
  // ConfigPath. The result refers into `config`, which must outlive it.
  if (file.folder == &kUsersPathSetting) return config.UsersPath;
  if (file.folder == &kMainPathSetting) return config.MainPath;
  return config.ConfigPath;
}

}  // namespace kav
