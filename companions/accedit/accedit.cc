/*
 * Runs a full-screen console editor for the access templates, one template at a time. Each pass of
 * the loop draws a buffer, reads a key, and then either changes a field of the buffer or writes it
 * back and moves or leaves. Edits reach the file only on "<", ">" or Escape. The access file is
 * created when missing before it is opened for the first read.
 */
#include "companions/accedit/accedit.h"

#include <algorithm>
#include <string>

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
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kNameLength = 70;
constexpr size_t kLineLength = 255;
constexpr int32_t kHighestSecurity = 32767;

class Accedit {
 public:
  explicit Accedit(Platform& platform)
      : console_(platform.console), terminal_(platform), editors_(terminal_) {}

  void Run(FileLayer& files) {
    CreateAccessFileIfMissing(files);
    console_.ClearScreen();
    AccessFile file(files);
    int number = 0;
    AccessTemplate buffer = file.Read(number);
    for (;;) {
      Draw(number, buffer);
      // Upper-cased so that "a" and "A" choose the same field; the cases below list capitals only.
      const char key = UpperString(std::string(1, ReadConsoleKey(terminal_)))[0];
      switch (key) {
        case 'A':
          console_.DirectWrite("\r\nNew Name     ->");
          buffer.Name.Set(Cut(ReadConsoleLine(editors_, kNameLength), kNameLength));
          break;
        case 'B':
          console_.DirectWrite("\r\nNew Security ->");
          buffer.Security = SecurityFrom(ReadConsoleLine(editors_, kLineLength));
          break;
        case 'C':
          EditFlags(buffer.FlagsA);
          break;
        case 'D':
          EditFlags(buffer.FlagsB);
          break;
        case 'E':
          EditFlags(buffer.FlagsC);
          break;
        case 'F':
          EditFlags(buffer.FlagsD);
          break;
        case '<':
        case '>':
          // Written under the old number before it changes; otherwise the edits would land in the
          // neighbouring template. At either end the clamp keeps the number, so "<" on record 0
          // saves it and reads it again.
          file.Write(number, buffer);
          number = std::clamp(number + (key == '<' ? -1 : 1), 0, kLastAccessTemplate);
          buffer = file.Read(number);
          break;
        case kKeyEscape:
          // Leaving saves too: there is no key that drops the edits.
          file.Write(number, buffer);
          return;
        default:
          break;
      }
    }
  }

 private:
  static uint16_t SecurityFrom(const std::string& line) {
    // Text that is not a number, a negative value and one above 32767 all become 0, so "40000"
    // stores 0 and not the nearest limit. The check comes before the cast, which would otherwise
    // wrap a negative value into a large one.
    const int32_t value = ParseNumber(line).value_or(0);
    return value < 0 || value > kHighestSecurity ? 0 : static_cast<uint16_t>(value);
  }

  void EditFlags(uint8_t& group) {
    std::string entry;
    // A short or empty entry shows the old flags and asks again. The group is replaced only after
    // eight characters are in, so keeping the old flags means typing them again.
    while (entry.size() != 8) {
      console_.DirectWrite("\r\nOld Flags: " + FlagString(group) + "\r\nNew Flags: ");
      entry = editors_.LocalFieldInput("", 8, "X-", ' ', kEditColour, Echo::kPlain);
    }
    group = ParseFlagString(entry);
  }

  // Draws from the buffer, not the file, so a change shows at once although it is not yet saved.
  void Draw(int number, const AccessTemplate& buffer) {
    console_.ClearScreen();
    console_.DirectWriteLine("Auto Access For Kav-Edit");
    // 0xC4 is the horizontal line of code page 437; 24 of them match the title's length.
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
    console_.DirectWrite("Select:");
  }

  LocalConsole& console_;
  // Must stay declared before editors_, which is constructed from it: members are initialised in
  // the order of their declaration.
  Terminal terminal_;
  FieldEditors editors_;
};

}  // namespace

int RunAccedit(Platform& platform, std::string* report) {
  // The editor is constructed inside the callback, so its set-up runs under RunProgram as well as
  // its loop.
  return RunProgram(
      platform, [&] { Accedit(platform).Run(platform.files); }, report);
}

}  // namespace kav
