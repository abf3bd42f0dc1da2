/*
 * Runs one menu file's list as a loop around RunCommandScreen. Before each command the ask
 * callback checks that the file is there and lists it again, which leaves the number of lines in
 * lines_; the command handlers then check typed line numbers against that count. A handler gives
 * true to have the list redrawn and false when the file has gone, which ends the list. Changes go
 * to the file through the rebuild, append and editor calls, never into a copy kept here, so their
 * result shows up in the next listing.
 */
#include "menus/menu_list.h"

#include <memory>
#include <string>

#include "menus/menu_file_gone.h"
#include "menus/menu_line_editor.h"
#include "menus/menu_rebuild.h"
#include "menus/menu_simulation.h"
#include "menus/prompt_editor.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/menu_encodings.h"
#include "records/menu_record.h"
#include "terminal/ansi.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr char kDigits[] = "1234567890";
// The pause comes before the 20th line is written, so the first page holds 19 lines: with the four
// heading rows they fill 23 rows, and the pause stands on row 24.
constexpr int kPageLines = 20;

std::string HotKeyInList(const FixedText<8>& hot_key) {
  return HotKeyShown(hot_key, "Ent\xB3", "Spc\xB3");
}

class MenuListScreen {
 public:
  explicit MenuListScreen(MenuSession& session)
      : session_(session), terminal_(session.terminal), files_(session.files) {}

  // The result stays kLeave unless Q changes it, so a list that ends because its file is missing
  // does not ask for another menu. The handlers hold references to this object and to `end`, so
  // they must not outlive this call.
  ListEnd Run() {
    ListEnd end = ListEnd::kLeave;
    // True goes on with the list and false leaves it. The handlers give false in one case, a menu
    // file that has gone; a refused or empty answer counts as true.
    auto go_on_unless = [](bool go_on) { return go_on ? After::kRedraw : After::kLeave; };
    CommandScreenSpec screen_spec;
    // The list is drawn afresh, from the file, before every command.
    screen_spec.ask = [this]() -> std::optional<std::string> {
      if (!MenuFileThere()) return std::nullopt;
      ListLines();
      terminal_.WriteBoth(std::string(ansi::kBrightWhite) +
                          "# To Edit - C-Copy - M-Move - S=Sim - E=Erase - I=Ins - P=Prompt - "
                          "Q=Quit:");
      return session_.editors.InputLine(3, "", "SQMECPI1234567890");
    };
    screen_spec.commands = {
        {"P",
         [this](const std::string&) {
           PromptEditor(session_);
           return After::kRedraw;
         }},
        {"C", [=, this](const std::string&) { return go_on_unless(CopyOrMove(LineEdit::kCopy)); }},
        {"M", [=, this](const std::string&) { return go_on_unless(CopyOrMove(LineEdit::kMove)); }},
        {"E", [=, this](const std::string&) { return go_on_unless(Erase()); }},
        {"I", [=, this](const std::string&) { return go_on_unless(Insert()); }},
        {"S", [=, this](const std::string&) { return go_on_unless(lines_ < 1 || Simulate()); }},
        {"Q",
         [this, &end](const std::string&) {
           end = Quit();
           return After::kLeave;
         }},
    };
    // A line's number edits the line.
    screen_spec.other = [=, this](const std::string& entry) {
      const int64_t number = DigitsValue(Trim(entry));
      // The bound is the count of the listing on the screen. With 11 lines, "12" just redraws.
      if (number < 1 || number > lines_) return After::kRedraw;
      return go_on_unless(EditLine(static_cast<int>(number)));
    };
    RunCommandScreen(screen_spec);
    return end;
  }

 private:
  // The 1 for an empty menu lets "insert before 1" create its first line. Copy and move still
  // refuse there, because their source is checked against lines_ itself.
  int LineLimit() const { return lines_ == 0 ? 1 : lines_; }

  // False, after saying so, when the menu file has gone.
  bool MenuFileThere() { return kav::MenuFileThere(session_); }

  int CurrentRow() const { return terminal_.platform().console.WhereY(); }

  void WriteHeading(const MenuRecord& prompt) {
    terminal_.WriteBoth(std::string(ansi::kBrightCyan) + "Prompt: " + ansi::kBrightWhite +
                        SafeText(Cut(prompt.Display.view(), 30)));
    terminal_.GotoBoth(40, CurrentRow());
    terminal_.WriteLineBoth(std::string(ansi::kBrightCyan) + "Language: " + ansi::kBrightWhite +
                            SafeText(session_.language_name));
    terminal_.WriteLineBoth(std::string(ansi::kBrightCyan) + "Filename: " + ansi::kBrightWhite +
                            SafeText(session_.menu_file_name));
    const std::string bar = std::string(ansi::kBrightWhite) + "\xB3" + ansi::kBrightRed;
    // "#   Display" and 28 blanks make 39 columns, so the bars fall on columns 40, 44 and 49,
    // where WriteRow puts its own.
    terminal_.WriteLineBoth(std::string(ansi::kBrightRed) + "#   Display" + std::string(28, ' ') +
                            bar + "Key" + bar + "Type" + bar + "Data");
    terminal_.WriteLineBoth(std::string(ansi::kBrightWhite) + Repeat("\xC4", 39) + "\xC5" +
                            Repeat("\xC4", 3) + "\xC5" + Repeat("\xC4", 4) + "\xC5" +
                            Repeat("\xC4", 30));
  }

  // Columns come from absolute cursor moves, and later fields overwrite earlier ones that run too
  // long. The 36th character of the display text lies under the bar in column 40. A hot key
  // "ABCDEFGH" starts at column 41; the bar covers D, a type of 200 covers E to G, and H stays
  // visible.
  void WriteRow(int64_t k, const MenuRecord& line) {
    const int row = CurrentRow();
    terminal_.WriteLineBoth(ansi::kBrightWhite + std::to_string(k) + ansi::At(5, row) +
                            SafeText(Cut(line.Display.view(), 36)) + ansi::At(40, row) + "\xB3" +
                            ansi::At(41, row) + HotKeyInList(line.HotKey) + ansi::At(44, row) +
                            "\xB3" + ansi::At(45, row) + std::to_string(line.ActionType) +
                            ansi::At(49, row) + "\xB3" + ansi::At(50, row) +
                            SafeText(Cut(line.Data.view(), 30)));
  }

  // One pass: the heading and every whole line, each record read as it is
  // listed.
  void ListLines() {
    std::unique_ptr<RecordFile> menu =
        files_.OpenRecordFile(session_.menu_file_name, kMenuRecordSize);
    MenuRecord prompt = DecodeMenuRecord(menu->Read(0));
    terminal_.ClearBoth();
    WriteHeading(prompt);
    int page = 0;
    int listed = 0;
    // Record 0 is the prompt, so lines count from 1 and a record's index is its line number.
    for (int64_t k = 1; k < menu->RecordCount(); ++k) {
      if (++page == kPageLines) {
        PauseForKey(terminal_, {.text = "Press a key to continue ...", .echo_key = false});
        // The prompt is read again because it may have changed on disk during the wait.
        prompt = DecodeMenuRecord(menu->Read(0));
        terminal_.WriteLineBoth("");
        WriteHeading(prompt);
        page = 0;
      }
      WriteRow(k, DecodeMenuRecord(menu->Read(k)));
      ++listed;
    }
    lines_ = listed;
  }

  bool EditLine(int line) {
    if (!MenuFileThere()) return false;
    const MenuRecord record = DecodeMenuRecord(files_.ReadAt(
        session_.menu_file_name, static_cast<int64_t>(line) * kMenuRecordSize, kMenuRecordSize));
    EditMenuLine(session_, line, record);
    return true;
  }

  // A question at the start of the cursor's row, then up to three digits.
  std::string AskAtRowStart(const std::string& question, const char* allowed = kDigits) {
    terminal_.GotoBoth(1, CurrentRow());
    return Ask(question, allowed);
  }
  // A question where the last answer left the cursor.
  std::string Ask(const std::string& question, const char* allowed = kDigits) {
    terminal_.WriteBoth(ansi::kBrightWhite + std::string(ansi::kClearToEndOfLine) + question);
    return session_.editors.InputLine(3, "", allowed);
  }

  // The file is checked again here because it may have gone while the questions were open. Line
  // numbers are not checked, so callers must have done that.
  bool Rebuild(const MenuEdit& edit) {
    if (!MenuFileThere()) return false;
    RebuildMenuFile(files_, session_.menu_file_name, edit);
    return true;
  }

  bool CopyOrMove(LineEdit edit) {
    const bool copy = edit == LineEdit::kCopy;
    const std::string source_answer =
        AskAtRowStart(copy ? "Copy What Line?                           ->"
                           : "Move What Line?                           ->");
    if (source_answer.empty()) return true;
    const std::string destination_answer =
        Ask(copy ? "Copy Infront Of What Line?                ->"
                 : "Move Infront Of What Line?                ->");
    if (destination_answer.empty()) return true;
    const int64_t source = DigitsValue(source_answer);
    const int64_t destination = DigitsValue(destination_answer);
    // Moving a line in front of itself changes nothing and ends before the log entry. A copy with
    // equal numbers goes on and doubles the line.
    if (!copy && source == destination) return true;
    session_.log.LogLine(copy ? "Copied menu line" : "Move menu line");
    // The range check comes after the log entry, so a refused number is logged too.
    if (source < 1 || source > lines_ || destination < 1 || destination > LineLimit()) return true;
    return Rebuild({edit, static_cast<int>(source), static_cast<int>(destination)});
  }

  bool Erase() {
    const int64_t line = DigitsValue(AskAtRowStart("Delete What Line? ->"));
    session_.log.LogLine("Deleted a line");
    if (line < 1 || line > LineLimit()) return true;
    return Rebuild({LineEdit::kErase, static_cast<int>(line)});
  }

  bool Insert() {
    const std::string answer =
        AskAtRowStart("Insert Before What Line? (Enter \"A\" To Append A Line) ->", "1234567890A");
    session_.log.LogLine("Inserted a line");
    // The first character alone decides. A number past the last line does not append: with two
    // lines, "3" is refused and "A" is needed.
    if (!answer.empty() && (answer[0] == 'A' || answer[0] == 'a')) {
      if (!MenuFileThere()) return false;
      AppendBlankLine(files_, session_.menu_file_name);
      return true;
    }
    const int64_t line = DigitsValue(answer);
    if (line < 1 || line > LineLimit()) return true;
    return Rebuild({LineEdit::kInsertBlank, 0, static_cast<int>(line)});
  }

  bool Simulate() {
    session_.log.LogLine("Simulated the screen");
    if (!MenuFileThere()) return false;
    SimulateMenu(session_);
    return true;
  }

  ListEnd Quit() {
    terminal_.ClearBoth();
    // Clearing the screen takes the status line with it, so it is drawn again before the question.
    session_.ShowStatusLine();
    if (!AskYesNo(terminal_, std::string(ansi::kBrightWhite) + "Load another menu? (Y/N) ->")) {
      return ListEnd::kLeave;
    }
    session_.log.LogLine("Loading another menu");
    return ListEnd::kLoadAnother;
  }

  MenuSession& session_;
  Terminal& terminal_;
  FileLayer& files_;
  // Set at the end of each listing and read by the range checks; a handler that ran before a
  // listing would find 0.
  int lines_ = 0;
};

}  // namespace

ListEnd MenuList(MenuSession& session) { return MenuListScreen(session).Run(); }

}  // namespace kav
