// Start-up: the steps from the command line to the dispatched activity, in
// the order the board and the sysop rely on.
#include "core/kav_edit.h"

#include "core/activities.h"
#include "core/board_context.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/board_file_check.h"
#include "terminal/run_ending.h"

namespace kav {

// Members are built in the order the class declares them: editors_ needs the finished terminal_,
// and context_ comes after everything it is given.
KavEdit::KavEdit(Platform& platform)
    : platform_(platform),
      terminal_(platform),
      editors_(terminal_),
      log_(platform.files, platform.clock, ProgramVersionLine()),
      context_{terminal_, editors_, log_, run_, platform.files, exchange_record_, arguments_} {}

int KavEdit::Run(const std::vector<std::string>& arguments) {
  arguments_ = arguments;
  return RunProgram(
      platform_, [this] { StartUp(); }, FinishingEndings(platform_.files, log_), &ending_report_);
}

const std::vector<std::string>& UsageLines() {
  static const std::vector<std::string> lines = [] {
    const std::string pad(8, ' ');
    return std::vector<std::string>{
        "Parameters",
        std::string(10, '\xC4'),
        "",
        pad + "Kav-Edit /C - Load configuration setup",
        pad + "Kav-Edit /L - Load program in local mode with sysops name",
        pad + "Kav-Edit /User - Force User Editor, No menu",
        pad + "Kav-Edit /Menu - Force Menu Editor, No menu",
        pad + "Kav-Edit /Log  - Force Log Viewer,  No menu",
        pad + "Kav-Edit /Text - Textfile Viewer,   No menu",
        pad + "Kav-Edit /L /Menu - Local menu editor",
        pad + "Kav-Edit /L /User - Local user editor",
        pad + "Kav-Edit /L /Log  - Local log viewer",
        pad + "Kav-Edit /L /Text - Local textfile viewer"};
  }();
  return lines;
}

void KavEdit::ShowUsage() {
  LocalConsole& console = platform_.console;
  console.ClearScreen();
  for (const std::string& line : UsageLines()) console.DirectWriteLine(line);
}

void KavEdit::StartUp() {
  const std::vector<std::string>& arguments = arguments_;
  FileLayer& files = platform_.files;
  terminal_.StartIdleWatch();
  run_.local_mode = false;
  EraseUnlockedMarker(files);
  run_.switches = ReadControlFile(files);

  const std::string first = arguments.empty() ? std::string() : UpperString(arguments[0]);
  if (first == "?" || first == "/?" || first == "-?") {
    ShowUsage();
    EndProgram(0);
  }
  if (!files.Exists(kConfigFileName)) CreateDefaultConfig(files);
  terminal_.SetTerminal(0, true, false);
  config_ = LoadConfig(files);

  if (first == "/C") {
    terminal_.SetTerminal(0, terminal_.state().ansi, false);
    terminal_.UseLocalIdleRule();
    ConfigurationMenu(*this);
    EndProgram(0);
  }

  run_.user_name = config_.SysopName;
  if (first != "/L") ReadDoorFile(terminal_, log_, run_, config_.ConfigPath);
  CheckBbsConfig(terminal_, config_.ConfigPath);
  log_.OpenActivityLog(run_.user_name);
  if (first == "/L") {
    log_.LogLine("Local mode entered");
    run_.line_rate = 0;
    terminal_.set_line_rate(0);
    run_.user_name = config_.SysopName;
    run_.local_mode = true;
    terminal_.UseLocalIdleRule();
    terminal_.SetTerminal(0, terminal_.state().ansi, terminal_.state().no_echo);
  }

  if (!run_.local_mode) {
    RequireBoardFile(platform_, config_.ConfigPath, kExitInfoFile, [&] {
      terminal_.WriteLinePaced("Path: " +
                               SafeText(UpperString(config_.ConfigPath + kExitInfoFile.opened_as)));
      terminal_.WriteLinePaced("Error: Exitinfo.BBS does not exist in specified path!");
    });
    exchange_record_ = ReadExitInfo(terminal_, config_.ConfigPath);
  }

  RequireBoardFile(platform_, config_.UsersPath, kUsersFile, [&] {
    terminal_.WriteLinePaced("Path: " +
                             SafeText(UpperString(config_.UsersPath + kUsersFile.opened_as)));
    terminal_.WriteLinePaced("Error: Users.BBS does not exist in specified path!");
    log_.LogLine("USERS.BBS missing");
  });

  terminal_.SetTerminal(terminal_.state().port, terminal_.state().ansi, false);
  forced_ = ForcedActivity(arguments);
  if (forced_ != nullptr) log_.LogLine(forced_->forced_log);

  // The loading pass serves the user editor of the main menu or forced alone.
  const bool user_editor_may_run = forced_ == nullptr || forced_->feature == kFeatureUserEditor;
  if (user_editor_may_run && run_.switches[kFeatureUserEditor]) LoadUserEditor(*this);
  ShowBanner();
  Dispatch();
}

void KavEdit::Dispatch() {
  // MainMenu does not return, so forced_ is not null below.
  if (forced_ == nullptr) MainMenu();
  forced_->run(*this);
  ExitSequence(true);
}

}  // namespace kav
