/*
 * Wraps a program's run in what a process on the host needs: answering requests about the program,
 * setting up the HostPlatform, printing the report and choosing the exit status. The public entry
 * points differ in their arguments and in how the terminal is used, and all lead to MainOnHost.
 * There the order matters: the run ends, its report is explained while the platform still exists,
 * the terminal is given back, and only then is standard error written. A signal that ended the run
 * is raised again last, so that the parent process sees it.
 */
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/command_line_main.h"
#include "platform/file_trouble.h"
#include "platform/host_platform.h"
#include "platform/program_runner.h"
#include "platform/signal_ending.h"
#include "platform/visible_text.h"

namespace kav {

int HostMain(const char* name, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal) {
  return HostMain(ProgramAbout{name, ""}, argc, argv, run, erased_on_signal);
}

int ParameterlessHostMain(const ProgramAbout& about, int argc, char** argv,
                          const ParameterlessProgram& run) {
  // Holding run by reference is enough, because HostMain calls the lambda before it returns.
  return HostMain(about, argc, argv,
                  [&run](Platform& platform, const std::vector<std::string>&, std::string* report) {
                    return run(platform, report);
                  });
}

namespace {

// The end a signal's run has always had, so that whoever started the
// program sees the signal (exit status 128 + n).
void DieOfSignal(int signal_number) {
  // Death by a signal skips the flushing that a normal exit does, so buffered text would be lost
  // without this.
  std::fflush(stdout);
  std::fflush(stderr);
  // The handler has to go and the signal be unblocked before raise; otherwise it would be caught
  // again or stay pending, and the process would live on.
  signal(signal_number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached: the default action ends the process
}

// The main of every program; `use` says whether it takes the terminal over.
int MainOnHost(const ProgramAbout& about, int argc, char** argv, const HostProgram& run,
               const std::vector<std::string>& erased_on_signal, HostPlatform::TerminalUse use) {
  const char* name = about.name.c_str();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered before the terminal is touched, so such a request works in a pipe too. Text that
  // could not be written turns status 0 into 1.
  if (std::optional<AboutAnswer> answer = AnswerAboutRequest(about, arguments)) {
    std::FILE* out = answer->exit_code == 0 ? stdout : stderr;
    std::fputs(answer->text.c_str(), out);
    if (std::fflush(out) != 0 && answer->exit_code == 0) return 1;
    return answer->exit_code;
  }
  const TerminalNeed need =
      about.terminal_need ? about.terminal_need(arguments) : TerminalNeed::kConsole;
  // Only a program that would take the terminal over can become a door; a command line program
  // stays kLeaveAlone whatever its need says.
  if (use == HostPlatform::TerminalUse::kTakeOver && need == TerminalNeed::kDoor) {
    use = HostPlatform::TerminalUse::kDoor;
  }
  int exit_code = 0;
  std::string report;
  // The sysop's explanations are not for the caller's screen.
  bool report_would_reach_caller = false;
  try {
    HostPlatform host(use);
    report_would_reach_caller = host.standard_error_is_callers_line();
    if (use == HostPlatform::TerminalUse::kTakeOver && !host.has_console()) {
      std::fprintf(stderr, "%s\n", NoTerminalReport(name).c_str());
      return kNoTerminalExit;
    }
    for (const std::string& dos_name : erased_on_signal) host.EraseOnSignalEnding(dos_name);
    exit_code = run(host.platform(), arguments, &report);
    // A report of several lines already carries notes, so only a single line is explained. The
    // note's last line end is cut, as the printing loop below adds one per line.
    if (report.find('\n') == std::string::npos) {
      const Platform& platform = host.platform();
      const std::string note = ExplainFileFailure(platform.files, platform.environment, report);
      if (!note.empty()) report += "\n" + note.substr(0, note.size() - 1);
    }
    // Standard error may be the same terminal, so the report must wait until the screen is given
    // back. After an exception the destructor of host has done this already.
    host.ReleaseTerminal();
  } catch (const std::exception& error) {
    report = std::string(name) + ": " + error.what();
    exit_code = kUnforeseenEnding;
  }
  // A program of the shell's whose output did not all get out has failed.
  if (use == HostPlatform::TerminalUse::kLeaveAlone && std::fflush(stdout) != 0 && exit_code == 0) {
    exit_code = 1;
  }
  // A report's note may run over several lines; each is made visible alone.
  for (size_t start = 0; !report_would_reach_caller && start < report.size();) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::fprintf(stderr, "%s\n", VisibleText(report.substr(start, end - start)).c_str());
    start = end + 1;
  }
  if (const int signal_number = SignalThatEndedRun(); signal_number != 0) {
    std::fprintf(stderr, "%s: ended by signal %s\n", name, EndingSignalName(signal_number));
    DieOfSignal(signal_number);
  }
  return exit_code;
}

}  // namespace

int HostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal) {
  return MainOnHost(about, argc, argv, run, erased_on_signal, HostPlatform::TerminalUse::kTakeOver);
}

int CommandLineHostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run) {
  return MainOnHost(about, argc, argv, run, {}, HostPlatform::TerminalUse::kLeaveAlone);
}

}  // namespace kav
