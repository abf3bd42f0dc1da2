// What the menu editor keeps from its entry until it is left: its own copy
// of the configuration and of the run state (the name on the status line),
// the language chosen and the menu being edited. Every screen of the menu
// editor works on one MenuSession.
#pragma once

#include <string>

#include "platform/file_layer.h"
#include "records/config.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/program_context.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"

namespace kav {

struct MenuSession {
  explicit MenuSession(ProgramContext& program)
      : context(program),
        terminal(program.terminal),
        editors(program.editors),
        files(program.files),
        log(program.log),
        run(program.run) {}

  void ShowStatusLine() { kav::ShowStatusLine(terminal, run); }

  ProgramContext& context;
  Terminal& terminal;
  FieldEditors& editors;
  FileLayer& files;
  ActivityLog& log;
  RunState run;
  ConfigRecord config;
  // Upper-cased, at most 50 characters of the language's, ending in "\".
  std::string menu_directory;
  // The language's display files, ending in "\".
  std::string text_directory;
  std::string language_name;
  // Menu directory + name + ".MNU" of the menu being edited; empty when none.
  std::string menu_file_name;
};

}  // namespace kav
