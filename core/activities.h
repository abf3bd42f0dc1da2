// The activity table: every activity the main program can start, one row
// each. A row says which main-menu key opens it and the text of its menu
// line, which switch of kav-edit.ctl turns it off, which command-line
// parameter forces it (no main menu), what is logged when the menu or the
// command line starts it, and the code that runs it. The main menu, the run
// modes, their log lines and the dispatch all read this table; adding an
// activity is one row and its entry.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "records/config.h"

namespace kav {

class KavEdit;

struct Activity {
  // Main menu: the key and the text after it ("ser Editor" for [U]ser Editor,
  // padded to the line's width).
  char menu_key;
  const char* menu_text;
  // The switch of kav-edit.ctl that shows or hides the entry.
  Feature feature;
  // Logged when the main menu starts it (nullptr: nothing).
  const char* menu_log;
  // The parameter that forces it alone (nullptr: none), and what is logged then.
  const char* forcing_parameter;
  const char* forced_log;
  void (*run)(KavEdit& program);
  // The configuration is read again when it returns to the main menu.
  bool reloads_config;
};

// In main-menu order.
std::span<const Activity> Activities();
const Activity* ActivityForMenuKey(char key);
// The activity the parameters force (the last parameter that names one
// wins), or nullptr for the main menu.
const Activity* ForcedActivity(const std::vector<std::string>& arguments);

// The configuration menu, which "/C" also runs on its own.
void ConfigurationMenu(KavEdit& program);
// The user editor's loading pass at start-up.
void LoadUserEditor(KavEdit& program);

}  // namespace kav
