// The system's configuration file, KAV-EDIT.CFG, and the control file
// kav-edit.ctl.
//
// KAV-EDIT.CFG is DOS text of 29 lines, one field a line:
//   1 SysopName (35)  2 BbsName (50)  3 ConfigPassword (80, scrambled or hashed)
//   4 UsersPath  5 MainPath  6 ConfigPath (50 each, end in "\" once loaded)
//   7-9 ValidatedSecurity, AlternateSecurity, LockoutSecurity (16-bit)
//   10-13 ValidatedFlags A-D, 14-17 AlternateFlags, 18-21 LockoutFlags (8-bit)
//   22-27 LockedUsers 1-6 (35 each)  28 reserved (10, kept)  29 RaLogName (12)
// A text line is cut to its width; a number line is a signed decimal stored
// as its low 16 or 8 bits; a missing or blank number line reads as 0.
//
// kav-edit.ctl holds up to seven entries, one a line (";" lines are
// comments); an entry of exactly "NO" switches its feature off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kav {

class FileLayer;

inline constexpr char kConfigFileName[] = "KAV-EDIT.CFG";
inline constexpr char kControlFileName[] = "kav-edit.ctl";

struct AccessColumn {
  uint16_t security = 0;
  std::array<uint8_t, 4> flags{};  // groups A to D; bit 0 is flag 1
  bool operator==(const AccessColumn&) const = default;
};

struct ConfigRecord {
  std::string SysopName;
  std::string BbsName;
  std::string ConfigPassword;  // as stored on line 3
  std::string UsersPath;
  std::string MainPath;
  std::string ConfigPath;
  AccessColumn Validated;  // ValidatedSecurity, ValidatedFlags
  AccessColumn Alternate;  // AlternateSecurity, AlternateFlags
  AccessColumn Lockout;    // LockoutSecurity, LockoutFlags
  std::array<std::string, 6> LockedUsers;
  std::string Reserved;
  std::string RaLogName;
  bool operator==(const ConfigRecord&) const = default;
};

// The seven feature switches, in the control file's order.
enum Feature {
  kFeatureUserEditor = 0,
  kFeatureMenuEditor,
  kFeatureSysinfoEditor,
  kFeatureConfiguration,
  kFeatureLogViewer,
  kFeatureTextViewer,
  kFeatureResetLocked,
  kFeatureCount
};
using FeatureSwitches = std::array<bool, kFeatureCount>;

// The 29 lines of a new file: the no-password sentinel scrambled on line 3,
// every other line empty.
std::vector<std::string> DefaultConfigLines();
void CreateDefaultConfig(FileLayer& files);

// Reads the file into a record (directories normalised). A number line that
// holds text is the run-time error 106.
ConfigRecord LoadConfig(FileLayer& files);

// Parses the text of the file (exposed for tests and for the modules that
// read the file into copies of their own).
ConfigRecord ParseConfig(const std::vector<std::string>& lines);

// Writes the whole record back as 29 lines, replacing the file; an existing
// file keeps the spelling of its name.
void SaveConfig(FileLayer& files, const ConfigRecord& config);
std::vector<std::string> FormatConfig(const ConfigRecord& config);

// Makes a directory end in "\" (an empty one becomes "\").
std::string WithTrailingBackslash(std::string directory);

// All on, then the control file's "NO" entries off; a missing file leaves all on.
FeatureSwitches ReadControlFile(FileLayer& files);

}  // namespace kav
