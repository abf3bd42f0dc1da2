/*
 * Answers what a shell asks about a program, and runs a program's body so that a ProgramEnding
 * thrown in it comes back as an exit code. AnswerAboutRequest only builds text from the
 * parameters. RunProgram catches the ending, hands it to the finish step and writes the report
 * after that, since the step may put another ending in its place.
 */
#include "platform/program_runner.h"

#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/run_notes.h"
#include "platform/safe_text.h"
#include "platform/signal_ending.h"

namespace kav {

#ifndef KAVEDIT_VERSION
#error "KAVEDIT_VERSION is the toolkit's version, set by the build"
#endif

std::string ToolkitVersion() { return KAVEDIT_VERSION; }

std::string ProgramVersionLine() { return "Kav-Edit version 1.0 for Linux"; }

std::optional<AboutAnswer> AnswerAboutRequest(const ProgramAbout& about,
                                              const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--version") {
      return AboutAnswer{
          about.name + " (Kavorite toolkit for RemoteAccess) " + ToolkitVersion() + "\n", 0};
    }
    if (argument == "--help" || argument == "-h") {
      if (!about.usage.empty()) return AboutAnswer{about.usage, 0};
      return AboutAnswer{
          "Usage: " + about.name + "\n\nSee the manual page: man " + about.name + "\n", 0};
    }
    if (argument.starts_with('-') && argument != "-?" && !about.reads_its_own_options) {
      // Typed at a shell (UTF-8); a control code in it must not drive the terminal.
      std::string shown = argument;
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, count
      // as below 0x20 and turn into '?'.
      for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      }
      return AboutAnswer{
          about.name + ": unknown option " + shown + " (see " + about.name + " --help)\n",
          kUnknownOptionExit};
    }
  }
  return std::nullopt;
}

namespace {

// `note` (lines ended by "\n") after the report's lines.
void AddLines(std::string& report, const std::string& note) {
  if (note.empty()) return;
  // The break goes in front and the note's last one is dropped, so blocks can follow one another:
  // "A" and "b\n" give "A\nb".
  if (!report.empty()) report += "\n";
  report += note;
  if (report.back() == '\n') report.pop_back();
}

}  // namespace

void NothingMoreOnEnding(const ProgramEnding&) {}

int RunProgram(Platform& platform, const std::function<void()>& body, const EndingStep& finish,
               std::string* report) {
  std::optional<ProgramEnding> ending;
  // An earlier run in the same process that had an ending left this set.
  SetEndingUnderWay(false);
  try {
    body();
    // Stands inside the try, so that a signal's ending is caught like one the body threw.
    EndIfSignalled();
  } catch (const ProgramEnding& taken) {
    ending = taken;
  }
  if (!ending) {
    if (report != nullptr) {
      report->clear();
      AddLines(*report, platform.notes.text());
    }
    platform.console.Present();
    return 0;
  }
  SetEndingUnderWay(true);
  try {
    finish(*ending);
  } catch (const ProgramEnding& later) {
    // The later ending now gives the report and the exit code; finish is not run again for it.
    ending = later;
  }
  if (report != nullptr) {
    *report = ending->report();
    AddLines(*report, ending->note());
    AddLines(*report, platform.notes.text());
  }
  if (!ending->report().empty()) {
    platform.console.DirectWrite("\r\n" + SafeText(ending->report()) + "\r\n");
  }
  platform.console.Present();
  return ending->exit_code();
}

std::string NoTerminalReport(const std::string& name) {
  return name +
         ": needs a terminal to show its screen on and take the sysop's keys, and standard input "
         "and output are not one that it can drive (a pipe, a file or /dev/null); run it at a "
         "terminal";
}

}  // namespace kav
