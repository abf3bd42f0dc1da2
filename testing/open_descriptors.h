// The descriptors this process holds open on a host file, with the access
// mode each was opened with (from /proc/self/fdinfo): how a test sees that
// a file was opened for reading only, even as root, who may write anyway.
#pragma once

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kav::testing {

// O_RDONLY, O_WRONLY or O_RDWR, one per descriptor open on `host_path`.
inline std::vector<int> OpenModesOf(const std::string& host_path) {
  std::vector<int> modes;
  const std::filesystem::path target = std::filesystem::weakly_canonical(host_path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != target || error) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    while (info >> key) {
      if (key != "flags:") continue;
      std::string octal;
      info >> octal;
      modes.push_back(static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE);
      break;
    }
  }
  return modes;
}

}  // namespace kav::testing
