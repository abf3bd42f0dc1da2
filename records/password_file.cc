/*
 * Keeps the one-line password file, passing the line through exactly as stored: nothing here
 * hashes, scrambles or compares it.
 */
#include "records/password_file.h"

#include "platform/file_layer.h"
#include "records/password.h"

namespace kav {

std::string ReadPasswordLine(FileLayer& files) {
  std::vector<std::string> lines = files.ReadTextLines(kPasswordFileName, 1, 255);
  // An empty file gives no lines, and front() needs at least one.
  return lines.empty() ? std::string() : lines.front();
}

void WritePasswordLine(FileLayer& files, std::string_view line) {
  files.ReplaceWhole(kPasswordFileName, JoinDosLines({std::string(line)}));
}

void CreatePasswordFileIfMissing(FileLayer& files) {
  if (!files.Exists(kPasswordFileName)) WritePasswordLine(files, NoPasswordLine());
}

}  // namespace kav
