// accedit: edits the access templates of ACCESS.KAV in the current
// directory, which the user editor applies to users.
#include <cstdio>
#include <string>

#include "companions/accedit/accedit.h"
#include "platform/host_platform.h"

int main() {
  int exit_code = 0;
  std::string report;
  {
    kav::HostPlatform host;
    exit_code = kav::RunAccedit(host.platform(), &report);
    host.ReleaseTerminal();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return exit_code;
}
