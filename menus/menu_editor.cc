#include "menus/menu_editor.h"

#include "menus/menu_directory.h"
#include "menus/menu_session.h"
#include "platform/ending.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/user_record.h"
#include "terminal/board_file_check.h"

namespace kav {
namespace {

// The board's configuration must be there and hold a whole first record;
// the menu editor takes nothing from it.
void CheckBoardConfig(MenuSession& session) {
  const std::string& config_path = session.config.ConfigPath;
  const Platform& platform = session.terminal.platform();
  RequireBoardFile(platform, config_path, kBoardConfigFile, [&] {
    session.terminal.WriteLinePaced("");
    session.terminal.WriteLinePaced(SafeText(config_path) + "CONFIG.RA Doesnt exist!");
  });
  ReadFirstRecord(platform, config_path, kBoardConfigFile);
}

}  // namespace

void MenuEditor(ProgramContext& context) {
  MenuSession session(context);
  session.log.LogLine("Menu editor loaded");
  session.config = LoadConfig(session.files);
  if (!context.arguments.empty() && UpperString(context.arguments[0]) == "/L") {
    session.run.user_name = session.config.SysopName;
  }
  // The editor's screens show each key they take unless they say otherwise.
  const bool no_echo_before = session.terminal.state().no_echo;
  session.terminal.SetNoEcho(false);
  CheckBoardConfig(session);
  ChooseLanguage(session);
  session.terminal.SetNoEcho(no_echo_before);
}

}  // namespace kav
