// kav-edit: the door and console program.
#include <cstdio>
#include <string>
#include <vector>

#include "core/kav_edit.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 0;
  std::string report;
  {
    kav::HostPlatform host;
    kav::KavEdit program(host.platform());
    exit_code = program.Run(arguments);
    report = program.ending_report();
    host.ReleaseTerminal();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return exit_code;
}
