/*
 * Runs a program's body and turns a ProgramEnding thrown from it into an exit code, with the
 * report on the console and, if asked for, in a string. Separately it answers --help and --version
 * from the arguments alone, without a platform.
 */
#include "platform/program_runner.h"

#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/safe_text.h"

namespace kav {

#ifndef KAVEDIT_VERSION
#error "KAVEDIT_VERSION is the toolkit's version, set by the build"
#endif

std::string ToolkitVersion() { return KAVEDIT_VERSION; }

std::optional<std::string> AnswerAboutRequest(const ProgramAbout& about,
                                              const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--version") {
      return about.name + " (Kavorite toolkit for RemoteAccess) " + ToolkitVersion() + "\n";
    }
    if (argument == "--help") {
      if (!about.usage.empty()) return about.usage;
      return "Usage: " + about.name + "\n\nSee the manual page: man " + about.name + "\n";
    }
  }
  return std::nullopt;
}

int RunProgram(Platform& platform, const std::function<void()>& body, std::string* report) {
  try {
    // Only ProgramEnding is caught here; any other exception passes on to the caller, without a
    // Present().
    body();
  } catch (const ProgramEnding& ending) {
    if (report != nullptr) {
      *report = ending.report();
      const std::string& note = ending.note();
      if (!note.empty()) {
        // Report "A" and note "B\n" give "A\nB": the separator needs a report before it, and one
        // closing newline goes.
        if (!report->empty()) *report += "\n";
        *report += note;
        if (report->back() == '\n') report->pop_back();
      }
    }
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
