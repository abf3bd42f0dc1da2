// The main program: start-up from the command line to the dispatched
// activity, the main menu and the common exit.
//
// Data model. One KavEdit lives for one run. It owns the terminal layer, the
// field editors, the activity log, the configuration record, the run state,
// the parameters, (in door mode) the exchange record of EXITINFO.BBS that
// the user editor keeps in step, and the user editor's state for the run;
// `context()` hands them to the activities as one ProgramContext. The
// activity a parameter forces is the run mode (none: the main menu).
#pragma once

#include <string>
#include <vector>

#include "core/activities.h"
#include "platform/ending.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "records/config.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/program_context.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"
#include "users/user_editor_state.h"

namespace kav {

// The lines of the usage screen ("?"), CP437.
const std::vector<std::string>& UsageLines();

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
  ProgramContext& context() { return context_; }
  // The user editor's state for the run (the locked-user list of the loading
  // pass outlives it).
  UserEditorState& user_editor_state() { return user_editor_state_; }

  // --- The main menu and the exit (main_menu.cc) ---
  void ShowBanner();
  [[noreturn]] void MainMenu();
  // `forced`: a run mode forced on the command line has ended (the screens
  // are cleared first).
  [[noreturn]] void ExitSequence(bool forced);

 private:
  [[noreturn]] void StartUp();
  void ShowUsage();
  void DrawMainMenu();
  [[noreturn]] void Dispatch();

  Platform& platform_;
  Terminal terminal_;
  FieldEditors editors_;
  ActivityLog log_;
  ConfigRecord config_;
  RunState run_;
  std::string exchange_record_;
  std::vector<std::string> arguments_;
  ProgramContext context_;
  const Activity* forced_ = nullptr;
  UserEditorState user_editor_state_;
  std::string ending_report_;
};

}  // namespace kav
