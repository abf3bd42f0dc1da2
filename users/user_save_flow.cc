/*
 * Asks whether to save the user on the edit screen and carries that save through to an answer for
 * the screen. SaveCurrentUser compares the record on disk with the one loaded before it stamps or
 * writes, and SaveUserRecord gets the same expected record to compare once more, since a pause
 * lies between. Where the two differ the sysop chooses: overwriting makes the disk's record the
 * new expectation, while declining hands it to KeepBoardsRecord, which puts it into the shared
 * editor state in place of the edit.
 */
#include "users/user_save_flow.h"

#include <optional>
#include <string>

#include "platform/ending.h"
#include "platform/safe_text.h"
#include "records/user_files.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/row24.h"
#include "terminal/terminal.h"
#include "users/extra_info.h"

namespace kav {
namespace {

// The overwrite question when the board changed the record on disk; true
// for Y.
bool AskOverwrite(Terminal& terminal) {
  return AskYesNo(terminal,
                  YesOrNoQuestion("User changed on disk since it was loaded! Overwrite it? "));
}

// N to the overwrite question: the board's record on screen, unmodified.
EditScreenShows KeepBoardsRecord(UserEditorState& state, const UserRecord& on_disk) {
  // Both copies take the disk's record, so the next save of this user compares against what the
  // board wrote and not against the older load.
  state.current = on_disk;
  state.loaded = on_disk;
  state.loaded_number = state.current_number;
  state.modified = false;
  return {EditScreenPart::kValues, EditScreenPart::kLockedMark, EditScreenPart::kSelectAfterAnswer};
}

const EditScreenShows kSelectAfterAnswer{EditScreenPart::kSelectAfterAnswer};

}  // namespace

EditScreenShows SaveCurrentUser(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  if (!AskYesNo(terminal, YesOrNoQuestion("Save this line? "))) return kSelectAfterAnswer;
  // The board may have written the user (a caller's log-off) since it was
  // loaded; a record that came in another way has nothing to compare.
  const int64_t number = state.current_number;
  std::optional<UserRecord> expected;
  // Left empty, expected becomes a null pointer for SaveUserRecord and the check below is passed
  // over.
  if (state.loaded_number == number) expected = state.loaded;
  if (expected) {
    const UserRecord on_disk = state.users->Load(number);
    if (!(on_disk == *expected)) {
      if (!AskOverwrite(terminal)) return KeepBoardsRecord(state, on_disk);
      // The version to be overwritten becomes the expectation; with the old one, the same change
      // would raise the question a second time after the pause.
      expected = on_disk;
    }
  }
  StampExtraInfo(context, state);
  state.modified = false;
  terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Saved ..."));
  terminal.Pause(2000);
  context.log.LogLine("Saved user: " + state.current.Name.text());
  SaveTarget target{*state.users, state.config.UsersPath, state.config.ConfigPath,
                    !context.run.local_mode, context.exchange_record};
  for (;;) {
    UserRecord on_disk;
    const SaveOutcome outcome = SaveUserRecord(context.files, target, number, state.current,
                                               expected ? &*expected : nullptr, &on_disk);
    if (outcome == SaveOutcome::kChangedOnDisk) {
      // Written by the board during the pause.
      if (AskOverwrite(terminal)) {
        // Only this path repeats the loop, so a further change by the board is asked about again.
        expected = on_disk;
        continue;
      }
      context.log.LogLine("User not saved, changed on disk: " + state.current.Name.text());
      return KeepBoardsRecord(state, on_disk);
    } else if (outcome == SaveOutcome::kBusy) {
      context.log.LogLine("User not saved, locked by another program: " +
                          state.current.Name.text());
      // The mark was cleared before the attempt, so it is set again here for the edit to count as
      // unsaved.
      state.modified = true;
      ShowFor(terminal,
              std::string(ansi::kClearToEndOfLine) + ansi::kBrightRed +
                  "User files locked by another program - user not saved!",
              2000);
    } else if (outcome == SaveOutcome::kIndexMissing) {
      terminal.WriteLineBoth("");
      terminal.WriteLineBoth(SafeText(state.config.UsersPath) + "USERSIDX.BBS is missing!");
      state.users.reset();
      EndForMissingBoardFile(terminal.platform(), state.config.UsersPath, kUsersIndexFile);
    } else {
      state.loaded = state.current;
      state.loaded_number = number;
    }
    break;
  }
  return kSelectAfterAnswer;
}

}  // namespace kav
