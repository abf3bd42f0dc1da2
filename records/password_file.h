// PASSWORD.KAV, the password that guards the reset of locked users: DOS text
// of one line in the working directory, read up to 255 characters. The line
// is what records/password.h stores: the no-password line, a hash of the
// upper-cased password, or an older scrambled password. Written by pwdedit,
// read (and created when missing) by the reset of locked users.
#pragma once

#include <string>
#include <string_view>

namespace kav {

class FileLayer;

inline constexpr char kPasswordFileName[] = "PASSWORD.KAV";

// The file's first line; empty for an empty file. The file must exist.
std::string ReadPasswordLine(FileLayer& files);

// Replaces the file with `line` and a line end.
void WritePasswordLine(FileLayer& files, std::string_view line);

// Creates the file holding the no-password line when it is missing.
void CreatePasswordFileIfMissing(FileLayer& files);

}  // namespace kav
