/*
 * Lets the user of the editor pick a numbered access template, look at its security and flags, and
 * copy them into the current record. RunCommandScreen drives ApplyTemplate: draw clears the
 * screen, ask reads one entry, L goes through ListTemplates and back to a fresh prompt, and
 * whatever else is typed ends in the last handler, which leaves. Both functions test for the
 * access file before they read it. Neither asks whether the user may be changed; the caller has to
 * do that first, as ExtraCommands does with ChangeRefusal.
 */
#include "users/access_templates.h"

#include <string>

#include "platform/decimal.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/access_file.h"
#include "terminal/activity_log.h"
#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"
#include "users/user_fields.h"

namespace kav {
namespace {

constexpr int kTemplatesPerPause = 22;

std::string Shown(const char* label, const std::string& value) {
  return std::string(ansi::kBrightRed) + label + ansi::kBrightWhite + value;
}

}  // namespace

void ApplyTemplate(ProgramContext& context, UserEditorState& state) {
  Terminal& terminal = context.terminal;
  FileLayer& files = context.files;
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&] {
    terminal.ClearBoth();
    ShowStatusLine(terminal, context.run);
  };
  screen_spec.ask = [&]() -> std::optional<std::string> {
    if (!files.Exists(kAccessFileName)) {
      terminal.WriteLineBoth(std::string(ansi::kBrightWhite) + "Access file is missing!");
      terminal.PressEnter();
      return std::nullopt;
    }
    terminal.WriteBoth(std::string(ansi::kBrightWhite) +
                       "Enter alternate access number from 0 - 100 (L=List) ->");
    // Three characters are enough for 100 but also admit 101 to 999, so the range is tested again
    // after the entry.
    return context.editors.InputLine(3, "", "1234567890L");
  };
  screen_spec.commands = {{"L", [&](const std::string&) {
                             ListTemplates(context);
                             return After::kRedraw;
                           }}};
  screen_spec.other = [&](const std::string& typed) {
    const std::string entry = Trim(typed);
    if (entry.empty()) return After::kLeave;
    const int number = ParseNumber(entry).value_or(0);
    if (number < 0 || number > kLastAccessTemplate) return After::kLeave;
    // Logged before the question, so a template that is shown and then declined with N leaves this
    // line too.
    context.log.LogLine("Used access template: " + entry);
    const AccessTemplate chosen = ReadAccessTemplate(files, number);
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(Shown("Security: ", std::to_string(chosen.Security)));
    terminal.WriteLineBoth(Shown("Flags A : ", FlagString(chosen.FlagsA)));
    terminal.WriteLineBoth(Shown("Flags B : ", FlagString(chosen.FlagsB)));
    terminal.WriteLineBoth(Shown("Flags C : ", FlagString(chosen.FlagsC)));
    terminal.WriteLineBoth(Shown("Flags D : ", FlagString(chosen.FlagsD)));
    terminal.WriteLineBoth("");
    if (AskYesNo(terminal, "Change Users Access To This Setup? (Y/N)")) {
      // Only state.current changes; state.loaded keeps what was read from disk, which a save needs
      // for its comparison.
      ApplyAccess(state.current,
                  AccessColumn{chosen.Security,
                               {chosen.FlagsA, chosen.FlagsB, chosen.FlagsC, chosen.FlagsD}});
    }
    return After::kLeave;
  };
  RunCommandScreen(screen_spec);
}

void ListTemplates(ProgramContext& context) {
  Terminal& terminal = context.terminal;
  FileLayer& files = context.files;
  if (!files.Exists(kAccessFileName)) return;
  terminal.ClearBoth();
  context.log.LogLine("Access levels listed");
  terminal.WriteLineBoth(std::string(ansi::kBrightRed) + "Access Levels");
  terminal.WriteLineBoth(ansi::kBrightWhite + std::string(13, '\xC4'));
  int listed = 0;
  for (const NumberedTemplate& named : NamedAccessTemplates(files)) {
    // The row is taken before the line is written, so that the name can be put at column 6 of the
    // same row whether the number is 0 or 100.
    const int row = terminal.console().WhereY();
    terminal.WriteLineBoth(ansi::kBrightWhite + std::to_string(named.number) + ansi::kBrightRed +
                           "]" + ansi::At(6, row) + ansi::kBrightCyan +
                           SafeText(named.record.Name.view()));
    // With 30 names this pauses after the 22nd, and the PressEnter below the loop closes the last
    // 8.
    if (++listed % kTemplatesPerPause == 0) terminal.PressEnter();
  }
  terminal.PressEnter();
}

}  // namespace kav
