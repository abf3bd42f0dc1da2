/*
 * Turns the lines of the configuration file into a ConfigRecord and back, and reads the feature
 * switches. Loading runs from the file layer through ParseConfig, whose Reader hands out one line
 * per field, so the order of its calls is the file format. Saving runs through FormatConfig, which
 * must list the fields in that same order. ReadControlFile stands apart and shares nothing with
 * the record but the file layer.
 */
#include "records/config.h"

#include "platform/decimal.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/text.h"
#include "records/password.h"

namespace kav {
namespace {

constexpr int kConfigLines = 29;

struct Reader {
  const std::vector<std::string>& lines;
  size_t next = 0;

  // next moves on even past the end, so a short file gives empty fields and the line count stays
  // right.
  std::string Line() { return next < lines.size() ? lines[next++] : (next++, std::string()); }
  std::string Text(size_t width) { return Cut(Line(), width); }
  int32_t Number() {
    // Taken before Line() moves on, and counted from 1, so the error names the line as an editor
    // shows it.
    size_t line_number = next + 1;
    std::string line = Line();
    if (Trim(line).empty()) return 0;
    std::optional<int32_t> value = ParseNumber(line);
    if (!value)
      FailRuntime(kErrorBadNumber, "read KAV-EDIT.CFG line " + std::to_string(line_number));
    return *value;
  }
  AccessColumn Flags(AccessColumn column) {
    // Only the low byte is kept: 300 becomes 44 and -1 becomes 255.
    for (uint8_t& group : column.flags) group = static_cast<uint8_t>(Number() & 0xFF);
    return column;
  }
};

}  // namespace

std::string WithTrailingBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::vector<std::string> DefaultConfigLines() {
  std::vector<std::string> lines(kConfigLines);
  lines[2] = NoPasswordLine();
  return lines;
}

void CreateDefaultConfig(FileLayer& files) {
  files.ReplaceWhole(kConfigFileName, JoinDosLines(DefaultConfigLines()));
}

ConfigRecord ParseConfig(const std::vector<std::string>& lines) {
  Reader in{lines};
  ConfigRecord config;
  config.SysopName = in.Text(35);
  config.BbsName = in.Text(50);
  config.ConfigPassword = in.Text(80);
  config.UsersPath = in.Text(50);
  config.MainPath = in.Text(50);
  config.ConfigPath = in.Text(50);
  config.Validated.security = static_cast<uint16_t>(in.Number() & 0xFFFF);
  config.Alternate.security = static_cast<uint16_t>(in.Number() & 0xFFFF);
  config.Lockout.security = static_cast<uint16_t>(in.Number() & 0xFFFF);
  // The column goes in by value and comes back with its flags filled, so the security read above
  // is kept.
  config.Validated = in.Flags(config.Validated);
  config.Alternate = in.Flags(config.Alternate);
  config.Lockout = in.Flags(config.Lockout);
  for (std::string& name : config.LockedUsers) name = in.Text(35);
  config.Reserved = in.Text(10);
  config.RaLogName = in.Text(12);
  // Added after the cut to 50, so a path may be 51 characters long; saved and loaded again, it is
  // cut and completed to the same text.
  config.MainPath = WithTrailingBackslash(config.MainPath);
  config.UsersPath = WithTrailingBackslash(config.UsersPath);
  config.ConfigPath = WithTrailingBackslash(config.ConfigPath);
  return config;
}

ConfigRecord LoadConfig(FileLayer& files) {
  return ParseConfig(files.ReadTextLines(kConfigFileName, kConfigLines));
}

std::vector<std::string> FormatConfig(const ConfigRecord& config) {
  // Must match ParseConfig line for line: 6 texts, 3 securities, 12 flag bytes, 6 names and 2 last
  // texts make 29.
  std::vector<std::string> lines = {config.SysopName, config.BbsName,  config.ConfigPassword,
                                    config.UsersPath, config.MainPath, config.ConfigPath};
  for (const AccessColumn* column : {&config.Validated, &config.Alternate, &config.Lockout}) {
    lines.push_back(std::to_string(column->security));
  }
  for (const AccessColumn* column : {&config.Validated, &config.Alternate, &config.Lockout}) {
    for (uint8_t group : column->flags) lines.push_back(std::to_string(group));
  }
  for (const std::string& name : config.LockedUsers) lines.push_back(name);
  lines.push_back(config.Reserved);
  lines.push_back(config.RaLogName);
  return lines;
}

void SaveConfig(FileLayer& files, const ConfigRecord& config) {
  files.ReplaceWhole(kConfigFileName, JoinDosLines(FormatConfig(config)));
}

FeatureSwitches ReadControlFile(FileLayer& files) {
  FeatureSwitches switches;
  switches.fill(true);
  if (!files.Exists(kControlFileName)) return switches;
  int entry = 0;
  // Comment lines do not count, so the file is read until the last switch.
  files.ForEachTextLine(kControlFileName, 255, [&](const std::string& line) {
    std::string text = UpperString(Cut(line, 15));
    // Tested before trimming, so a line with a blank before the ";" counts as an entry.
    if (!text.empty() && text[0] == ';') return true;
    if (Trim(text) == "NO") switches[entry] = false;
    // Stops after the seventh entry, which also keeps the index inside the array. Blank lines
    // count as entries and leave their switch on.
    return ++entry < kFeatureCount;
  });
  return switches;
}

}  // namespace kav
