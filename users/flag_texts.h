// The descriptions of the 32 user flags, from FLAGSTAT.KAV, as the extra
// commands show them: the flags a user has, or all of them.
#pragma once

#include <array>
#include <string>

#include "records/flag_file.h"
#include "terminal/terminal.h"

namespace kav {

class FileLayer;

inline constexpr char kNoFlagSetting[] = "No Setting Specified";
inline constexpr size_t kFlagTextLength = 75;

// Read anew for each showing: the lines of FLAGSTAT.KAV cut to 75
// characters, "No Setting Specified" for an empty line, a line past the end
// of the file and every flag when the file is missing.
FlagLines LoadFlagTexts(FileLayer& files);

// A line "A1: <description>" for every position whose character in the
// group's flag string is "X" (either case), A1 to D8; the listing pauses
// (Press Enter, then the screens cleared) whenever the local cursor stands
// on row 23 after a position, and once more at the end.
void ShowFlagTexts(Terminal& terminal, const FlagLines& texts,
                   const std::array<std::string, kFlagGroups>& flag_strings);

}  // namespace kav
