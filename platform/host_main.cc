#include <cstdio>
#include <exception>

#include "platform/host_platform.h"
#include "platform/program_runner.h"
#include "platform/visible_text.h"

namespace kav {

int HostMain(const char* name, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 0;
  std::string report;
  try {
    HostPlatform host;
    for (const std::string& dos_name : erased_on_signal) host.EraseOnSignalEnding(dos_name);
    exit_code = run(host.platform(), arguments, &report);
    host.ReleaseTerminal();
  } catch (const std::exception& error) {
    report = std::string(name) + ": " + error.what();
    exit_code = kUnforeseenEnding;
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", VisibleText(report).c_str());
  return exit_code;
}

}  // namespace kav
