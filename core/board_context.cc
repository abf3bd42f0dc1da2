/*
 * Reads what the board left for the door and fits the terminal to the caller. ReadDoorFile opens
 * the line on the port the door file names, fills in the RunState and settles the ANSI state,
 * asking a caller who has none. CheckBbsConfig and ReadExitInfo each fetch the first record of
 * their file through ReadFirstRecord.
 */
#include "core/board_context.h"

#include <algorithm>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/activity_log.h"
#include "terminal/board_file_check.h"
#include "terminal/row24.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

[[noreturn]] void MissingDriver(Terminal& terminal, int port) {
  LocalConsole& console = terminal.console();
  // Goes to the local console alone, since the caller's line could not be opened. Present must
  // come before EndRun, which does not return.
  console.DirectWrite("\r\n\x04 Fossil driver is not loaded.\r\n");
  console.Present();
  EndRun("COM" + std::to_string(port) + " missing", 1,
         MissingSerialPortNote(terminal.platform(), port));
}

}  // namespace

void ReadDoorFile(Terminal& terminal, ActivityLog& log, RunState& run,
                  const std::string& config_path) {
  FileLayer& files = terminal.platform().files;
  RequireBoardFile(terminal.platform(), config_path, kDoorInfoFile, [&] {
    terminal.WriteLinePaced("Path: " + SafeText(UpperString(config_path + "dorinfo1.def")));
    terminal.WriteLinePaced("Error: Dorinfo1.DEF does not exist in specified path!");
  });
  DoorInfo info = ParseDoorFile(files.ReadTextLines(config_path + kDoorInfoFile.opened_as, 12));
  if (!terminal.link().Open(info.port)) MissingDriver(terminal, info.port);
  terminal.link().SetParams(0, 8, 'N', 1);
  run.user_name = info.user_name;
  run.line_rate = info.line_rate;
  terminal.set_line_rate(info.line_rate);
  // Taken before SetTerminal, so that the echo setting carries over when the port is set.
  const TerminalState state = terminal.state();
  terminal.SetTerminal(info.port, state.ansi, state.no_echo);
  if (info.ansi) return;

  // ANSI goes off before the refusal is written; a Y below turns it on again, with the echo still
  // off.
  terminal.SetTerminal(info.port, false, state.no_echo);
  terminal.WriteLinePaced("");
  terminal.WriteLinePaced("Sorry, you need ANSI emulation to use this program ...");
  log.LogLine("ANSI emulation required");
  // The answer's key is not shown, and no key after it.
  terminal.SetNoEcho(true);
  if (AskYesNo(terminal, "Turn ANSI on? (Y/N)")) {
    terminal.SetTerminal(info.port, true, true);
    return;
  }
  terminal.WriteLinePaced("");
  terminal.PressEnter();
  EndRun("ANSI refused");
}

std::string CheckBbsConfig(Terminal& terminal, const std::string& config_path) {
  RequireBoardFile(terminal.platform(), config_path, kBoardConfigFile, [&] {
    terminal.WriteLinePaced("");
    terminal.WriteLinePaced(SafeText(config_path) + "CONFIG.RA Doesnt exist!");
  });
  // The read is the check that the board's configuration is complete.
  return WithTrailingBackslash(
      ConfigRaDirectory(ReadFirstRecord(terminal.platform(), config_path, kBoardConfigFile)));
}

std::string ReadExitInfo(Terminal& terminal, const std::string& config_path) {
  return ReadFirstRecord(terminal.platform(), config_path, kExitInfoFile);
}

}  // namespace kav
