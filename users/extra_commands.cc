/*
 * Runs the menu behind the "." key and adds new users. ExtraCommands maps each key to a handler
 * that does its work, fills an ExtraCommandsEnd and leaves the menu, so the edit screen learns
 * from the returned value what to draw. Adding a user takes two steps: the A key only sets
 * add_user, and AddUser is called separately, after the template is on screen. AddUser works on
 * state.current in place and, on success, moves the record numbers and the loaded copy along with
 * it.
 */
#include "users/extra_commands.h"

#include <array>
#include <string>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/safe_text.h"
#include "records/user_addition.h"
#include "records/user_files.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/key_label.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"
#include "users/access_templates.h"
#include "users/current_record.h"
#include "users/extra_info.h"
#include "users/flag_texts.h"
#include "users/user_editor.h"
#include "users/user_list.h"

namespace kav {
namespace {

constexpr char kSign[] = "\xFE";  // the CP437 square "■"

constexpr char kPartialRecordRefusal[] =
    "USERS.BBS ends in a partial record (the board may be writing it): no user added";
constexpr char kBusyRefusal[] = "User files locked by another program - no user added";

std::string Rule(int length) {
  return std::string(ansi::kBrightWhite) + std::string(length, '\xC4');
}

std::string Command(char key, const char* rest) {
  return KeyInBrackets(key, ansi::kBrightCyan) + ansi::kYellow + rest;
}

std::string EditScreenKey(char key, const char* what) {
  return std::string(ansi::kBrightWhite) + kSign + " " + ansi::kBrightCyan + "\"" + key + "\" " +
         ansi::kBrightWhite + "= " + ansi::kBrightYellow + what;
}

void DrawMenu(ProgramContext& context) {
  Terminal& terminal = context.terminal;
  terminal.ClearBoth();
  ShowStatusLine(terminal, context.run);
  terminal.WriteLineBoth(std::string(ansi::kBrightRed) + "Extra Commands Available");
  terminal.WriteLineBoth(Rule(24));
  terminal.WriteLineBoth(std::string(ansi::kBrightWhite) + kSign + " - User Command Prompt Only");
  terminal.WriteLineBoth(Command('A', "dd A User"));
  terminal.WriteLineBoth(Command('D', "isplay Users"));
  terminal.WriteLineBoth(Command('K', "av-Edit Extra User Stats"));
  terminal.WriteLineBoth(Command('S', "tats On User Flags"));
  terminal.WriteLineBoth(Command('F', "lag Information"));
  terminal.WriteLineBoth(Command('T', "emplate Access (0-100 Predefined Access Levels)"));
  terminal.WriteLineBoth(Command('Q', "uit Back To Editor"));
  // These two are help text: the menu has no handler for them, they work on the edit screen.
  terminal.WriteLineBoth(EditScreenKey('>', "Next User Record"));
  terminal.WriteLineBoth(EditScreenKey('<', "Previous User Record"));
  terminal.WriteLineBoth("");
  ShowSelectPrompt(terminal, SelectAfter::kLastLine);
}

using Part = EditScreenPart;

// The flag strings choose which texts appear, an X for a flag to list; rule is the length of the
// line under the heading, 35 for a heading of 35 characters.
void ShowFlags(ProgramContext& context, const std::string& heading, int rule,
               const std::array<std::string, kFlagGroups>& flag_strings) {
  Terminal& terminal = context.terminal;
  const FlagLines texts = LoadFlagTexts(context.files);
  terminal.ClearBoth();
  terminal.WriteLineBoth(ansi::kBrightRed + heading);
  terminal.WriteLineBoth(Rule(rule));
  ShowFlagTexts(terminal, texts, flag_strings);
}

// Does not return, which is why the kIndexMissing case in AddUser needs no break.
[[noreturn]] void EndWithoutIndex(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  terminal.WriteLineBoth("");
  // The path comes from the configuration and may hold control codes, so it goes through SafeText
  // before it reaches the screen.
  terminal.WriteLineBoth(SafeText(state.config.UsersPath) + kUsersIndexFileName + " is missing!");
  state.users.reset();
  EndForMissingBoardFile(terminal.platform(), state.config.UsersPath, kUsersIndexFile);
}

}  // namespace

EditScreenShows AddUser(ProgramContext& context, UserEditorState& state) {
  ActivityLog& log = context.log;
  // SetNewUserValues overwrites state.current, so a refused add needs this copy to put the record
  // back before kValues is drawn.
  const UserRecord shown = state.current;
  SetNewUserValues(state.current);
  // Its place is decided under the lock on the end of USERS.BBS: after the
  // last whole record there now, also when the board has added users since
  // they were counted or adds one at this moment.
  const AddedUser added =
      AddUserRecord(context.files, *state.users, state.config.UsersPath, state.current);
  switch (added.outcome) {
    case AddOutcome::kIndexMissing:
      log.LogLine("User added");
      EndWithoutIndex(context, state);
    case AddOutcome::kPartialRecord:
    case AddOutcome::kBusy: {
      const bool partial = added.outcome == AddOutcome::kPartialRecord;
      state.current = shown;
      log.LogLine(partial ? "User not added: USERS.BBS ends in a partial record"
                          : "User not added: user files locked by another program");
      return {{Part::kValues}, partial ? kPartialRecordRefusal : kBusyRefusal};
    }
    case AddOutcome::kAdded:
      break;
  }
  log.LogLine("User added");
  log.LogLine("User saved: " + state.current.Name.text());
  for (const std::string& notice : added.notices) log.LogLine(notice);
  // The number comes from the add, not from counting on: with records 0 to 41 known and two more
  // written by the board meanwhile, the new user is 44, not 42.
  state.last_number = added.number;
  state.current_number = added.number;
  // The record just written becomes the base a later save compares the disk with.
  state.loaded = state.current;
  state.loaded_number = added.number;
  return {Part::kValues, Part::kRecordLine, Part::kNoLockedMark};
}

ExtraCommandsEnd ExtraCommands(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  const EditScreenShows whole_screen{Part::kTemplate, Part::kValues};
  ExtraCommandsEnd end;
  // Wraps a command that ends in a full redraw. The handlers hold end and whole_screen by
  // reference, so they may run only while ExtraCommands is active, as they do inside RunScreen.
  auto then_edit_screen = [&](auto command) {
    return [&end, &whole_screen, command](char) {
      command();
      end.shows = whole_screen;
      return After::kLeave;
    };
  };
  ScreenSpec screen_spec;
  screen_spec.draw = [&] { DrawMenu(context); };
  screen_spec.keys = {
      {'A', Changes::kNothing,
       [&](char) {
         // Values are left out, as AddUser returns them itself once the new record is known.
         end.shows = {Part::kTemplate};
         end.add_user = true;
         return After::kLeave;
       }},
      {'D', Changes::kNothing, then_edit_screen([&] { ListUsers(context, state); })},
      {'K', Changes::kNothing, then_edit_screen([&] { ShowExtraInfo(context, state); })},
      {'S', Changes::kNothing, then_edit_screen([&] {
         const UserRecord& user = state.current;
         ShowFlags(context, "User Has The Current Flag Settings:", 35,
                   {FlagString(user.FlagsA), FlagString(user.FlagsB), FlagString(user.FlagsC),
                    FlagString(user.FlagsD)});
       })},
      {'F', Changes::kNothing, then_edit_screen([&] {
         // Eight X's in each of the four groups mark all 32 flags as set, so every description is
         // listed.
         ShowFlags(context, "Flag Settings:", 14, {"XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"});
       })},
      {'T', Changes::kNothing,
       [&](char) {
         // Asked at the key press, so that a user who has come on line since the menu opened is
         // noticed.
         const char* refusal = ChangeRefusal(context, state);
         if (refusal == nullptr) ApplyTemplate(context, state);
         end.shows = whole_screen;
         // Set after the assignment above, which would otherwise clear it.
         if (refusal != nullptr) end.shows.refusal = refusal;
         return After::kLeave;
       }},
      {'Q', Changes::kNothing, then_edit_screen([] {})},
  };
  screen_spec.erase_echo = false;
  // The menu's keys and the screens it opens take their keys without echo.
  NoEcho no_echo(terminal);
  RunScreen(terminal, screen_spec);
  return end;
}

}  // namespace kav
