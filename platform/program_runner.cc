#include "platform/program_runner.h"

#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/safe_text.h"

namespace kav {

int RunProgram(Platform& platform, const std::function<void()>& body, std::string* report) {
  try {
    body();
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
