/*
 * Runs the flag editor as two nested menus over one list of lines held in memory. Run loads the
 * list, the main screen opens a group screen, and that opens a prompt whose answer is assigned
 * straight into the list. Each inner step returns to the screen that called it, which then draws
 * itself again, so a new description shows at once. Apart from creating a missing file at the
 * start, the disk is written only after the main screen has been left and the question answered
 * with yes.
 */
#include "companions/flagedit/flagedit.h"

#include <functional>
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
#include "terminal/screen_kit.h"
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
    // A created file is on disk before the first screen, so answering N later does not take it
    // away.
    CreateFlagFileIfMissing(files_);
    lines_ = ReadFlagLines(files_);
    ScreenSpec screen_spec = ConsoleScreen([this] { DrawMain(); });
    for (char group = 'A'; group <= 'D'; ++group) {
      // The key itself gives the index: 'A' becomes group 0 and 'D' group 3.
      screen_spec.keys.push_back({group, Changes::kNothing, [this](char key) {
                                    EditGroup(key - 'A');
                                    return After::kRedraw;
                                  }});
    }
    screen_spec.keys.push_back({'Q', Changes::kNothing, [](char) { return After::kLeave; }});
    RunScreen(terminal_, screen_spec);
    console_.DirectWrite("\r\nSave? (Y/N)");
    if (AnswerYesOrNoAtConsole(terminal_)) WriteFlagLines(files_, lines_);
    console_.ClearScreen();
  }

 private:
  // A menu of the console: drawn again after every key but the one that
  // leaves it.
  ScreenSpec ConsoleScreen(std::function<void()> draw) {
    ScreenSpec screen_spec;
    screen_spec.draw = std::move(draw);
    screen_spec.watch_redraw_marker = false;
    screen_spec.erase_echo = false;
    screen_spec.take_key = [this] { return ReadConsoleKeyUpper(terminal_); };
    screen_spec.other_key = [](char) { return After::kRedraw; };
    return screen_spec;
  }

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
    console_.DirectWrite(kSelectWord);
  }

  void EditGroup(int group) {
    ScreenSpec screen_spec = ConsoleScreen([this, group] {
      Heading();
      for (int flag = 0; flag < kFlagsPerGroup; ++flag) {
        // The result of SafeText goes to the screen alone and is not stored back in lines_.
        console_.DirectWriteLine("[" + std::to_string(flag + 1) + "] " + Name(group, flag) + ": " +
                                 SafeText(Line(group, flag)));
      }
      console_.DirectWriteLine("[Q] Quit To Main");
      console_.DirectWriteLine("");
      console_.DirectWrite(kSelectWord);
    });
    for (char key = '1'; key <= '8'; ++key) {
      screen_spec.keys.push_back({key, Changes::kNothing, [this, group](char flag) {
                                    EditFlag(group, flag - '1');
                                    return After::kRedraw;
                                  }});
    }
    screen_spec.keys.push_back({'Q', Changes::kNothing, [](char) { return After::kLeave; }});
    RunScreen(terminal_, screen_spec);
  }

  void EditFlag(int group, int flag) {
    console_.DirectWrite("\r\n" + Name(group, flag) +
                         ": Old String: " + SafeText(Line(group, flag)) + "\r\n\r\nNew String:");
    // The old text is shown but not handed to the input, so even a small correction means typing
    // the whole description again.
    Line(group, flag) = ReadConsoleTextLine(editors_, kFlagLineLength);
  }

  static std::string Name(int group, int flag) { return FlagName(group * kFlagsPerGroup + flag); }
  // Returns a reference so that EditFlag can assign in place. Group 3, flag 7 (shown as D8) is
  // index 3 * 8 + 7 = 31, the last line.
  std::string& Line(int group, int flag) {
    return lines_[static_cast<size_t>(group * kFlagsPerGroup + flag)];
  }

  FileLayer& files_;
  LocalConsole& console_;
  // Must stay declared ahead of editors_, which is built from it: members are initialised in the
  // order of their declaration.
  Terminal terminal_;
  FieldEditors editors_;
  FlagLines lines_;
};

}  // namespace

int RunFlagedit(Platform& platform, std::string* report) {
  return RunProgram(
      platform, [&] { Flagedit(platform).Run(); }, NothingMoreOnEnding, report);
}

}  // namespace kav
