// flagedit: edits the descriptions of the 32 user flags in FLAGSTAT.KAV in
// the current directory, which the user editor shows.
#include <cstdio>
#include <string>

#include "companions/flagedit/flagedit.h"
#include "platform/host_platform.h"

int main() {
  int exit_code = 0;
  std::string report;
  {
    kav::HostPlatform host;
    exit_code = kav::RunFlagedit(host.platform(), &report);
    host.ReleaseTerminal();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return exit_code;
}
