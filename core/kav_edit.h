// The main program: start-up from the command line to the dispatched
// activity, the main menu and the common exit.
//
// One KavEdit lives for one run. It owns the terminal layer, the activity
// log, the configuration record, the run state and (in door mode) the
// exchange record of EXITINFO.BBS that the user editor keeps in step.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/config.h"
#include "terminal/activity_log.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"
#include "users/user_edit_screen.h"

namespace kav {

// The line of the banner and the first line of a new activity log.
std::string ProgramVersionLine();

class KavEdit {
 public:
  explicit KavEdit(Platform& platform);

  // The whole run; returns the exit code. Every ending, from any depth,
  // comes back here; a run-time error is reported on the local screen.
  int Run(const std::vector<std::string>& arguments);
  // The run-time error report of the ending, or empty.
  const std::string& ending_report() const { return ending_report_; }

  Platform& platform() { return platform_; }
  Terminal& terminal() { return terminal_; }
  ActivityLog& log() { return log_; }
  ConfigRecord& config() { return config_; }
  RunState& run() { return run_; }
  // EXITINFO.BBS as read at start in door mode; empty in local mode.
  std::string& exchange_record() { return exchange_record_; }
  // The parameters the program was started with.
  const std::vector<std::string>& arguments() const { return arguments_; }
  // The user editor's state for the run (the locked-user list of the loading
  // pass outlives it).
  UserEditorState& user_editor_state() { return user_editor_state_; }

  // --- The main menu and the exit (main_menu.cc) ---
  void ShowBanner();
  void ShowStatusLine();
  [[noreturn]] void MainMenu();
  // `forced`: a run mode forced on the command line has ended (the screens
  // are cleared first).
  [[noreturn]] void ExitSequence(bool forced);

 private:
  [[noreturn]] void StartUp(const std::vector<std::string>& arguments);
  void ShowUsage();
  void DrawMainMenu();
  [[noreturn]] void Dispatch();

  Platform& platform_;
  Terminal terminal_;
  ActivityLog log_;
  ConfigRecord config_;
  RunState run_;
  std::string exchange_record_;
  std::vector<std::string> arguments_;
  UserEditorState user_editor_state_;
  std::string ending_report_;
};

}  // namespace kav
