/*
 * Runs the template editor as one loop over a single edit buffer. The screen description holds the
 * drawing function and the key handlers, which all refer to the same record number and buffer,
 * local to the run. Field keys change only the buffer; the step keys and Escape are what write it
 * to the file. Stepping then replaces the buffer with the record it arrives at, and the screen is
 * drawn from it again.
 */
#include "companions/accedit/accedit.h"

#include <algorithm>
#include <string>

#include "platform/decimal.h"
#include "platform/file_layer.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/access_file.h"
#include "records/user_record.h"
#include "terminal/console_input.h"
#include "terminal/field_editors.h"
#include "terminal/field_form.h"
#include "terminal/screen_kit.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kNameLength = 70;
constexpr size_t kLineLength = 255;
// The field itself is 16 bits unsigned and could hold 65535, but an entry above this limit is
// stored as 0.
constexpr int32_t kHighestSecurity = 32767;

class Accedit {
 public:
  explicit Accedit(Platform& platform)
      : console_(platform.console), terminal_(platform), editors_(terminal_) {}

  // The handlers hold number and buffer by reference, so both must stay alive until RunScreen
  // returns.
  void Run(FileLayer& files) {
    CreateAccessFileIfMissing(files);
    console_.ClearScreen();
    AccessFile file(files);
    int number = 0;
    AccessTemplate buffer = file.Read(number);
    ScreenSpec screen_spec;
    screen_spec.draw = [&] { Draw(number, buffer); };
    screen_spec.watch_redraw_marker = false;
    screen_spec.erase_echo = false;
    // Keys arrive in capitals, so the table below lists only 'A' to 'F' and a typed "a" still
    // finds its entry.
    screen_spec.take_key = [this] { return ReadConsoleKeyUpper(terminal_); };
    // The template is drawn again after every key but Escape.
    auto redraw_after = [](auto edit) {
      return [edit](char key) {
        edit(key);
        return After::kRedraw;
      };
    };
    screen_spec.other_key = [](char) { return After::kRedraw; };
    screen_spec.keys = {
        {'A', Changes::kNothing, redraw_after([&](char) {
           console_.DirectWrite("\r\nNew Name     ->");
           buffer.Name.Set(Cut(ReadConsoleLine(editors_, kNameLength), kNameLength));
         })},
        {'B', Changes::kNothing, redraw_after([&](char) {
           console_.DirectWrite("\r\nNew Security ->");
           // Outside 0 to 32767 the level is 0.
           buffer.Security = static_cast<uint16_t>(
               NumberWithinOrZero(ReadConsoleLine(editors_, kLineLength), 0, kHighestSecurity));
         })},
        {'C', Changes::kNothing, redraw_after([&](char) { EditFlags(buffer.FlagsA); })},
        {'D', Changes::kNothing, redraw_after([&](char) { EditFlags(buffer.FlagsB); })},
        {'E', Changes::kNothing, redraw_after([&](char) { EditFlags(buffer.FlagsC); })},
        {'F', Changes::kNothing, redraw_after([&](char) { EditFlags(buffer.FlagsD); })},
    };
    for (char step : {'<', '>'}) {
      screen_spec.keys.push_back({step, Changes::kNothing, redraw_after([&](char key) {
                                    // The write must come before the step: the buffer still
                                    // belongs to the old number, and would otherwise land in the
                                    // neighbour's record.
                                    file.Write(number, buffer);
                                    // At record 0 "<" gives -1, held at 0, and at 100 ">" gives
                                    // 101, held at 100; the record is then simply written and read
                                    // back.
                                    number = std::clamp(number + (key == '<' ? -1 : 1), 0,
                                                        kLastAccessTemplate);
                                    buffer = file.Read(number);
                                  })});
    }
    screen_spec.keys.push_back({static_cast<char>(kKeyEscape), Changes::kNothing, [&](char) {
                                  file.Write(number, buffer);
                                  return After::kLeave;
                                }});
    RunScreen(terminal_, screen_spec);
  }

 private:
  // Changes the group only once a whole entry stands, so each repeated question still shows the
  // old flags. The leftmost character is bit 0: "XX------" gives 0x03.
  void EditFlags(uint8_t& group) {
    const std::string entry = AskUntilWhole(8, [&] {
      console_.DirectWrite("\r\nOld Flags: " + FlagString(group) + "\r\nNew Flags: ");
      return editors_.LocalFieldInput("", 8, "X-", ' ', kEditColour, Echo::kPlain);
    });
    group = ParseFlagString(entry);
  }

  void Draw(int number, const AccessTemplate& buffer) {
    console_.ClearScreen();
    console_.DirectWriteLine("Auto Access For Kav-Edit");
    console_.DirectWriteLine(std::string(24, '\xC4'));
    console_.DirectWriteLine("");
    console_.DirectWriteLine("Record: " + std::to_string(number));
    console_.DirectWriteLine("[A] Acc. Name: " + SafeText(buffer.Name.view()));
    console_.DirectWriteLine("[B] Security : " + std::to_string(buffer.Security));
    console_.DirectWriteLine("[C] Flags A  : " + FlagString(buffer.FlagsA));
    console_.DirectWriteLine("[D] Flags B  : " + FlagString(buffer.FlagsB));
    console_.DirectWriteLine("[E] Flags C  : " + FlagString(buffer.FlagsC));
    console_.DirectWriteLine("[F] Flags D  : " + FlagString(buffer.FlagsD));
    console_.DirectWriteLine("[>] Next");
    console_.DirectWriteLine("[<] Previous");
    console_.DirectWriteLine("Escape : Quit");
    // Written without a line end, so the cursor waits behind the word; the field prompts begin
    // with their own line break and so open on the row below.
    console_.DirectWrite(kSelectWord);
  }

  // Members are built in this order, and editors_ is given terminal_, so it must stay below it.
  LocalConsole& console_;
  Terminal terminal_;
  FieldEditors editors_;
};

}  // namespace

int RunAccedit(Platform& platform, std::string* report) {
  // The editor is constructed inside the callback, so that an error while building it falls within
  // RunProgram just as one while editing does.
  return RunProgram(
      platform, [&] { Accedit(platform).Run(platform.files); }, NothingMoreOnEnding, report);
}

}  // namespace kav
