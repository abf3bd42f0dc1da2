/*
 * Plays a menu file on the terminal in record order, the prompt last. SimulateMenu sets a line's
 * colours and passes its text to WriteMenuText, which has MenuTextOf turn the marks into colour
 * sequences; files named by AutoExec lines go through ShowTextFile. Record 0 is needed at both
 * ends: first for the highlight, then as the prompt.
 */
#include "menus/menu_simulation.h"

#include "menus/menu_colours.h"
#include "platform/text.h"
#include "records/menu_record.h"
#include "terminal/ansi.h"
#include "terminal/display_filter.h"

namespace kav {

// Filtering comes first, so the colour sequences added below do not pass through it, and trimming
// comes before the test for ";", so blanks behind it do no harm. "A^B;" gives A, the highlight, B,
// and no line end.
MenuText MenuTextOf(std::string_view text, int foreground, int background, int highlight) {
  const std::string trimmed = TrimRight(FilterDisplaySequences(text));
  MenuText out{"", true};
  bool highlighted = false;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '^') {
      highlighted = !highlighted;
      out.shown += highlighted ? AttributeColour(highlight) : LineColour(foreground, background);
    } else if (c == ';' && i + 1 == trimmed.size()) {
      out.ends_line = false;
    } else {
      out.shown += c;
    }
  }
  return out;
}

// Writes no starting colour: the caller must have set the line's colours, which hold until the
// first "^".
void WriteMenuText(Terminal& terminal, std::string_view text, int foreground, int background,
                   int highlight) {
  const MenuText menu_text = MenuTextOf(text, foreground, background, highlight);
  terminal.WriteBoth(menu_text.shown);
  if (menu_text.ends_line) terminal.WriteLineBoth("");
  terminal.WriteBoth(ansi::kReset);
}

void ShowTextFile(MenuSession& session, const std::string& name) {
  bool any = false;
  session.files.ForEachTextLine(name, 255, [&](const std::string& line) {
    session.terminal.WriteLineBoth(FilterDisplaySequences(line));
    any = true;
    return true;
  });
  if (!any) session.terminal.WriteLineBoth("");
}

void SimulateMenu(MenuSession& session) {
  Terminal& terminal = session.terminal;
  FileLayer& files = session.files;
  std::unique_ptr<RecordFile> menu = files.OpenRecordFile(session.menu_file_name, kMenuRecordSize);
  const int highlight = DecodeMenuRecord(menu->Read(0)).ActionType;
  terminal.ClearBoth();
  const int64_t count = menu->RecordCount();
  for (int64_t k = 1; k < count; ++k) {
    const MenuRecord line = DecodeMenuRecord(menu->Read(k));
    terminal.WriteBoth(LineColour(line.Foreground, line.Background));
    WriteMenuText(terminal, line.Display.view(), line.Foreground, line.Background, highlight);
    if (!IsAutoExec(line.HotKey)) continue;
    const std::string data = line.Data.text();
    switch (line.ActionType) {
      case menu_action::kDisplayFile:
      case menu_action::kDisplayFileWithHotKeys:
      case menu_action::kDisplayFileThenPause: {
        const std::string base = session.text_directory + data;
        // The .ans file wins over the .asc file. If neither exists nothing is shown, but the
        // pausing action still waits for Enter.
        if (files.Exists(base + ".ans")) {
          ShowTextFile(session, base + ".ans");
        } else if (files.Exists(base + ".asc")) {
          ShowTextFile(session, base + ".asc");
        }
        if (line.ActionType == menu_action::kDisplayFileThenPause) terminal.PressEnter();
        break;
      }
      case menu_action::kDirectTextFile:
      case menu_action::kDirectTextFileThenPause:
        // Here the data is the whole file name, with no directory or extension added.
        if (files.Exists(data)) ShowTextFile(session, data);
        if (line.ActionType == menu_action::kDirectTextFileThenPause) terminal.PressEnter();
        break;
      default:
        break;
    }
  }
  const MenuRecord prompt = DecodeMenuRecord(menu->Read(0));
  terminal.WriteBoth(LineColour(prompt.Foreground, prompt.Background));
  WriteMenuText(terminal, prompt.Display.view(), prompt.Foreground, prompt.Background, highlight);
  // The menu file is let go before the final wait, which may last as long as the user likes.
  menu.reset();
  terminal.PressEnter();
}

}  // namespace kav
