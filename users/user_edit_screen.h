// The user edit screen: one full screen showing every field of the current
// user record at a fixed place, a one-key command per field, stepping to the
// previous and next record, the yes/no settings screen, the three access
// columns of the configuration and the save.
//
// Data model. The screen works on the editor's UserEditorState
// (users/user_editor_state.h): the current record, its number, the modified
// and locked marks. A key that would change a locked user, or a user on
// line on another node, draws a refusal instead; looking and stepping stay
// open to everyone.
//
// The screen is a key table run by the screen kit's loop; the values are a
// field form over the table of users/user_fields.h.
#pragma once

#include <cstdint>

#include "records/config.h"
#include "terminal/field_form.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"
#include "users/user_editor_state.h"

namespace kav {

// Why a key that changes the record is refused.
inline constexpr char kLockedUserRefusal[] = "User is locked, only Sysop can edit this user";
inline constexpr char kOnLineUserRefusal[] = "User is online, you can not edit this user right now";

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

  // Whether the current user is on line on another node.
  bool CurrentUserOnLine();

  // Sets the locked mark of the current record and shows or clears the
  // LOCKED marker at row 2, column 54. A record with an empty name is never
  // locked.
  void CheckLocked();

 private:
  ScreenSpec MakeScreenSpec();
  FieldForm MakeForm();
  void EditField(char key);
  void EditPassword();
  void StepSex();
  void ApplyAccess(const AccessColumn& column);
  // Saves a modified record before stepping away from it.
  void SaveBeforeStep();

  ProgramContext& context_;
  UserEditorState& state_;
  FieldForm form_;
};

}  // namespace kav
