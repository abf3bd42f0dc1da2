#include "companions/flagedit/flagedit.h"

#include <string>

#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/flag_file.h"
#include "terminal/console_input.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

class Flagedit {
 public:
  explicit Flagedit(Platform& platform)
      : files_(platform.files),
        console_(platform.console),
        terminal_(platform),
        editors_(terminal_) {}

  void Run() {
    console_.ClearScreen();
    CreateFlagFileIfMissing(files_);
    lines_ = ReadFlagLines(files_);
    for (;;) {
      DrawMain();
      const char key = Key();
      if (key >= 'A' && key <= 'D') EditGroup(key - 'A');
      if (key == 'Q') break;
    }
    console_.DirectWrite("\r\nSave? (Y/N)");
    char answer = ' ';
    while (answer != 'Y' && answer != 'N') answer = Key();
    if (answer == 'Y') WriteFlagLines(files_, lines_);
    console_.ClearScreen();
  }

 private:
  char Key() { return UpperString(std::string(1, ReadConsoleKey(terminal_)))[0]; }

  void Heading() {
    console_.ClearScreen();
    console_.DirectWriteLine("Flag Statistics Editor");
    console_.DirectWriteLine(std::string(22, '\xC4'));
    console_.DirectWriteLine("");
  }

  void DrawMain() {
    Heading();
    for (char group = 'A'; group <= 'D'; ++group) {
      console_.DirectWriteLine(std::string("[") + group + "] " + group + " Flags");
    }
    console_.DirectWriteLine("[Q] Quit   ");
    console_.DirectWriteLine("");
    console_.DirectWrite("Select:");
  }

  void EditGroup(int group) {
    for (;;) {
      Heading();
      for (int flag = 0; flag < kFlagsPerGroup; ++flag) {
        console_.DirectWriteLine("[" + std::to_string(flag + 1) + "] " + Name(group, flag) + ": " +
                                 SafeText(Line(group, flag)));
      }
      console_.DirectWriteLine("[Q] Quit To Main");
      console_.DirectWriteLine("");
      console_.DirectWrite("Select:");
      const char key = Key();
      if (key == 'Q') return;
      if (key >= '1' && key <= '8') EditFlag(group, key - '1');
    }
  }

  void EditFlag(int group, int flag) {
    console_.DirectWrite("\r\n" + Name(group, flag) +
                         ": Old String: " + SafeText(Line(group, flag)) + "\r\n\r\nNew String:");
    Line(group, flag) = ReadConsoleTextLine(editors_, kFlagLineLength);
  }

  static std::string Name(int group, int flag) { return FlagName(group * kFlagsPerGroup + flag); }
  std::string& Line(int group, int flag) {
    return lines_[static_cast<size_t>(group * kFlagsPerGroup + flag)];
  }

  FileLayer& files_;
  LocalConsole& console_;
  Terminal terminal_;
  FieldEditors editors_;
  FlagLines lines_;
};

}  // namespace

int RunFlagedit(Platform& platform, std::string* report) {
  return RunProgram(
      platform, [&] { Flagedit(platform).Run(); }, report);
}

}  // namespace kav
