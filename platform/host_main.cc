#include <cstdio>
#include <exception>

#include "platform/host_platform.h"
#include "platform/program_runner.h"

namespace kav {

int HostMain(const char* name, int argc, char** argv, const HostProgram& run) {
  return HostMain(ProgramAbout{name, ""}, argc, argv, run);
}

int HostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run) {
  const char* name = about.name.c_str();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::optional<std::string> answer = AnswerAboutRequest(about, arguments)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  int exit_code = 0;
  std::string report;
  try {
    HostPlatform host;
    exit_code = run(host.platform(), arguments, &report);
    host.ReleaseTerminal();
  } catch (const std::exception& error) {
    report = std::string(name) + ": " + error.what();
    exit_code = kUnforeseenEnding;
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return exit_code;
}

}  // namespace kav
