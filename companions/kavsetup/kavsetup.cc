#include "companions/kavsetup/kavsetup.h"

#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "records/config.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kLogNameLine = 29;
constexpr size_t kMaxEntry = 255;
constexpr char kCtrlZ = '\x1A';

bool EndsLine(std::string_view line) {
  return !line.empty() && (line.back() == '\r' || line.back() == '\n');
}

void Dialogue(Platform& platform) {
  FileLayer& files = platform.files;
  LocalConsole& console = platform.console;
  if (!files.Exists(kConfigFileName)) {
    console.DirectWrite("Kav-Edit.CFG Missing...\r\n");
    return;
  }
  console.ClearScreen();
  console.DirectWrite("What is the name of your Log File For RA? ->");
  Terminal terminal(platform);
  FieldEditors editors(terminal);
  const std::string entry =
      editors.LocalFieldInput("", kMaxEntry, TextLineCharacters(), ' ', kEditColour, Echo::kPlain);
  console.DirectWrite("\r\n");
  files.ReplaceWhole(kConfigFileName, WithLogNameLine(files.ReadAll(kConfigFileName), entry));
  console.DirectWrite("Done...\r\n");
}

}  // namespace

std::string WithLogNameLine(std::string_view config_text, std::string_view log_name) {
  const size_t end = config_text.find(kCtrlZ);
  const std::string_view body = config_text.substr(0, end);
  const std::string_view after_end =
      end == std::string_view::npos ? std::string_view() : config_text.substr(end);

  // Each line with its own line end, as it stands in the file.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\r' && body[i] != '\n') continue;
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    lines.push_back(body.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < body.size()) lines.push_back(body.substr(start));

  std::string out;
  const size_t before = kLogNameLine - 1;
  for (size_t i = 0; i < lines.size() && i < before; ++i) out += lines[i];
  if (lines.size() <= before) {
    // The file's last line now has a line after it.
    if (!lines.empty() && !EndsLine(lines.back())) out += "\r\n";
    const std::vector<std::string> defaults = DefaultConfigLines();
    for (size_t i = lines.size(); i < before; ++i) out += defaults[i] + "\r\n";
  }
  out += std::string(log_name) + "\r\n";
  for (size_t i = kLogNameLine; i < lines.size(); ++i) out += lines[i];
  out += after_end;
  return out;
}

int RunKavsetup(Platform& platform, std::string* report) {
  return RunProgram(
      platform, [&] { Dialogue(platform); }, report);
}

}  // namespace kav
