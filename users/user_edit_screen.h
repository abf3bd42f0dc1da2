// The user edit screen: one full screen showing every field of the current
// user record at a fixed place, a one-key command per field, stepping to the
// previous and next record, the yes/no settings screen, the three access
// columns of the configuration and the save.
//
// Data model. The screen works on the editor's UserEditorState
// (users/user_editor_state.h): the current record, its number, the modified
// and locked marks. A key that would change a locked user, or a user on
// line on another node, draws a refusal instead (users/current_record.h);
// looking and stepping stay open to everyone.
//
// The screen is a key table run by the screen kit's loop; the values are a
// field form over the table of users/user_fields.h. Its sub-screens (the
// save, the goto and search, the extra commands, the yes/no settings) know
// nothing of it: each takes the context and the editor's state and hands
// back what the edit screen draws (users/editor_outcome.h).
#pragma once

#include <cstdint>

#include "records/config.h"
#include "terminal/field_form.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"
#include "users/editor_outcome.h"
#include "users/user_editor_state.h"

namespace kav {

class UserEditScreen {
 public:
  UserEditScreen(ProgramContext& context, UserEditorState& state);

  // Runs the screen's keys until Esc (the record on screen must be loaded
  // and the screen drawn).
  void Run();

  // The whole screen: both sides cleared, the status line, the template, the
  // record line, the LOCKED marker, "Select:" on row 24.
  void DrawUserScreen();
  // Every value of the current record at its place; the cursor to row 24,
  // column 8.
  void DrawUserFields();
  // What a sub-screen handed back, part by part (users/editor_outcome.h).
  void Show(const EditScreenShows& shows);

 private:
  // "Record n of last" on row 23.
  void ShowRecordLine();
  // Reads record `number` into the current record and shows it (fields,
  // record line, LOCKED marker); the template is not redrawn.
  void LoadAndShow(int64_t number);
  // Sets the locked mark of the current record and shows or clears the
  // LOCKED marker at row 2, column 54. A record with an empty name is never
  // locked.
  void CheckLocked();
  void ShowLockedMarker(bool shown);

  void Save();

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
