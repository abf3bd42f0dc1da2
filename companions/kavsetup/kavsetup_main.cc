// kavsetup: puts the board log's file name into KAV-EDIT.CFG (in the
// current directory).
#include <cstdio>
#include <string>

#include "companions/kavsetup/kavsetup.h"
#include "platform/host_platform.h"

int main() {
  int exit_code = 0;
  std::string report;
  {
    kav::HostPlatform host;
    exit_code = kav::RunKavsetup(host.platform(), &report);
    host.ReleaseTerminal();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return exit_code;
}
