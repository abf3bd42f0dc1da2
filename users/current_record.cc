/*
 * Fills the editor's current record from the users file and decides whether that user may be
 * changed, the locked mark being tested before the on-line check.
 */
#include "users/current_record.h"

#include "records/board_records.h"
#include "records/user_files.h"

namespace kav {

void LoadCurrentRecord(UserEditorState& state, int64_t number) {
  state.current = state.users->Load(number);
  state.current_number = number;
  state.loaded = state.current;
  state.loaded_number = number;
}

bool CurrentUserOnLine(ProgramContext& context, const UserEditorState& state) {
  // In local mode -1 takes the place of the caller's record; last_number counts from 0, so the
  // number of records is one more.
  const int caller =
      context.run.local_mode ? -1 : CallerRecordIn(context.exchange_record, state.last_number + 1);
  return IsOnLine(context.files, state.config.MainPath, state.current.Name.view(),
                  context.run.user_name, state.current_number, caller);
}

const char* ChangeRefusal(ProgramContext& context, const UserEditorState& state) {
  if (state.locked) return kLockedUserRefusal;
  if (CurrentUserOnLine(context, state)) return kOnLineUserRefusal;
  return nullptr;
}

}  // namespace kav
