// pwdedit: sets, changes or removes the password that guards the reset of
// locked users (PASSWORD.KAV in the current directory).
#include <cstdio>
#include <string>

#include "companions/pwdedit/pwdedit.h"
#include "platform/host_platform.h"
#include "platform/visible_text.h"

int main() {
  int exit_code = 0;
  std::string report;
  {
    kav::HostPlatform host;
    exit_code = kav::RunPwdedit(host.platform(), &report);
    host.ReleaseTerminal();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", kav::VisibleText(report).c_str());
  return exit_code;
}
