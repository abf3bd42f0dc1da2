/*
 * Shows and edits the notes kept about a user, and stamps them at a save. Both entry points find
 * the entry by the user's name, change that copy in memory and write it back, so the lookup has to
 * come before the write. The notes screen holds one entry that drawing refills from the file and
 * the keys change, so a typed comment reaches the file when Q closes the screen, not before.
 */
#include "users/extra_info.h"

#include <string>

#include "platform/clock.h"
#include "platform/file_layer.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/extra_info_file.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/key_label.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kCommentTyped = 60;
// "[A] Comment # 1  :" takes 18 columns and a blank one more, so the text starts in column 20; a
// change to the label's width has to be made here too.
constexpr int kCommentColumn = 20;
// Nine lines stand above the prompt, so adding or removing one in the drawing moves this row.
constexpr int kSelectRow = 10;

// MM-DD-YY and HH:MM, now.
std::string Today(Terminal& terminal) {
  // Drops the century: "02-01-1994" gives "02-01-" and "94".
  const std::string date = DateString(terminal.platform().clock.Now());
  return date.substr(0, 6) + date.substr(8, 2);
}

std::string Now(Terminal& terminal) { return TimeString(terminal.platform().clock.Now()); }

std::string Person(ProgramContext& context) { return Cut(ProperName(context.run.user_name), 35); }

ExtraInfoEntry LookUp(ProgramContext& context, const UserEditorState& state) {
  Terminal& terminal = context.terminal;
  // The date and time go along for an entry made by this lookup; its person stays empty until
  // somebody is set.
  return LookUpExtraInfo(context.files, state.current.Name.view(), Today(terminal), Now(terminal));
}

std::string Label(const char* label) {
  return std::string(ansi::kBrightRed) + label + ansi::kBrightWhite + " ";
}

std::string KeyLabel(char key, const char* label) {
  return KeyInBrackets(key, ansi::kBrightRed) + label;
}

}  // namespace

void ShowExtraInfo(ProgramContext& context, const UserEditorState& state) {
  Terminal& terminal = context.terminal;
  FileLayer& files = context.files;
  ExtraInfoEntry entry;

  auto draw = [&] {
    // Asked before the lookup, which makes a missing file and would hide that it was missing.
    if (!files.Exists(kExtraInfoFileName)) {
      context.log.LogLine("Editing KAV-EDITS own comments");
    }
    entry = LookUp(context, state);
    const ExtraInfoRecord& notes = entry.record;
    terminal.ClearBoth();
    ShowStatusLine(terminal, context.run);
    terminal.WriteLineBoth(std::string(ansi::kBrightWhite) +
                           "Extra User Account Information For Kav-Edit");
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(Label("User Account     :") + SafeText(notes.AccountName.view()));
    terminal.WriteLineBoth(Label("Last Updated Date:") + SafeText(notes.UpdatedDate.view()));
    terminal.WriteLineBoth(Label("Last Updated Time:") + SafeText(notes.UpdatedTime.view()));
    terminal.WriteLineBoth(Label("Last Updated By  :") + SafeText(notes.UpdatedBy.view()));
    terminal.WriteLineBoth(KeyLabel('A', " Comment # 1  :") + ansi::kBrightWhite + " " +
                           SafeText(notes.Comment1.view()));
    terminal.WriteLineBoth(KeyLabel('B', " Comment # 2  :") + ansi::kBrightWhite + " " +
                           SafeText(notes.Comment2.view()));
    terminal.WriteLineBoth(KeyLabel('Q', " Quit"));
    ShowSelectPrompt(terminal, SelectAfter::kLastLine);
  };
  auto edit = [&](FixedText<70>& comment, int row) {
    // Puts the cursor behind the present text, so typing goes on from its end.
    terminal.GotoBoth(kCommentColumn + static_cast<int>(comment.size()), row);
    comment.Set(context.editors.InputLine(kCommentTyped, comment.text(), ""));
    return After::kStay;
  };

  ScreenSpec screen_spec;
  screen_spec.draw = draw;
  screen_spec.take_key = [&] {
    // Column 8 follows the seven characters of "Select:"; the place is fixed because an edit moves
    // the cursor to a comment row.
    EraseKeyEcho(terminal, 8, kSelectRow);
    return terminal.WaitKey();
  };
  screen_spec.keys = {
      {'A', Changes::kNothing, [&](char) { return edit(entry.record.Comment1, 7); }},
      {'B', Changes::kNothing, [&](char) { return edit(entry.record.Comment2, 8); }},
      {'Q', Changes::kNothing,
       [&](char) {
         // Q writes even when no comment was touched, so merely looking changes the person.
         entry.record.UpdatedBy.Set(Person(context));
         WriteExtraInfo(files, entry);
         return After::kLeave;
       }},
  };
  screen_spec.erase_echo = false;
  RunScreen(terminal, screen_spec);
}

void StampExtraInfo(ProgramContext& context, const UserEditorState& state) {
  Terminal& terminal = context.terminal;
  ExtraInfoEntry entry = LookUp(context, state);
  entry.record.UpdatedDate.Set(Today(terminal));
  entry.record.UpdatedTime.Set(Now(terminal));
  entry.record.UpdatedBy.Set(Person(context));
  WriteExtraInfo(context.files, entry);
}

}  // namespace kav
