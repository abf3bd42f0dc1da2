/*
 * Runs a program for the shell and turns its outcome into an exit code. Requests about the program
 * itself are answered before a platform is built; otherwise the program fills a report, which goes
 * to standard error line by line.
 */
#include "platform/command_line_main.h"

#include <cstdio>
#include <exception>

#include "platform/file_trouble.h"
#include "platform/host_platform.h"
#include "platform/visible_text.h"

namespace kav {

int CommandLineHostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::optional<std::string> answer = AnswerAboutRequest(about, arguments)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  int exit_code = 0;
  std::string report;
  try {
    HostPlatform host(HostPlatform::TerminalUse::kLeaveAlone);
    exit_code = run(host.platform(), arguments, &report);
    // A report of one line may gain a note. The note loses its last character because the loop
    // below ends each line with its own newline.
    if (!report.empty() && report.find('\n') == std::string::npos) {
      const Platform& platform = host.platform();
      const std::string note = ExplainFileFailure(platform.files, platform.environment, report);
      if (!note.empty()) report += "\n" + note.substr(0, note.size() - 1);
    }
  } catch (const std::exception& error) {
    report = about.name + ": " + error.what();
    exit_code = kUnforeseenEnding;
  }
  // Output that cannot be flushed turns success into 1; a failure code already set is kept.
  if (std::fflush(stdout) != 0 && exit_code == 0) exit_code = 1;
  for (size_t start = 0; start < report.size();) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::fprintf(stderr, "%s\n", VisibleText(report.substr(start, end - start)).c_str());
    start = end + 1;
  }
  return exit_code;
}

}  // namespace kav
