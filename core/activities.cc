#include "core/activities.h"

#include <string>

#include "core/kav_edit.h"

namespace kav {
namespace {

void NotInThisBuild(KavEdit& program, const std::string& what) {
  Terminal& terminal = program.terminal();
  terminal.ClearBoth();
  terminal.WriteLineBoth("\x1B[37;1mThe " + what + " is not part of this build yet.\x1B[0m");
  terminal.PressEnter();
}

}  // namespace

void LoadUserEditor(KavEdit&) {}
void UserEditorEntry(KavEdit& program) { NotInThisBuild(program, "user editor"); }
void MenuEditor(KavEdit& program) { NotInThisBuild(program, "menu editor"); }
void SysinfoEditor(KavEdit& program) { NotInThisBuild(program, "system information editor"); }
void ConfigurationMenu(KavEdit& program) { NotInThisBuild(program, "configuration menu"); }
void BoardLogViewer(KavEdit& program) { NotInThisBuild(program, "board log viewer"); }
void TextFileViewer(KavEdit& program) { NotInThisBuild(program, "text file viewer"); }
void ResetLockedUsers(KavEdit& program) { NotInThisBuild(program, "reset of locked users"); }

}  // namespace kav
