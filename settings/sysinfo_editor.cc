// The system information editor: its box, its two fields as a field form,
// the save question, and the start over after a chat or shell.
#include "settings/sysinfo_editor.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "platform/file_layer.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/board_records.h"
#include "records/config.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/field_form.h"
#include "terminal/key_label.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr char kCallDigits[] = "1234567890";
constexpr size_t kCallsWidth = 7;
constexpr size_t kCallerWidth = 35;
constexpr int kValueColumn = 21;
constexpr int kCallsRow = 3;
constexpr int kCallerRow = 4;

constexpr char kCorner[] = "\xDA";       // top left
constexpr char kCornerRight[] = "\xBF";  // top right
constexpr char kBottomLeft[] = "\xC0";
constexpr char kBottomRight[] = "\xD9";
constexpr char kSide[] = "\xB3";
constexpr char kTitleLeft[] = "\xB4";   // the line ends left of the title
constexpr char kTitleRight[] = "\xC3";  // and starts again right of it
constexpr char kLine = '\xC4';

std::string Lines(int count) { return std::string(static_cast<size_t>(count), kLine); }
std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// The start of every row of the box: colours reset, cyan, the row's place.
std::string RowStart(int row) { return std::string(ansi::kReset) + ansi::kCyan + ansi::At(1, row); }

// The right-hand end of rows 2 to 6: ten cyan blanks and the side.
std::string RowEnd() {
  return std::string(ansi::kReset) + ansi::kCyan + Blanks(10) + kSide + ansi::kUpOneRow;
}

std::string ItemRow(int row, char key, std::string_view name, int blanks_after) {
  return RowStart(row) + kSide + "  " + KeyInBrackets(key, ansi::kBrightBlue) + " " +
         ansi::kBrightCyan + std::string(name) + Blanks(blanks_after) + RowEnd();
}

// The 56 columns wide box of rows 1 to 7; every row but the last ends with
// the cursor up one, so the line end does not scroll the screen.
void DrawBox(Terminal& terminal) {
  const std::string empty_row_tail = Blanks(44) + RowEnd();
  terminal.WriteLinePaced(RowStart(1) + kCorner + Lines(4) + kTitleLeft + " " + ansi::kBrightRed +
                          "Kavorite System Info Editor - Orvel Dansky " + ansi::kReset +
                          ansi::kCyan + kTitleRight + Lines(4) + kCornerRight + ansi::kUpOneRow);
  terminal.WriteLinePaced(RowStart(2) + kSide + empty_row_tail);
  terminal.WriteLinePaced(ItemRow(3, 'A', "Total Calls:", 26));
  terminal.WriteLinePaced(ItemRow(4, 'B', "Last Caller:", 26));
  terminal.WriteLinePaced(ItemRow(5, 'Q', "Quit", 34));
  terminal.WriteLinePaced(RowStart(6) + kSide + empty_row_tail);
  terminal.WriteLinePaced(RowStart(7) + kBottomLeft + Lines(54) + kBottomRight);
}

// A value of the box, edited in place with InputLine.
FormField LineField(char key, int row, size_t width, std::string allowed) {
  return {.key = key,
          .row = row,
          .column = kValueColumn,
          .shown = static_cast<int>(width),
          .limit = width,
          .allowed = std::move(allowed),
          .input = FieldInput::kLine};
}

enum class Outcome { kDone, kStartOver };

// One pass from the entry to Q, or to a chat or shell that starts it over.
Outcome EditOnce(ProgramContext& context, const std::string& folder) {
  const std::string path = folder + kSysInfoFile.opened_as;
  Terminal& terminal = context.terminal;
  terminal.ClearBoth();
  ShowStatusLine(terminal, context.run);
  context.log.LogLine("System information editor entered");
  if (!context.files.Exists(path)) {
    terminal.WriteLinePaced(SafeText(path) + " does not exist!");
    terminal.PressEnter();
    return Outcome::kDone;
  }
  // A file too short for its record is explained as start-up explains one.
  SysInfoRecord record =
      DecodeSysInfo(ReadFirstRecord(context.terminal.platform(), folder, kSysInfoFile));
  std::string calls = std::to_string(record.TotalCalls);

  DrawBox(terminal);
  terminal.WriteLinePaced(ansi::At(kValueColumn, kCallsRow) + ansi::kBrightWhite + calls);
  // The name comes from the board's file: its control codes are shown, never obeyed.
  terminal.WriteLinePaced(ansi::At(kValueColumn, kCallerRow) + ansi::kBrightWhite +
                          SafeText(record.LastCaller.view()));
  ShowSelectPrompt(terminal, SelectAfter::kFreshScreenCursorFirst);

  FormStyle style;
  style.before_edit = ansi::kReset;
  style.redraw_after_edit = false;
  FormField calls_field = LineField('A', kCallsRow, kCallsWidth, kCallDigits);
  calls_field.get = [&calls] { return calls; };
  calls_field.set = [&](const std::string& entry) {
    calls = entry;
    // Seven digits always fit; an untouched negative total keeps its sign.
    record.TotalCalls = ParseNumber(entry).value_or(0);
  };
  // A total of more than 7 digits stands whole; its edit starts behind it.
  calls_field.cut_to_shown = false;
  FormField caller_field = LineField('B', kCallerRow, kCallerWidth, "");
  caller_field.get = [&record] { return record.LastCaller.text(); };
  caller_field.set = [&record](const std::string& entry) { record.LastCaller.Set(entry); };
  FieldForm form(terminal, context.editors, {calls_field, caller_field}, style);

  Outcome outcome = Outcome::kDone;
  ScreenSpec screen_spec;
  screen_spec.draw_on_entry = false;
  screen_spec.on_redraw_marker = [&outcome] {
    outcome = Outcome::kStartOver;
    return After::kLeave;
  };
  screen_spec.erase_echo = false;
  auto edit = [&form](char key) {
    form.Edit(key);
    return After::kStay;
  };
  screen_spec.keys = {
      {'A', Changes::kRecord, edit},
      {'B', Changes::kRecord, edit},
      {'Q', Changes::kNothing,
       [&](char) {
         const bool save = AskYesNo(terminal, Row24Text("Save? (Y/N)", ansi::kBrightRed));
         if (save) {
           context.log.LogLine("Sysinfo.BBS changed & saved");
           context.files.ReplaceWhole(path, EncodeSysInfo(record));
         }
         return After::kLeave;
       }},
  };
  screen_spec.other_key = [&form](char) {
    form.Park();
    return After::kStay;
  };
  RunScreen(terminal, screen_spec);
  return outcome;
}

}  // namespace

void SysinfoEditor(ProgramContext& context) {
  // The editor reads MainPath afresh, as every editor reads the
  // configuration into a copy of its own at its entry.
  const std::string folder = LoadConfig(context.files).MainPath;
  while (EditOnce(context, folder) == Outcome::kStartOver) {
  }
}

}  // namespace kav
