/*
 * Reports a menu file missing from disk: both functions log it and add a note with the folder's
 * origin, but only the check talks to the sysop and waits for Enter.
 */
#include "menus/menu_file_gone.h"

#include "platform/file_layer.h"
#include "platform/run_notes.h"
#include "platform/safe_text.h"
#include "terminal/board_file_check.h"

namespace kav {
namespace {

// Where the menu's folder came from: the language's record.
std::string MenuFolderOrigin(const MenuSession& session) {
  return "the menu folder of the language " + session.language_name + " (LANGUAGE.RA in " +
         session.config.MainPath + ")";
}

}  // namespace

bool MenuFileThere(MenuSession& session) {
  const std::string& name = session.menu_file_name;
  if (session.files.Exists(name)) return true;
  // The screen gets the name through SafeText; the log line below takes it unchanged.
  session.terminal.WriteLineBoth("Error opening: " + SafeText(name));
  session.log.LogLine("Error opening: " + name);
  // The last argument is empty because nothing was being saved here.
  session.terminal.platform().notes.Add(
      VanishedFileNote(session.terminal.platform(), name, MenuFolderOrigin(session), ""));
  session.terminal.PressEnter();
  return false;
}

void RefuseSaveIntoGoneMenu(MenuSession& session, const std::string& lost) {
  const std::string& name = session.menu_file_name;
  session.log.LogLine("Menu [" + name + "] not saved, the file is gone: " + lost);
  session.terminal.platform().notes.Add(
      VanishedFileNote(session.terminal.platform(), name, MenuFolderOrigin(session), lost));
}

}  // namespace kav
