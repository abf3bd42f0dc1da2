#include "core/activities.h"

#include <string>

#include "core/kav_edit.h"
#include "platform/file_layer.h"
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

// What an activity works with, for one call.
struct ActivityCall {
  explicit ActivityCall(KavEdit& program)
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
  ActivityCall call(program);
  LoadUserEditor(call.context, program.user_editor_state());
}

void UserEditorEntry(KavEdit& program) {
  ActivityCall call(program);
  UserEditorEntry(call.context, program.user_editor_state());
}
void MenuEditor(KavEdit& program) { NotInThisBuild(program, "menu editor"); }
void SysinfoEditor(KavEdit& program) { NotInThisBuild(program, "system information editor"); }
void ConfigurationMenu(KavEdit& program) { NotInThisBuild(program, "configuration menu"); }
void BoardLogViewer(KavEdit& program) { NotInThisBuild(program, "board log viewer"); }
void TextFileViewer(KavEdit& program) { NotInThisBuild(program, "text file viewer"); }
void ResetLockedUsers(KavEdit& program) {
  ActivityCall call(program);
  ResetLockedUsers(call.context);
}

}  // namespace kav
