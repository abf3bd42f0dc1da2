// The system information editor: its box, its two fields as a field form,
// the save question, and the start over after a chat or shell.
#include "settings/sysinfo_editor.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "platform/file_layer.h"
#include "platform/run_notes.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/user_files.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/field_form.h"
#include "terminal/key_label.h"
#include "terminal/program_context.h"
#include "terminal/row24.h"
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

// The Handle the board would write for the last caller `name`: that user's
// (when USERS.BBS has a user of that name with a handle), else the name.
std::string HandleOf(ProgramContext& context, const std::string& users_path,
                     const std::string& name) {
  const std::optional<UserRecord> user = FindUserNamed(context.files, users_path, name);
  return user && !user->Handle.empty() ? user->Handle.text() : name;
}

// The overwrite question of a field both the sysop and the board changed.
bool AskOverwrite(Terminal& terminal, const std::string& field) {
  return AskYesNo(terminal,
                  YesOrNoQuestion(field + " changed on disk since it was loaded! Overwrite it? "));
}

// The record to write over `on_disk`: each field the sysop changed from
// `loaded`, unless the board changed it too and the sysop keeps the board's;
// every other byte as the board left it.
SysInfoRecord Merged(Terminal& terminal, const SysInfoRecord& loaded, const SysInfoRecord& edited,
                     const SysInfoRecord& on_disk) {
  SysInfoRecord merged = on_disk;
  if (edited.TotalCalls != loaded.TotalCalls &&
      (on_disk.TotalCalls == loaded.TotalCalls || AskOverwrite(terminal, "Total calls"))) {
    merged.TotalCalls = edited.TotalCalls;
  }
  const bool caller_on_disk_changed =
      !(on_disk.LastCaller == loaded.LastCaller) || !(on_disk.LastHandle == loaded.LastHandle);
  if (!(edited.LastCaller == loaded.LastCaller) &&
      (!caller_on_disk_changed || AskOverwrite(terminal, "Last caller"))) {
    merged.LastCaller = edited.LastCaller;
    merged.LastHandle = edited.LastHandle;
  }
  return merged;
}

// Y to "Save?": the record in the SYSINFO.BBS at its name, compared with the
// board's since it was loaded (the board counts a call at every log-off),
// written as its one record under a lock on the whole file. Nothing at the
// name: nothing is written, and that is told.
void Save(ProgramContext& context, const std::string& folder, const std::string& users_path,
          const SysInfoRecord& loaded, SysInfoRecord edited) {
  Terminal& terminal = context.terminal;
  const std::string path = folder + kSysInfoFile.opened_as;
  // The board names the handle with the name at every log-off.
  if (!(edited.LastCaller == loaded.LastCaller)) {
    edited.LastHandle.Set(HandleOf(context, users_path, edited.LastCaller.text()));
  }
  for (;;) {
    if (!context.files.Exists(path)) {
      context.log.LogLine("Sysinfo.BBS not saved, the file is missing");
      terminal.platform().notes.Add(VanishedBoardFileNote(terminal.platform(), folder, kSysInfoFile,
                                                          "the total calls and the last caller"));
      PauseForKey(terminal, {.text = Row24Text("SYSINFO.BBS is missing - not saved! Press any key",
                                               ansi::kBrightRed),
                             .echo_key = false});
      return;
    }
    const SysInfoRecord on_disk =
        DecodeSysInfo(ReadFirstRecord(terminal.platform(), folder, kSysInfoFile));
    const SysInfoRecord merged = Merged(terminal, loaded, edited, on_disk);
    // Written by the board while the sysop answered: looked at again.
    bool board_wrote = false;
    context.files.RewriteUnderLock(
        path, std::string(kSysInfoFile.opened_as) + ".kav-tmp-",
        [&](LockedSource& source, ReplaceSink& sink) {
          std::string now;
          source.ReadInto(0, static_cast<size_t>(source.SizeInBytes()), now);
          board_wrote = now.size() < kSysInfoSize || !(DecodeSysInfo(now) == on_disk);
          sink.Write(board_wrote ? now : EncodeSysInfo(merged));
        });
    if (!board_wrote) break;
  }
  context.log.LogLine("Sysinfo.BBS changed & saved");
}

// One pass from the entry to Q, or to a chat or shell that starts it over.
Outcome EditOnce(ProgramContext& context, const std::string& folder,
                 const std::string& users_path) {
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
  const SysInfoRecord loaded = record;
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
         if (save) Save(context, folder, users_path, loaded, record);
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
  const ConfigRecord config = LoadConfig(context.files);
  while (EditOnce(context, config.MainPath, config.UsersPath) == Outcome::kStartOver) {
  }
}

}  // namespace kav
