/*
 * Takes the sysop through one question and at most one new password, as a straight run of steps
 * inside RunProgram, which gives back the exit code and the report. PASSWORD.KAV is read before
 * the question and written in the last step, so an N in between returns with the stored line as it
 * was.
 */
#include "companions/pwdedit/pwdedit.h"

#include <algorithm>
#include <string>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/text.h"
#include "records/password.h"
#include "records/password_file.h"
#include "terminal/console_input.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

constexpr size_t kMaxEntry = 255;

void Dialogue(Platform& platform) {
  FileLayer& files = platform.files;
  LocalConsole& console = platform.console;
  Terminal terminal(platform);
  CreatePasswordFileIfMissing(files);
  console.ClearScreen();
  const std::string stored = ReadPasswordLine(files);
  console.DirectWrite(std::string("Current Password: ") +
                      (IsNoPasswordLine(stored) ? "None" : "Set (hidden)"));
  console.DirectWrite("\r\n\r\n");
  console.DirectWrite("Change It? (Y/N)");
  if (!AnswerYesOrNoAtConsole(terminal)) return;
  console.DirectWrite("\r\n");
  console.DirectWrite("New Password ->");
  FieldEditors editors(terminal);
  std::string entry = editors.LocalFieldInput("", kMaxEntry, "", ' ', kEditColour, Echo::kMasked);
  console.DirectWrite("\r\n");
  std::string line;
  // Trim only settles whether the entry is blank: three blanks delete the password, while " a " is
  // stored from " A " with its blanks kept.
  if (Trim(entry).empty()) {
    console.DirectWrite("Password Deleted ...\r\n");
    line = NoPasswordLine();
  } else {
    // Blanks inside and around the entry belong to the password.
    line = StorePassword(UpperString(entry));
  }
  std::fill(entry.begin(), entry.end(), '\0');
  WritePasswordLine(files, line);
}

}  // namespace

int RunPwdedit(Platform& platform, std::string* report) {
  return RunProgram(
      platform, [&] { Dialogue(platform); }, NothingMoreOnEnding, report);
}

}  // namespace kav
