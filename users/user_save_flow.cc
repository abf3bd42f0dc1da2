#include "users/user_save_flow.h"

#include <optional>
#include <string>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/run_notes.h"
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
  state.current = on_disk;
  state.loaded = on_disk;
  state.loaded_number = state.current_number;
  state.modified = false;
  return {EditScreenPart::kValues, EditScreenPart::kLockedMark, EditScreenPart::kSelectAfterAnswer};
}

const EditScreenShows kSelectAfterAnswer{EditScreenPart::kSelectAfterAnswer};

// Nothing was written: USERS.BBS went from its name, or the file renamed
// over it has no record of this number. Said on row 24 until a key, in the
// log and, for the end of the run, on standard error; the edit stays on
// screen (modified), so that a save once the file is back writes it.
void RefuseSave(ProgramContext& context, UserEditorState& state, SaveOutcome outcome) {
  Terminal& terminal = context.terminal;
  const std::string name = state.current.Name.text();
  const bool gone = outcome == SaveOutcome::kUsersGone;
  context.log.LogLine(gone ? "User not saved, USERS.BBS missing: " + name
                           : "User not saved, not in the new USERS.BBS: " + name);
  const std::string lost = "the user " + name;
  if (gone) {
    terminal.platform().notes.Add(
        VanishedBoardFileNote(terminal.platform(), state.config.UsersPath, kUsersFile, lost));
  } else {
    terminal.platform().notes.Add(
        ReplacedBoardFileNote(state.config.UsersPath, kUsersFile,
                              "user " + std::to_string(state.current_number + 1), lost));
  }
  state.modified = true;
  PauseForKey(terminal, {.text = Row24TextColourFirst(
                             ansi::kBrightRed, gone ? "USERS.BBS is missing - user not saved! "
                                                      "Press any key"
                                                    : "USERS.BBS no longer holds this user - "
                                                      "user not saved! Press any key"),
                         .echo_key = false});
}

}  // namespace

EditScreenShows SaveCurrentUser(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  if (!AskYesNo(terminal, YesOrNoQuestion("Save this line? "))) return kSelectAfterAnswer;
  // The board may have written the user (a caller's log-off) since it was
  // loaded; a record that came in another way has nothing to compare.
  const int64_t number = state.current_number;
  // A packer or a restore may have renamed a copy over the file held: the
  // compare and the save are made in the file the board reads.
  if (state.users->FollowName() == HeldFile::kGone || number >= state.users->RecordCount()) {
    RefuseSave(context, state,
               state.users->AtItsName() == HeldFile::kGone ? SaveOutcome::kUsersGone
                                                           : SaveOutcome::kRecordGone);
    return kSelectAfterAnswer;
  }
  std::optional<UserRecord> expected;
  if (state.loaded_number == number) expected = state.loaded;
  if (expected) {
    const UserRecord on_disk = state.users->Load(number);
    if (!(on_disk == *expected)) {
      if (!AskOverwrite(terminal)) return KeepBoardsRecord(state, on_disk);
      expected = on_disk;
    }
  }
  StampExtraInfo(context, state);
  state.modified = false;
  terminal.WriteBoth(Row24TextColourFirst(ansi::kBrightRed, "Saved ..."));
  terminal.Pause(2000);
  SaveTarget target{*state.users,
                    state.config.UsersPath,
                    state.config.ConfigPath,
                    !context.run.local_mode,
                    context.exchange_record,
                    state.rules->NameCaseForRecord(state.current)};
  for (;;) {
    UserRecord on_disk;
    const SaveOutcome outcome = SaveUserRecord(context.files, target, number, state.current,
                                               expected ? &*expected : nullptr, &on_disk);
    if (outcome == SaveOutcome::kChangedOnDisk) {
      // Written by the board during the pause.
      if (AskOverwrite(terminal)) {
        expected = on_disk;
        continue;
      }
      context.log.LogLine("User not saved, changed on disk: " + state.current.Name.text());
      return KeepBoardsRecord(state, on_disk);
    } else if (outcome == SaveOutcome::kBusy) {
      context.log.LogLine("User not saved, locked by another program: " +
                          state.current.Name.text());
      state.modified = true;
      ShowFor(terminal,
              std::string(ansi::kClearToEndOfLine) + ansi::kBrightRed +
                  "User files locked by another program - user not saved!",
              2000);
    } else if (outcome == SaveOutcome::kUsersGone || outcome == SaveOutcome::kRecordGone) {
      // Gone during the pause.
      RefuseSave(context, state, outcome);
    } else if (outcome == SaveOutcome::kIndexMissing) {
      // The record reached USERS.BBS; its index entry cannot.
      context.log.LogLine("Saved user: " + state.current.Name.text());
      terminal.WriteLineBoth("");
      terminal.WriteLineBoth(SafeText(state.config.UsersPath) + "USERSIDX.BBS is missing!");
      state.users.reset();
      EndForMissingBoardFile(terminal.platform(), state.config.UsersPath, kUsersIndexFile);
    } else {
      // Logged once the record is in the board's file: a write that failed
      // (a full disk, the file-size limit) has ended the run before this.
      context.log.LogLine("Saved user: " + state.current.Name.text());
      state.loaded = state.current;
      state.loaded_number = number;
    }
    break;
  }
  return kSelectAfterAnswer;
}

}  // namespace kav
