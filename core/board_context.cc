#include "core/board_context.h"

#include <algorithm>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/activity_log.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

std::string LineOf(const std::vector<std::string>& lines, size_t number) {
  return number <= lines.size() ? lines[number - 1] : std::string();
}

[[noreturn]] void MissingDriver(Terminal& terminal) {
  LocalConsole& console = terminal.console();
  console.DirectWrite("\r\n\x04 Fossil driver is not loaded.\r\n");
  console.Present();
  EndProgram(1);
}

}  // namespace

DoorInfo ParseDoorFile(const std::vector<std::string>& lines) {
  DoorInfo info;
  std::string port_line = LineOf(lines, 4);
  if (port_line.size() >= 4 && port_line[3] >= '0' && port_line[3] <= '9')
    info.port = port_line[3] - '0';
  std::string rate = LineOf(lines, 5).substr(0, 4);
  for (char c : rate) {
    if (c < '0' || c > '9') break;
    info.line_rate = static_cast<uint16_t>(info.line_rate * 10 + (c - '0'));
  }
  info.user_name = UpperString(Cut(LineOf(lines, 7) + " " + LineOf(lines, 8), 35));
  std::string graphics = LineOf(lines, 10);
  if (graphics == "2") graphics = "0";
  if (graphics == "3") graphics = "1";
  info.ansi = graphics != "0";
  return info;
}

void ReadDoorFile(Terminal& terminal, ActivityLog& log, RunState& run,
                  const std::string& config_path) {
  FileLayer& files = terminal.platform().files;
  std::string name = config_path + "dorinfo1.def";
  if (!files.Exists(name)) {
    terminal.WriteLinePaced("Path: " + SafeText(UpperString(name)));
    terminal.WriteLinePaced("Error: Dorinfo1.DEF does not exist in specified path!");
    terminal.EraseUnlockedMarker();
    EndProgram(0);
  }
  DoorInfo info = ParseDoorFile(files.ReadTextLines(config_path + "DORINFO1.DEF", 12));
  if (!terminal.link().LinkInit(info.port)) MissingDriver(terminal);
  terminal.link().LinkSetParams(info.port, 0, 8, 'N', 1);
  run.UserName = info.user_name;
  run.line_rate = info.line_rate;
  terminal.set_line_rate(info.line_rate);
  const TerminalState state = terminal.state();
  terminal.SetTerminal(info.port, state.ansi, state.no_echo);
  if (info.ansi) return;

  terminal.SetTerminal(info.port, false, state.no_echo);
  terminal.WriteLinePaced("");
  terminal.WriteLinePaced("Sorry, you need ANSI emulation to use this program ...");
  terminal.WriteBoth("Turn ANSI on? (Y/N)");
  log.LogLine("ANSI emulation required");
  char key = 0;
  do {
    terminal.SetTerminal(info.port, false, true);
    key = terminal.WaitKey();
  } while (key != 'Y' && key != 'N');
  if (key == 'Y') {
    terminal.SetTerminal(info.port, true, true);
    return;
  }
  terminal.WriteLinePaced("");
  terminal.PressEnter();
  terminal.EraseUnlockedMarker();
  EndProgram(0);
}

std::string CheckBbsConfig(Terminal& terminal, const std::string& config_path) {
  FileLayer& files = terminal.platform().files;
  if (!files.Exists(config_path + "config.ra")) {
    terminal.WriteLinePaced("");
    terminal.WriteLinePaced(SafeText(config_path) + "CONFIG.RA Doesnt exist!");
    terminal.EraseUnlockedMarker();
    EndProgram(0);
  }
  // The read is the check that the board's configuration is complete.
  const std::string record = files.ReadAt(config_path + "CONFIG.RA", 0, kConfigRaSize);
  const size_t length = std::min<size_t>(static_cast<uint8_t>(record[kConfigRaDirectoryOffset]),
                                         kConfigRaDirectoryCapacity);
  std::string directory = record.substr(kConfigRaDirectoryOffset + 1, length);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string ReadExitInfo(Terminal& terminal, const std::string& config_path) {
  return terminal.platform().files.ReadAt(config_path + "exitinfo.bbs", 0, kExitInfoSize);
}

int CallerRecordIn(std::string_view exchange_record, int64_t user_count) {
  if (exchange_record.size() < kExitInfoSize) return -1;
  const auto low = static_cast<uint8_t>(exchange_record[kExitInfoCallerRecordOffset]);
  const auto high = static_cast<uint8_t>(exchange_record[kExitInfoCallerRecordOffset + 1]);
  const int number = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
  return number >= 0 && number < user_count ? number : -1;
}

}  // namespace kav
