/*
 * Moves the flag descriptions between DOS text and a fixed array of 32 lines, so a short file is
 * filled up with empty ones and each save has the full count.
 */
#include "records/flag_file.h"

#include <vector>

#include "platform/file_layer.h"

namespace kav {

FlagLines ReadFlagLines(FileLayer& files) {
  FlagLines lines;
  const std::vector<std::string> read =
      files.ReadTextLines(kFlagFileName, kFlagCount, kFlagLineLength);
  for (size_t i = 0; i < read.size() && i < lines.size(); ++i) lines[i] = read[i];
  return lines;
}

void WriteFlagLines(FileLayer& files, const FlagLines& lines) {
  files.ReplaceWhole(kFlagFileName,
                     JoinDosLines(std::vector<std::string>(lines.begin(), lines.end())));
}

bool CreateFlagFileIfMissing(FileLayer& files) {
  if (files.Exists(kFlagFileName)) return false;
  WriteFlagLines(files, FlagLines{});
  return true;
}

std::string FlagName(int index) {
  // Index 10 gives 10 / 8 = 1, "B", and 10 % 8 = 2, "3".
  return std::string{static_cast<char>('A' + index / kFlagsPerGroup),
                     static_cast<char>('1' + index % kFlagsPerGroup)};
}

}  // namespace kav
