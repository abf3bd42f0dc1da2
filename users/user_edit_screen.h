// The user edit screen: one full screen showing every field of the current
// user record at a fixed place, a one-key command per field, stepping to the
// previous and next record, the yes/no settings screen, the three access
// columns of the configuration and the save.
//
// Data model. UserEditorState is the editor's state for the whole run: its
// copy of the configuration, the locked-user list, and, while the editor
// runs, the open USERS.BBS, the current record and its number, the last
// record number, the modified mark (set by every field key, cleared by a
// confirmed save and by stepping) and the locked mark (the current user may
// not be changed). A key that would change a locked user, or a user on line
// on another node, draws a refusal instead; looking and stepping stay open
// to everyone.
//
// The screen is a key table run by the screen kit's loop; the values are a
// field form over the table of users/user_fields.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "records/config.h"
#include "records/user_files.h"
#include "records/user_record.h"
#include "terminal/field_form.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"

namespace kav {

inline constexpr size_t kLockedListSize = 60;
// Entries 1 to 6 come from the configuration, 7 to 60 from KAV-LOCK.DAT.
inline constexpr size_t kConfigLockedEntries = 6;

struct UserEditorState {
  ConfigRecord config;
  std::array<std::string, kLockedListSize> locked_users;
  // KAV-LOCK.DAT has been read into entries 7 to 60 in this run.
  bool lock_file_read = false;

  std::unique_ptr<UsersFile> users;
  UserRecord current;
  int64_t current_number = 0;
  // Record `loaded_number` as it stood on disk when it was loaded (or last
  // saved): a save compares the disk with it, so that what the board wrote
  // meanwhile is never lost unasked.
  UserRecord loaded;
  int64_t loaded_number = -1;
  int64_t last_number = -1;
  bool modified = false;
  bool locked = false;
};

class UserEditScreen {
 public:
  UserEditScreen(ProgramContext& context, UserEditorState& state);

  ProgramContext& context() { return context_; }
  UserEditorState& state() { return state_; }

  // Runs the screen's keys until Esc (the record on screen must be loaded
  // and the screen drawn).
  void Run();

  // The whole screen: both sides cleared, the status line, the template, the
  // record line, the LOCKED marker, "Select:" on row 24.
  void DrawUserScreen();
  // Every value of the current record at its place; the cursor to row 24,
  // column 8.
  void DrawUserFields();
  // "Record n of last" on row 23.
  void ShowRecordLine();
  // Reads record `number` into the current record and shows it (fields,
  // record line, LOCKED marker); the template is not redrawn.
  void LoadAndShow(int64_t number);
  // Reads record `number` into the current record, showing nothing.
  void LoadRecord(int64_t number);

  // "Save this line?" and, on Y, the save. When the board changed the
  // record on disk since it was loaded, row 24 asks whether to overwrite
  // it; N shows the board's record and writes nothing. When another
  // process keeps the user's record locked, row 24 says so, nothing is
  // written and the modified mark stays set.
  void SaveUser();

  // Whether the current user is on line on another node.
  bool CurrentUserOnLine();

 private:
  ScreenSpec MakeScreenSpec();
  FieldForm MakeForm();
  void EditField(char key);
  void EditName(const FormField& field);
  void EditFlags(const FormField& field);
  void EditPassword();
  void StepSex();
  void ApplyAccess(const AccessColumn& column);
  // Saves a modified record before stepping away from it.
  void SaveBeforeStep();
  // The overwrite question of SaveUser; true for Y.
  bool AskOverwrite();
  // N to the overwrite question: the board's record on screen, unmodified.
  void KeepBoardsRecord(const UserRecord& on_disk);

  ProgramContext& context_;
  UserEditorState& state_;
  FieldForm form_;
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
