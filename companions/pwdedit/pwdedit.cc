#include "companions/pwdedit/pwdedit.h"

#include <algorithm>
#include <string>

#include "records/password_file.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/input_waiter.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/safe_text.h"
#include "terminal/field_editors.h"
#include "records/password.h"
#include "terminal/terminal.h"
#include "platform/text.h"

namespace kav {
namespace {

constexpr size_t kMaxEntry = 255;
constexpr int kWaitMs = 60'000;

// Y or N from the keyboard, upper-cased; every other key is passed over.
char YesOrNo(Platform& platform) {
  for (;;) {
    if (!platform.keyboard.KeyReady()) {
      platform.console.Present();
      platform.waiter.WaitForInput(kWaitMs, nullptr);
      continue;
    }
    KeyEvent key = platform.keyboard.ReadKey();
    if (key.extended) continue;
    const char upper = UpperString(std::string(1, static_cast<char>(key.code)))[0];
    if (upper == 'Y' || upper == 'N') return upper;
  }
}

void Dialogue(Platform& platform) {
  FileLayer& files = platform.files;
  LocalConsole& console = platform.console;
  CreatePasswordFileIfMissing(files);
  console.ClearScreen();
  const std::string stored = ReadPasswordLine(files);
  console.DirectWrite(std::string("Current Password: ") +
                      (IsNoPasswordLine(stored) ? "None" : "Set (hidden)"));
  console.DirectWrite("\r\n\r\n");
  console.DirectWrite("Change It? (Y/N)");
  if (YesOrNo(platform) == 'N') return;
  console.DirectWrite("\r\n");
  console.DirectWrite("New Password ->");
  Terminal terminal(platform);
  FieldEditors editors(terminal);
  std::string entry = editors.LocalFieldInput("", kMaxEntry, "", ' ', kEditColour, Echo::kMasked);
  console.DirectWrite("\r\n");
  std::string line;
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
  try {
    Dialogue(platform);
  } catch (const ProgramEnding& ending) {
    if (report != nullptr) *report = ending.report();
    if (!ending.report().empty()) {
      platform.console.DirectWrite("\r\n" + SafeText(ending.report()) + "\r\n");
    }
    platform.console.Present();
    return ending.exit_code();
  }
  platform.console.Present();
  return 0;
}

}  // namespace kav
