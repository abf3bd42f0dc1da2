#include "core/board_context.h"

#include <algorithm>

#include "core/start_up_notes.h"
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

[[noreturn]] void MissingDriver(Terminal& terminal, int port) {
  LocalConsole& console = terminal.console();
  console.DirectWrite("\r\n\x04 Fossil driver is not loaded.\r\n");
  console.Present();
  EndProgram(1, MissingSerialPortNote(terminal.platform(), port));
}

// The first record of a board file; a file too short for it ends the run
// with the run-time error report and a note of the file's length.
std::string ReadFirstRecord(Terminal& terminal, const std::string& folder, const std::string& name,
                            const std::string& shown_name, size_t size) {
  try {
    return terminal.platform().files.ReadAt(folder + name, 0, size);
  } catch (const ProgramEnding& ending) {
    if (ending.exit_code() != kErrorReadPastEnd) throw;
    throw ProgramEnding(ending.exit_code(), ending.report(),
                        ShortBoardFileNote(terminal.platform(), folder, shown_name, size));
  }
}

}  // namespace

void ReadDoorFile(Terminal& terminal, ActivityLog& log, RunState& run,
                  const std::string& config_path) {
  FileLayer& files = terminal.platform().files;
  std::string name = config_path + "dorinfo1.def";
  if (!files.Exists(name)) {
    terminal.WriteLinePaced("Path: " + SafeText(UpperString(name)));
    terminal.WriteLinePaced("Error: Dorinfo1.DEF does not exist in specified path!");
    terminal.EraseUnlockedMarker();
    EndProgram(0, MissingBoardFileNote(terminal.platform(), config_path, "DORINFO1.DEF",
                                       kConfigPathSetting));
  }
  DoorInfo info = ParseDoorFile(files.ReadTextLines(config_path + "DORINFO1.DEF", 12));
  if (!terminal.link().Open(info.port)) MissingDriver(terminal, info.port);
  terminal.link().SetParams(info.port, 0, 8, 'N', 1);
  run.user_name = info.user_name;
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
    EndProgram(
        0, MissingBoardFileNote(terminal.platform(), config_path, "CONFIG.RA", kConfigPathSetting));
  }
  // The read is the check that the board's configuration is complete.
  std::string directory = ConfigRaDirectory(
      ReadFirstRecord(terminal, config_path, "CONFIG.RA", "CONFIG.RA", kConfigRaSize));
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string ReadExitInfo(Terminal& terminal, const std::string& config_path) {
  return ReadFirstRecord(terminal, config_path, "exitinfo.bbs", "EXITINFO.BBS", kExitInfoSize);
}

}  // namespace kav
