/*
 * Holds the table of screens and prints it as a Markdown index. ScreensIndex walks the stops once
 * and makes a row of each, sending the keys through KeysForPeople and then TableCell, and the name
 * through GoldenPath. No program is started and no file is read here: the strings come from the
 * table alone. The table's order is the order of the index's rows.
 */
#include "testing/screen_stops.h"

namespace kav::testing {

// The vector is a function-local static, built on the first call and shared by reference after
// that, so a reference into it stays good while the program runs. Stops are filled in by position,
// and six of the fields are strings in a fixed order (name, caption, program, then after the keys
// shows, entry, test), so two swapped strings would still compile. A stop that leaves out the last
// value isn't pictured. The entry has to be a path, one space and the function in backticks,
// because the table's test cuts it at those marks.
const std::vector<ScreenStop>& ScreenStops() {
  // Enter passes kav-edit's banner; the demo board's menus are in its first
  // language, and its text directory holds DOC\RULES.TXT.
  static const std::vector<ScreenStop> stops = {
      {"main-menu",
       "The main menu",
       "kav-edit",
       {"\r"},
       "The Kavorite User/Menu Editor",
       "core/main_menu.cc `KavEdit::MainMenu`",
       "core/kav_edit_test.cc",
       true},
      {"user-editor",
       "The user editor on the sysop's record",
       "kav-edit",
       {"\r", "U"},
       "Users Name: Dale Whitcomb",
       "users/user_edit_screen.cc `UserEditScreen::Run`",
       "users/user_edit_screen_test.cc",
       true},
      {"yes-no",
       "The user's yes/no settings",
       "kav-edit",
       {"\r", "U", "|"},
       "Quit To Main",
       "users/yes_no_screen.cc `EditYesNoSettings`",
       "users/user_edit_screen_test.cc"},
      {"search-goto",
       "Search or goto a record",
       "kav-edit",
       {"\r", "U", "?"},
       "[S]earch - [G]oto Record",
       "users/user_search.cc `SkipOrSearch`",
       "users/user_search_test.cc"},
      {"user-search",
       "The search's choice of field",
       "kav-edit",
       {"\r", "U", "?", "S"},
       "Search: [N]ame",
       "users/user_search.cc `SkipOrSearch`",
       "users/user_search_test.cc"},
      {"user-goto",
       "The goto's record number",
       "kav-edit",
       {"\r", "U", "?", "G"},
       "Enter Record Number ->",
       "users/user_search.cc `SkipOrSearch`",
       "users/user_search_test.cc"},
      {"extra-commands",
       "The user editor's extra commands",
       "kav-edit",
       {"\r", "U", "."},
       "Extra Commands Available",
       "users/extra_commands.cc `ExtraCommands`",
       "users/extra_commands_test.cc"},
      {"user-list",
       "The list of users",
       "kav-edit",
       {"\r", "U", ".", "D"},
       "Dale Whitcomb",
       "users/user_list.cc `ListUsers`",
       "users/user_list_test.cc"},
      {"extra-info",
       "The system's notes about the user",
       "kav-edit",
       {"\r", "U", ".", "K"},
       "Dale Whitcomb",
       "users/extra_info.cc `ShowExtraInfo`",
       "users/extra_info_test.cc"},
      {"user-flags",
       "The descriptions of the user's flags",
       "kav-edit",
       {"\r", "U", ".", "S"},
       "User Has The Current Flag Settings:",
       "users/flag_texts.cc `ShowFlagTexts`",
       "users/extra_commands_test.cc"},
      {"flag-information",
       "The descriptions of all flags",
       "kav-edit",
       {"\r", "U", ".", "F"},
       "Flag Settings:",
       "users/flag_texts.cc `ShowFlagTexts`",
       "users/extra_commands_test.cc"},
      {"access-templates",
       "An access template for the user",
       "kav-edit",
       {"\r", "U", ".", "T"},
       "Enter alternate access number",
       "users/access_templates.cc `ApplyTemplate`",
       "users/access_templates_test.cc"},
      {"access-template-list",
       "The list of access templates",
       "kav-edit",
       {"\r", "U", ".", "T", "L\r"},
       "Access Levels",
       "users/access_templates.cc `ListTemplates`",
       "users/access_templates_test.cc"},
      {"menu-language",
       "The menu editor's choice of language",
       "kav-edit",
       {"\r", "M"},
       "Select A Language Number:",
       "menus/menu_directory.cc `ChooseLanguage`",
       "menus/menu_directory_test.cc"},
      {"menu-directory",
       "The menu directory of a language",
       "kav-edit",
       {"\r", "M", "\r"},
       "Select a file to edit",
       "menus/menu_directory.cc `MenuDirectory`",
       "menus/menu_directory_test.cc"},
      {"menu-list",
       "The lines of a menu",
       "kav-edit",
       {"\r", "M", "\r", "main\r"},
       "To Edit - C-Copy",
       "menus/menu_list.cc `MenuList`",
       "menus/menu_list_test.cc"},
      {"menu-line-editor",
       "The menu line editor on a line of the main menu",
       "kav-edit",
       {"\r", "M", "\r", "main\r", "3\r"},
       "Goto another menu",
       "menus/menu_line_editor.cc `EditMenuLine`",
       "menus/menu_line_editor_test.cc",
       true},
      {"node-chart",
       "The chart of a menu line's nodes",
       "kav-edit",
       {"\r", "M", "\r", "main\r", "3\r", "J"},
       "-Node Selection-",
       "menus/menu_line_editor.cc `NumberSelection`",
       "menus/menu_line_editor_test.cc"},
      {"group-chart",
       "The chart of a menu line's groups",
       "kav-edit",
       {"\r", "M", "\r", "main\r", "3\r", "Q"},
       "-Group Selection-",
       "menus/menu_line_editor.cc `NumberSelection`",
       "menus/menu_line_editor_test.cc"},
      {"prompt-editor",
       "The prompt editor of a menu",
       "kav-edit",
       {"\r", "M", "\r", "main\r", "p\r"},
       "Main Menu",
       "menus/prompt_editor.cc `PromptEditor`",
       "menus/prompt_editor_test.cc"},
      {"menu-simulation",
       "A menu as the caller sees it",
       "kav-edit",
       {"\r", "M", "\r", "main\r", "s\r"},
       "Main Menu (?=Help) Select:",
       "menus/menu_simulation.cc `SimulateMenu`",
       "menus/menu_list_test.cc"},
      {"text-viewer-prompt",
       "The text viewer asking for a file",
       "kav-edit",
       {"\r", "F"},
       "Enter Filename",
       "viewers/text_viewer.cc `TextFileViewer`",
       "viewers/text_viewer_test.cc"},
      {"text-viewer",
       "The text viewer on a file",
       "kav-edit",
       {"\r", "F", "C:\\RA\\DOC\\RULES.TXT\r"},
       "End Of File",
       "viewers/text_viewer.cc `TextFileViewer`",
       "viewers/text_viewer_test.cc"},
      {"log-viewer",
       "The board log viewer at the log's first block",
       "kav-edit",
       {"\r", "L"},
       "Log Viewer - Orvel Dansky",
       "viewers/log_viewer.cc `BoardLogViewer`",
       "viewers/log_viewer_test.cc",
       true},
      {"configuration-menu",
       "The configuration menu",
       "kav-edit",
       {"\r", "C"},
       "Configuration Menu",
       "settings/configuration_menu.cc `ConfigurationMenu`",
       "settings/configuration_menu_test.cc",
       true},
      {"sysinfo-editor",
       "The system information editor",
       "kav-edit",
       {"\r", "S"},
       "Kavorite System Info Editor",
       "settings/sysinfo_editor.cc `SysinfoEditor`",
       "settings/sysinfo_editor_test.cc"},
      {"pwdedit",
       "pwdedit's question",
       "pwdedit",
       {},
       "Current Password:",
       "companions/pwdedit/pwdedit.cc `RunPwdedit`",
       "companions/pwdedit/pwdedit_test.cc"},
      {"pwdedit-new",
       "pwdedit asking for the new password",
       "pwdedit",
       {"Y"},
       "New Password ->",
       "companions/pwdedit/pwdedit.cc `RunPwdedit`",
       "companions/pwdedit/pwdedit_test.cc"},
      {"accedit",
       "accedit on the first access template",
       "accedit",
       {},
       "Auto Access For Kav-Edit",
       "companions/accedit/accedit.cc `RunAccedit`",
       "companions/accedit/accedit_test.cc"},
      {"accedit-name",
       "accedit taking a template's name",
       "accedit",
       {"A"},
       "New Name     ->",
       "companions/accedit/accedit.cc `RunAccedit`",
       "companions/accedit/accedit_test.cc"},
      {"flagedit",
       "flagedit's flag groups",
       "flagedit",
       {},
       "[A] A Flags",
       "companions/flagedit/flagedit.cc `RunFlagedit`",
       "companions/flagedit/flagedit_test.cc"},
      {"flagedit-group",
       "flagedit on flag group A",
       "flagedit",
       {"A"},
       "[Q] Quit To Main",
       "companions/flagedit/flagedit.cc `RunFlagedit`",
       "companions/flagedit/flagedit_test.cc"},
      {"flagedit-line",
       "flagedit taking a flag's description",
       "flagedit",
       {"A", "1"},
       "A1: Old String:",
       "companions/flagedit/flagedit.cc `RunFlagedit`",
       "companions/flagedit/flagedit_test.cc"},
      {"kavsetup",
       "kavsetup's question",
       "kavsetup",
       {},
       "What is the name of your Log File",
       "companions/kavsetup/kavsetup.cc `RunKavsetup`",
       "companions/kavsetup/kavsetup_test.cc"},
  };
  return stops;
}

// Joins on two levels: shown gathers the keys of one group, out the finished groups. {"\r", "U",
// ".", "T", "L\r"} comes out as `Enter` `U` `.` `T` `L Enter`, so keys handed over at one wait can
// be told from keys of separate waits.
std::string KeysForPeople(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& group : keys) {
    std::string shown;
    for (char c : group) {
      std::string key;
      // Only Enter and Esc have names here. Other bytes are copied as they are, so a further key
      // with no visible form needs a case of its own.
      if (c == '\r') {
        key = "Enter";
      } else if (c == '\x1B') {
        key = "Esc";
      } else {
        key = std::string(1, c);
      }
      // A named key is set off from what stands before it, a single character isn't, so typed
      // words stay whole: "main\r" gives main Enter. The test for an empty shown keeps a lone
      // Enter from starting with a blank.
      if (key.size() > 1 && !shown.empty()) shown += ' ';
      shown += key;
    }
    if (!out.empty()) out += ' ';
    out += "`" + shown + "`";
  }
  // Even an empty group adds its backticks, so out is empty only for a list without groups, as for
  // the pwdedit stop.
  return out.empty() ? "(at start)" : out;
}

// The name goes into the path unchanged, so two stops of one name would share a golden. main-menu
// gives testing/goldens/main-menu.txt.
std::string GoldenPath(const ScreenStop& stop) { return "testing/goldens/" + stop.name + ".txt"; }

namespace {

// A "|" inside a cell of a Markdown table ends the cell unless escaped.
std::string TableCell(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The yes-no stop's last group `|` becomes `\|`. Backslashes already in the text aren't
    // doubled, so C:\RA\DOC\RULES.TXT passes through unchanged.
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string ScreensIndex() {
  std::string out =
      "| Screen | Program and keys | File and entry | Test | Golden |\n"
      "|---|---|---|---|---|\n";
  for (const ScreenStop& stop : ScreenStops()) {
    // The keys are escaped after KeysForPeople has quoted them, because a bar ends a cell even
    // inside backticks. The other cells are written as they stand and so must hold no bar. The
    // entry brings its own backticks, while the test and the golden get theirs here. The first row
    // ends in | core/main_menu.cc `KavEdit::MainMenu` | `core/kav_edit_test.cc` |
    // `testing/goldens/main-menu.txt` |.
    out += "| " + stop.caption + " | " + stop.program + " " + TableCell(KeysForPeople(stop.keys)) +
           " | " + stop.entry + " | `" + stop.test + "` | `" + GoldenPath(stop) + "` |\n";
  }
  // The last row ends in a newline too, so the end marker in HACKING.md starts on its own line.
  return out;
}

}  // namespace kav::testing
