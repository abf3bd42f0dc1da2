#include "users/user_editor.h"

#include <algorithm>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/password.h"
#include "records/password_file.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/field_editors.h"
#include "terminal/password_gate.h"
#include "terminal/terminal.h"
#include "users/current_record.h"
#include "users/user_edit_screen.h"

namespace kav {
namespace {

// Names from both sources of the locked list are held to this width before CheckLocked compares
// them whole.
constexpr size_t kNameWidth = 35;

// Entry's check of the board's configuration: its presence and a whole
// first record; the release it names, with the CONFIG.ELE beside it, is the
// editor's.
BoardRelease CheckBoardConfig(ProgramContext& context, const std::string& config_path) {
  Terminal& terminal = context.terminal;
  RequireBoardFile(terminal.platform(), config_path, kBoardConfigFile, [&] {
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth("Config.RA missing ...");
    context.log.LogLine("Config.RA missing");
  });
  return BoardReleaseOf(ReadFirstRecord(terminal.platform(), config_path, kBoardConfigFile),
                        KeepsEleBbsConfig(context.files, config_path));
}

void Unlocked(ProgramContext& context) {
  Terminal& terminal = context.terminal;
  context.log.LogLine("Users unlocked");
  CreateUnlockedMarker(context.files);
  terminal.WriteLineBoth("");
  terminal.WriteLineBoth(std::string(ansi::kBrightRed) + "Users Unlocked ..." + ansi::kReset);
  terminal.PressEnter();
}

}  // namespace

void CreateUnlockedMarker(FileLayer& files) { files.CreateIfMissing(kUnlockedMarkerName); }

void TakeConfiguration(ProgramContext& context, UserEditorState& state) {
  // The three paths come with their trailing "\" (WithTrailingBackslash).
  state.config = LoadConfig(context.files);
  for (size_t i = 0; i < kConfigLockedEntries; ++i) {
    state.locked_users[i] = Cut(state.config.LockedUsers[i], kNameWidth);
  }
  if (context.run.local_mode) context.run.user_name = state.config.SysopName;
}

void ReadLockFile(FileLayer& files, UserEditorState& state) {
  // Clears names from an earlier read, which a shorter or absent file would otherwise leave in
  // force.
  std::fill(state.locked_users.begin() + kConfigLockedEntries, state.locked_users.end(),
            std::string());
  // Set before the test for the file, so an absent file also counts as read and the entry does not
  // look for it again.
  state.lock_file_read = true;
  if (!files.Exists(kLockFileName)) return;
  size_t entry = kConfigLockedEntries;
  files.ForEachTextLine(kLockFileName, kNameWidth, [&](const std::string& line) {
    // Comment lines use up no entry, but a blank line does; it stays harmless because CheckLocked
    // never matches an empty name.
    if (!line.empty() && line[0] == ';') return true;
    state.locked_users[entry++] = line;
    // The 54th name goes into index 59, entry becomes 60 and the result is false, which ends the
    // reading before the index can leave the list.
    return entry < kLockedListSize;
  });
}

void LoadUserEditor(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  EraseUnlockedMarker(context.files);
  TakeConfiguration(context, state);
  ReadLockFile(context.files, state);
  terminal.ClearBoth();
  terminal.WriteBoth(std::string(ansi::kBrightWhite) + "Loading ... Please Wait ...");
  const std::string& users_path = state.config.UsersPath;
  RequireBoardFile(terminal.platform(), users_path, kUsersFile, [&] {
    terminal.LocalWrite("\r\n" + SafeText(users_path) + "USERS.BBS doesn't exist!\r\n");
  });
  // From the file's size: a board of any size opens at once.
  state.last_number = CountUserRecords(context.files, users_path) - 1;
}

void UserEditorEntry(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  FileLayer& files = context.files;
  TakeConfiguration(context, state);
  // Without the loading pass (its feature switched off) the locked names of
  // KAV-LOCK.DAT must still protect their users.
  if (!state.lock_file_read) ReadLockFile(files, state);
  const ConfigRecord& config = state.config;
  state.release = CheckBoardConfig(context, config.ConfigPath);
  state.rules.emplace(files, terminal.platform().environment,
                      BoardFolders{config.UsersPath, {config.ConfigPath}});
  context.log.LogLine("User editor entered");
  state.current_number = 0;

  if (!context.run.local_mode) {
    RequireBoardFile(terminal.platform(), config.ConfigPath, kExitInfoFile, [&] {
      terminal.WriteLineBoth("");
      terminal.WriteLineBoth("Path: " + SafeText(UpperString(config.ConfigPath)) + "exitinfo.bbs");
      terminal.WriteLineBoth("Error: Exitinfo.BBS does not exist in specified path!");
    });
    context.exchange_record =
        ReadFirstRecord(terminal.platform(), config.ConfigPath, kExitInfoFile);
  }

  RequireBoardFile(terminal.platform(), config.UsersPath, kUsersFile, [&] {
    context.log.LogLine("USERS.BBS missing");
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(SafeText(config.UsersPath) + "USERS.BBS does not exist!");
    terminal.WriteLineBoth("");
  });

  state.users = std::make_unique<UsersFile>(files, config.UsersPath);
  // Open exactly as long as the editor runs, also when the run ends inside it.
  struct CloseUsers {
    UserEditorState& state;
    ~CloseUsers() { state.users.reset(); }
  } close_users{state};
  // Counted again: the board may have added users since the loading pass.
  state.last_number = state.users->RecordCount() - 1;
  if (state.last_number < 0) {
    context.log.LogLine("USERS.BBS holds no users");
    terminal.ClearBoth();
    terminal.WriteLineBoth(ansi::kBrightWhite + SafeText(config.UsersPath) +
                           "USERS.BBS holds no users!");
    terminal.PressEnter();
    return;
  }

  UserEditScreen screen(context, state);
  LoadCurrentRecord(state, 0);
  screen.DrawUserScreen();
  screen.DrawUserFields();
  state.modified = false;
  screen.Run();
}

void ResetLockedUsers(ProgramContext& context) {
  Terminal& terminal = context.terminal;
  FileLayer& files = context.files;
  terminal.ClearBoth();
  context.log.LogLine("Attempting to reset users");
  if (files.Exists(kUnlockedMarkerName)) {
    context.log.LogLine("Users already unlocked");
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(std::string(ansi::kBrightRed) + "Users Already Unlocked ..." +
                           ansi::kReset);
    terminal.PressEnter();
    return;
  }
  if (!files.Exists(kPasswordFileName)) {
    WritePasswordLine(files, NoPasswordLine());
    Unlocked(context);
    return;
  }
  const std::string stored = ReadPasswordLine(files);
  terminal.ClearBoth();
  if (IsNoPasswordLine(stored)) {
    Unlocked(context);
    return;
  }
  if (!PasswordGate(context, stored)) {
    terminal.Pause(2000);
    context.log.LogLine("Reset password failed");
    terminal.PressEnter();
    return;
  }
  Unlocked(context);
}

}  // namespace kav
