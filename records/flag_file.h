// FLAGSTAT.KAV, the descriptions of the 32 user flags: DOS text in the
// working directory, one line a flag in the order A1 to A8, B1 to B8, C1 to
// C8, D1 to D8; an empty line is a flag without a description. A new file
// holds 32 empty lines (64 bytes of CR LF). Written by flagedit, read by
// the user editor.
//
// Read by the rules of DOS text (CR LF, a lone CR or LF also ends a line,
// Ctrl-Z ends the text, a line is cut to 255 characters): a file of fewer
// lines gives empty descriptions for the rest, lines after the 32nd are not
// read, and a save writes exactly 32 lines.
#pragma once

#include <array>
#include <string>

namespace kav {

class FileLayer;

inline constexpr char kFlagFileName[] = "FLAGSTAT.KAV";
inline constexpr int kFlagGroups = 4;
inline constexpr int kFlagsPerGroup = 8;
inline constexpr int kFlagCount = kFlagGroups * kFlagsPerGroup;
inline constexpr size_t kFlagLineLength = 255;

// Index `group` x 8 + `flag` (both from 0): line 1 is A1, line 32 is D8.
using FlagLines = std::array<std::string, kFlagCount>;

// The 32 lines of FLAGSTAT.KAV (which must exist).
FlagLines ReadFlagLines(FileLayer& files);
// Replaces FLAGSTAT.KAV with the 32 lines.
void WriteFlagLines(FileLayer& files, const FlagLines& lines);
// Writes 32 empty lines when FLAGSTAT.KAV is missing; true when it did.
bool CreateFlagFileIfMissing(FileLayer& files);

// "A1" to "D8" for index 0 to 31.
std::string FlagName(int index);

}  // namespace kav
