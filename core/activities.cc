#include "core/activities.h"

#include <string>

#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "settings/configuration_menu.h"
#include "settings/sysinfo_editor.h"
#include "terminal/field_editors.h"
#include "terminal/program_context.h"
#include "users/user_editor.h"

namespace kav {
namespace {

void NotInThisBuild(KavEdit& program, const std::string& what) {
  Terminal& terminal = program.terminal();
  terminal.ClearBoth();
  terminal.WriteLineBoth("\x1B[37;1mThe " + what + " is not part of this build yet.\x1B[0m");
  terminal.PressEnter();
}

// What the user editor uses of the program, for one call.
struct UserEditorCall {
  explicit UserEditorCall(KavEdit& program)
      : editors(program.terminal()),
        context{program.terminal(),
                editors,
                program.log(),
                program.run(),
                program.exchange_record(),
                program.platform().files,
                [&program] { program.ShowStatusLine(); },
                [&program] { return LoadConfig(program.platform().files); }} {}
  FieldEditors editors;
  UserEditorContext context;
};

// What a subsystem's screen uses of the program, for one call.
struct ProgramCall {
  explicit ProgramCall(KavEdit& program)
      : editors(program.terminal()),
        context{program.terminal(),
                editors,
                program.log(),
                program.run(),
                program.platform().files,
                program.exchange_record(),
                program.arguments()} {}
  FieldEditors editors;
  ProgramContext context;
};

}  // namespace

void LoadUserEditor(KavEdit& program) {
  UserEditorCall call(program);
  LoadUserEditor(call.context, program.user_editor_state());
}

void UserEditorEntry(KavEdit& program) {
  UserEditorCall call(program);
  UserEditorEntry(call.context, program.user_editor_state());
}
void MenuEditor(KavEdit& program) { NotInThisBuild(program, "menu editor"); }
void SysinfoEditor(KavEdit& program) {
  ProgramCall call(program);
  SysinfoEditor(call.context);
}
void ConfigurationMenu(KavEdit& program) {
  ProgramCall call(program);
  ConfigurationMenu(call.context);
}
void BoardLogViewer(KavEdit& program) { NotInThisBuild(program, "board log viewer"); }
void TextFileViewer(KavEdit& program) { NotInThisBuild(program, "text file viewer"); }
void ResetLockedUsers(KavEdit& program) {
  UserEditorCall call(program);
  ResetLockedUsers(call.context);
}

}  // namespace kav
