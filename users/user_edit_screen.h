// The user edit screen: one full screen showing every field of the current
// user record at a fixed place, a one-key command per field, stepping to the
// previous and next record, the yes/no settings screen, the three access
// columns of the configuration and the save.
//
// Data model. UserEditorState is the editor's state for the whole run: its
// copy of the configuration, the locked-user list, and, while the editor
// runs, the open USERS.BBS, the current record and its number, the last
// record number, the modified mark (set by every field key, cleared by a
// confirmed save and by stepping), the locked mark (the current user may not
// be changed) and the two options bytes as flag strings. A key on a locked
// user, or on a user on line on another node, draws a refusal instead of
// changing anything; looking and stepping stay open to everyone.
//
// Everything drawn goes to both sides (WriteBoth); every key comes from
// WaitKey or a field editor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "records/config.h"
#include "terminal/run_state.h"
#include "records/user_files.h"
#include "records/user_record.h"

namespace kav {

class ActivityLog;
class FieldEditors;
class FileLayer;
class Terminal;

inline constexpr size_t kLockedListSize = 60;
// Entries 1 to 6 come from the configuration, 7 to 60 from KAV-LOCK.DAT.
inline constexpr size_t kConfigLockedEntries = 6;

// What the editor uses of the program around it.
struct UserEditorContext {
  Terminal& terminal;
  FieldEditors& editors;
  ActivityLog& log;
  RunState& run;
  // EXITINFO.BBS as last read (door mode); empty in local mode.
  std::string& exchange_record;
  FileLayer& files;
  // The local status line (row 25).
  std::function<void()> show_status_line;
  // KAV-EDIT.CFG read again.
  std::function<ConfigRecord()> read_config;
};

struct UserEditorState {
  ConfigRecord config;
  std::array<std::string, kLockedListSize> locked_users;
  // KAV-LOCK.DAT has been read into entries 7 to 60 in this run.
  bool lock_file_read = false;

  std::unique_ptr<UsersFile> users;
  UserRecord current;
  int64_t current_number = 0;
  int64_t last_number = -1;
  bool modified = false;
  bool locked = false;
  std::string options1;  // FlagString(current.Options1)
  std::string options2;
  bool exit_request = false;
};

class UserEditScreen {
 public:
  UserEditScreen(UserEditorContext& context, UserEditorState& state)
      : context_(context), state_(state) {}

  UserEditorContext& context() { return context_; }
  UserEditorState& state() { return state_; }

  // The whole screen: both sides cleared, the status line, the template, the
  // record line, the LOCKED marker, "Select:" on row 24.
  void DrawUserScreen();
  // Every value of the current record at its place; the cursor to row 24,
  // column 8.
  void DrawUserFields();
  // "Record n of last" on row 23.
  void ShowRecordLine();
  // Reads record `number` into the current record, rebuilds the options
  // strings and shows it (fields, record line, LOCKED marker); the template
  // is not redrawn.
  void LoadAndShow(int64_t number);
  // Reads record `number` into the current record and rebuilds the options
  // strings, showing nothing.
  void LoadRecord(int64_t number);

  // One key of the screen; sets the exit request on Esc.
  void EditStep();
  // "Save this line?" and, on Y, the save.
  void SaveUser();
  // The yes/no settings screen (the bar key); the caller redraws.
  void EditYesNoSettings();

  // Whether the current user is on line on another node.
  bool CurrentUserOnLine();

 private:
  void Refuse(const std::string& text);
  void EditField(char key);
  void EditName();
  void EditText(char key);
  void EditNumber(char key);
  void EditFlags(char key);
  void EditPassword();
  void EditProtocol();
  void EditTimeOrDate(char key);
  void StepSex();
  void ApplyAccess(const AccessColumn& column);
  void DrawYesNoScreen();
  void DrawYesNoValues();
  // "Select:" back on row 24 after a message that stood there.
  void SelectPrompt();
  void Goto(int column, int row);
  void Write(const std::string& text);

  UserEditorContext& context_;
  UserEditorState& state_;
};

// The three entries of the edit screen into the editor's other screens.
// Each returns with the edit screen drawn and "Select:" on row 24.
//
// "?": go to a record by number, or search the user file.
void SkipOrSearch(UserEditScreen& screen);
// ".": the extra commands (adding a user, the user list, the system's own
// notes per user, the flag descriptions, the access templates).
void ExtraCommands(UserEditScreen& screen);
// Called by a confirmed save before the record is written: stamps the
// user's entry of the system's notes with the date, the time and the person.
void StampExtraInfo(UserEditScreen& screen);

}  // namespace kav
