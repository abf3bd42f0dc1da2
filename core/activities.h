// What the main menu and the forced run modes start. Each lives in its own
// subsystem; a subsystem that is not part of this build yet says so and
// returns to the menu.
#pragma once

namespace kav {

class KavEdit;

void LoadUserEditor(KavEdit& program);
void UserEditorEntry(KavEdit& program);
void MenuEditor(KavEdit& program);
void SysinfoEditor(KavEdit& program);
void ConfigurationMenu(KavEdit& program);
void BoardLogViewer(KavEdit& program);
void TextFileViewer(KavEdit& program);
void ResetLockedUsers(KavEdit& program);

}  // namespace kav
