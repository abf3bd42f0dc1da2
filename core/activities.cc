/*
 * Connects main-menu keys and command-line parameters to the code they start, through one constant
 * table. Lookups return pointers into that table, so a caller reads the texts, the feature switch
 * and the entry function from the same row, and the pointers stay valid for the whole run. The
 * small functions in front of the table unpack the program object into what each activity takes,
 * so that all rows share one function type.
 */
#include "core/activities.h"

#include <string>

#include "core/kav_edit.h"
#include "menus/menu_editor.h"
#include "platform/text.h"
#include "settings/configuration_menu.h"
#include "settings/sysinfo_editor.h"
#include "terminal/program_context.h"
#include "users/user_editor.h"
#include "viewers/log_viewer.h"
#include "viewers/text_viewer.h"

namespace kav {
namespace {

void UserEditor(KavEdit& program) {
  UserEditorEntry(program.context(), program.user_editor_state());
}
// The inner call is no recursion: the argument is the context, not the program, so the overload
// from the included header is chosen.
void MenuEditor(KavEdit& program) { MenuEditor(program.context()); }
void SysinfoEditor(KavEdit& program) { SysinfoEditor(program.context()); }
void LogViewer(KavEdit& program) { BoardLogViewer(program.context()); }
void TextViewer(KavEdit& program) { TextFileViewer(program.context()); }
void ResetLocked(KavEdit& program) { ResetLockedUsers(program.context()); }

// The key and the text after it form one word on screen, 'U' and "ser Editor". Row order is menu
// order.
constexpr Activity kActivities[] = {
    {'U', "ser Editor       ", kFeatureUserEditor, "User editor loaded ...", "/USER",
     "User editor forced", UserEditor, false},
    {'M', "enu Editor       ", kFeatureMenuEditor, "Menu editor loaded ...", "/MENU",
     "Menu editor forced", MenuEditor, false},
    {'S', "ystem Info Editor", kFeatureSysinfoEditor, "Sysinfo editor loaded ...", nullptr, nullptr,
     SysinfoEditor, false},
    {'C', "onfiguration     ", kFeatureConfiguration, "Configuration loaded ...", nullptr, nullptr,
     ConfigurationMenu, true},
    {'R', "eset Locked Users", kFeatureResetLocked, nullptr, nullptr, nullptr, ResetLocked, false},
    {'L', "og Viewer", kFeatureLogViewer, "Log viewer loaded ...", "/LOG", "Log Viewer forced",
     LogViewer, false},
    {'F', "ile Viewer", kFeatureTextViewer, nullptr, "/TEXT", "Textfile viewer forced", TextViewer,
     false},
};

}  // namespace

std::span<const Activity> Activities() { return kActivities; }

const Activity* ActivityForMenuKey(char key) {
  for (const Activity& activity : kActivities) {
    // The match is exact, so a lower-case 'u' finds nothing and gives nullptr.
    if (activity.menu_key == key) return &activity;
  }
  return nullptr;
}

const Activity* ForcedActivity(const std::vector<std::string>& arguments) {
  const Activity* forced = nullptr;
  for (const std::string& argument : arguments) {
    const std::string upper = UpperString(argument);
    for (const Activity& activity : kActivities) {
      // Rows without a parameter hold nullptr, which must not be compared with a string. The
      // search goes on after a match: "/user /LOG" ends with the log viewer.
      if (activity.forcing_parameter != nullptr && upper == activity.forcing_parameter) {
        forced = &activity;
      }
    }
  }
  return forced;
}

void ConfigurationMenu(KavEdit& program) { ConfigurationMenu(program.context()); }

void LoadUserEditor(KavEdit& program) {
  LoadUserEditor(program.context(), program.user_editor_state());
}

}  // namespace kav
