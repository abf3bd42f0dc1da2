/*
 * Takes the sysop from a language to a menu file and hands that file to MenuList. ChooseLanguage
 * stores the chosen record's directories and name in the session, and MenuDirectory works from
 * them. MenuDirectory asks through AskMenuName, a command screen running inside its own, and sets
 * session.menu_file_name before the list runs. The menu directory has to end in a backslash, since
 * file names are appended to it directly.
 */
#include "menus/menu_directory.h"

#include <memory>
#include <string>
#include <vector>

#include "menus/menu_list.h"
#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/menu_encodings.h"
#include "records/menu_record.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr size_t kMenuDirectoryWidth = 50;
constexpr int kNamesPerRow = 5;

int CurrentRow(MenuSession& session) { return session.terminal.platform().console.WhereY(); }

// The names of the menu directory, five to a row from column 4, 15 apart.
void ListMenuFiles(MenuSession& session) {
  Terminal& terminal = session.terminal;
  const std::vector<std::string> names = session.files.FindFiles(session.menu_directory + "*.MNU");
  for (size_t i = 0; i < names.size(); ++i) {
    // Names go to columns 4, 19, 34, 49 and 64; the eleventh, i = 10, is back at column 4. The row
    // is read from the console anew for each name, so it follows the line end written after every
    // fifth.
    const int column = 4 + 15 * static_cast<int>(i % kNamesPerRow);
    // DOS lists its names in capitals; the host may keep them in either case.
    const std::string text = ansi::At(column, CurrentRow(session)) + ansi::kBrightWhite +
                             SafeText(UpperString(names[i]));
    if (i % kNamesPerRow == kNamesPerRow - 1) {
      terminal.WriteLineBoth(text);
    } else {
      terminal.WriteBoth(text);
    }
  }
}

// The answer to the directory's question, upper-cased; empty to leave. A
// name that is no plain DOS file name is refused and asked for again.
std::string AskMenuName(MenuSession& session) {
  Terminal& terminal = session.terminal;
  std::string answer;
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&terminal] {
    // Ends a row of names that ListMenuFiles left unfinished; after a full row it gives a blank
    // line.
    terminal.WriteLineBoth("");
    terminal.WriteBoth(std::string(ansi::kBrightWhite) +
                       "Select a file to edit or filename to create ->");
  };
  screen_spec.ask = [&session]() -> std::optional<std::string> {
    return session.editors.InputLine(8, "", "");
  };
  screen_spec.other = [&](const std::string& entry) {
    answer = Trim(UpperString(Trim(entry)));
    // An empty answer is passed on as it is and makes MenuDirectory leave too.
    if (answer.empty() || IsPlainMenuName(answer)) return After::kLeave;
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(std::string(ansi::kBrightRed) +
                           "Not a plain DOS file name: 1 to 8 characters, no path, dot or "
                           "wildcard!");
    // draw clears nothing, so the refusal stays in view above the repeated question.
    return After::kRedraw;
  };
  RunCommandScreen(screen_spec);
  return answer;
}

}  // namespace

bool IsPlainMenuName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    // Where char is signed, a byte above 127 such as 0x8E would be negative and fall under the
    // blank test; the cast keeps it allowed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 127) return false;
    if (std::string_view("\"*+,./:;<=>?[\\]|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

void ChooseLanguage(MenuSession& session) {
  Terminal& terminal = session.terminal;
  const std::string& main_path = session.config.MainPath;
  RequireBoardFile(terminal.platform(), main_path, kLanguageFile, [&] {
    terminal.LocalWriteLine("");
    terminal.WriteLineBoth("");
    terminal.WriteLineBoth(SafeText(main_path) + "LANGUAGE.RA doesnt exist!");
  });
  std::unique_ptr<RecordFile> file =
      session.files.OpenRecordFile(main_path + kLanguageFile.opened_as, kLanguageFile.record_size);
  terminal.ClearBoth();
  terminal.WriteLineBoth("Language Menu - Select One Of The Following");
  terminal.WriteLineBoth(std::string(ansi::kBrightCyan) + "Num   Language Name");
  std::string rule = ansi::kBrightWhite;
  for (int i = 0; i < 19; ++i) rule += "\xC4";
  terminal.WriteLineBoth(rule);
  std::vector<bool> named;
  const int64_t count = file->RecordCount();
  for (int64_t i = 0; i < count; ++i) {
    const LanguageRecord record = DecodeLanguageRecord(file->Read(i));
    // Unused slots get an entry too, so an index into named is also a record number.
    named.push_back(!record.Name.empty());
    // An unused slot leaves the cursor where it was, so the next language
    // still starts its row.
    if (!named.back()) continue;
    terminal.WriteBoth(ansi::kBrightRed + std::to_string(i) + ansi::kBrightWhite + "]" +
                       ansi::kReset + ansi::kCyan);
    terminal.GotoBoth(7, CurrentRow(session));
    terminal.WriteLineBoth(SafeText(record.Name.view()));
  }
  // Stays -1 for an empty file or one of unused slots alone; the function then returns with the
  // session's directories untouched.
  int64_t first_named = -1;
  for (size_t i = 0; i < named.size() && first_named < 0; ++i) {
    if (named[i]) first_named = static_cast<int64_t>(i);
  }
  terminal.WriteLineBoth("");
  if (first_named < 0) {
    terminal.WriteLineBoth(SafeText(main_path) + "LANGUAGE.RA holds no language!");
    terminal.PressEnter();
    return;
  }
  terminal.WriteBoth(std::string(ansi::kBrightWhite) + "Select A Language Number:");
  // The check below tests the range before it indexes named. With slots used, unused, used, answer
  // 2 stands, while 1 and 7 both become 0.
  int64_t chosen = DigitsValue(session.editors.InputLine(4, "", "1234567890"));
  // An empty answer, a number past the last record and an unused slot take
  // the first language (record 0 on every board that fills it).
  if (chosen >= count || !named[static_cast<size_t>(chosen)]) chosen = first_named;
  const LanguageRecord language = DecodeLanguageRecord(file->Read(chosen));
  // Closes LANGUAGE.RA before the menu screens, which would otherwise run with it open; language
  // is already decoded.
  file.reset();
  // The cut comes before the backslash, so a 50-character directory without one keeps all its
  // characters and ends up 51 long. The text directory below is neither cut nor upper-cased.
  session.menu_directory =
      WithTrailingBackslash(UpperString(Cut(language.MenuDirectory.view(), kMenuDirectoryWidth)));
  session.language_name = language.Name.text();
  session.text_directory = WithTrailingBackslash(language.TextDirectory.text());
  session.log.LogLine("Using menus from the " + session.language_name + " language");
  MenuDirectory(session);
}

void MenuDirectory(MenuSession& session) {
  Terminal& terminal = session.terminal;
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&] {
    session.menu_file_name.clear();
    session.menu_directory = UpperString(session.menu_directory);
    terminal.ClearBoth();
    terminal.WriteLineBoth(std::string(ansi::kBrightRed) +
                           "Directory: " + SafeText(session.menu_directory) + "*.MNU");
    ListMenuFiles(session);
  };
  // The nested screen repeats its question after a refused name without listing the directory
  // again.
  screen_spec.ask = [&session]() -> std::optional<std::string> { return AskMenuName(session); };
  // The answer is a menu's name (empty: leave).
  screen_spec.other = [&](const std::string& answer) {
    if (answer.empty()) return After::kLeave;
    // MAIN becomes C:\RA\MENUS\MAIN.MNU; the name check has kept path characters out, so the file
    // lies directly in this directory.
    const std::string name = session.menu_directory + answer + ".MNU";
    if (!session.files.Exists(name)) {
      terminal.WriteLineBoth("");
      terminal.WriteLineBoth(SafeText(UpperString(name)) + " doesn't exist!");
      if (!AskYesNo(terminal, std::string(ansi::kBrightCyan) + "Create new menu? (Y/N)")) {
        return After::kRedraw;
      }
      session.menu_file_name = name;
      session.log.LogLine("Created new menu: " + name);
      // The new menu is on disk before MenuList runs, so it stays there even if nothing is edited
      // in it.
      session.files.ReplaceWhole(name, EncodeMenuFile(NewMenuFile()));
    } else {
      session.menu_file_name = name;
      session.log.LogLine("Editing menu: " + name);
    }
    const ListEnd end = MenuList(session);
    session.menu_file_name.clear();
    // Loading another menu draws the directory afresh, new files included; any other end also
    // finishes ChooseLanguage, which has nothing left to do.
    return end == ListEnd::kLoadAnother ? After::kRedraw : After::kLeave;
  };
  RunCommandScreen(screen_spec);
}

}  // namespace kav
