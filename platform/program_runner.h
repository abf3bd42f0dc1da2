// The one way every program of the system runs: its body runs on a
// platform, and every ending of it, from any depth, comes back here.
//
// RunProgram is the in-process half (what the tests call): it catches the
// ending, hands it to the program's ending step, reports a run-time error on
// the local screen, lets the screen catch up and returns the exit code.
// HostMain is the half of a real program's main: it builds the host
// platform, runs, gives the terminal back, repeats the report on standard
// error, says so when a signal ended the run and then dies of it
// (platform/signal_ending.h), and turns an ending nothing foresaw (an
// exception from the library, out of memory) into exit code 255 with its
// reason, the terminal still given back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kav {

struct Platform;
class ProgramEnding;

// An ending nothing in the program foresaw.
inline constexpr int kUnforeseenEnding = 255;

// What a program does with every ending of its run, wherever it came from,
// before the exit code is returned: kav-edit's (and a screen's on the test
// rig) is FinishEnding (terminal/run_ending.h: the users-unlocked marker, the
// log's "Ended:" line). The step may end the run itself (a log line that
// cannot be written); that ending is then the run's.
using EndingStep = std::function<void(const ProgramEnding&)>;
// The step of a program whose endings leave nothing to do (the companions:
// no activity log, no marker).
void NothingMoreOnEnding(const ProgramEnding& ending);

// Runs `body`; returns 0 when it returns, else the ending's exit code, after
// `finish` has had the ending. A signal that came while the body ran ends it
// through the same step, even when the body returns. The run-time error
// report, if any, is shown on the console (a path's control codes as
// stand-ins, platform/safe_text.h) and left in `report` as it is, followed
// by the ending's note (platform/ending.h) and then the notes the run
// gathered (platform.notes, platform/run_notes.h), which only `report` gets,
// also when `body` returns.
int RunProgram(Platform& platform, const std::function<void()>& body, const EndingStep& finish,
               std::string* report = nullptr);

// What a program's main returns: `run` gets the host platform and the
// parameters and returns the exit code, leaving any report in its last
// argument. `name` prefixes the reason of an unforeseen ending. A run-time
// error report of the file layer without a note of its own gets one that
// names the host file and the host's reason (platform/file_trouble.h). The report
// goes to standard error in its visible form (platform/visible_text.h): a
// path that holds control codes cannot drive the sysop's terminal. A run a
// signal ended gets "<name>: ended by signal TERM" on standard error after
// it, and the process then dies of the signal. The files of the working
// directory named in `erased_on_signal` (DOS names) are erased when a signal
// ends the run at once, without the ending step (platform/signal_ending.h),
// as the program's other endings erase them.
using HostProgram =
    std::function<int(Platform&, const std::vector<std::string>& arguments, std::string* report)>;
int HostMain(const char* name, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal = {});

// What a program run by HostMain needs of the terminal it was started from.
enum class TerminalNeed {
  // The sysop's console: without a terminal to show it on (standard input
  // or output a pipe, a file, /dev/null) the program is refused, "<name>:
  // needs a terminal ..." on standard error and exit code 2, before a file
  // is read or written (it would wait for keys nobody can type).
  kConsole,
  // A door: the sysop's console when there is a terminal and it is not the
  // caller's line (platform/host_platform.h); else the door runs without.
  kDoor,
};

// What a program tells of itself when asked from a shell, and the options
// it refuses. The parameters are looked at in order, before anything else
// happens (no file is read or written, the terminal is not taken over), and
// the first of these counts:
//   "--help" or "-h"   the usage text on standard output, exit code 0;
//   "--version"        the version line on standard output, exit code 0;
//   any other parameter beginning with "-", except "-?" (the board's own
//   usage request), is refused: "<name>: unknown option <it> (see <name>
//   --help)" on standard error, exit code 2.
// Parameters beginning with "/" are the board's and are left to the program.
struct ProgramAbout {
  std::string name;   // the command, "kav-edit"
  std::string usage;  // UTF-8 lines for --help, each ended by "\n"
  // A program with options of its own ("--users", "--json", "--") reads
  // them itself and refuses the unknown ones in the same words; the others
  // take none, so any option but -? is refused before they run.
  bool reads_its_own_options = false;
  // The need for the parameters given; unset: kConsole. Not looked at by
  // CommandLineHostMain, which leaves the terminal to the shell.
  std::function<TerminalNeed(const std::vector<std::string>& parameters)> terminal_need = {};
};

// The exit code and the report of a program refused for want of a terminal.
inline constexpr int kNoTerminalExit = 2;
std::string NoTerminalReport(const std::string& name);

int HostMain(const ProgramAbout& about, int argc, char** argv, const HostProgram& run,
             const std::vector<std::string>& erased_on_signal = {});

// The main of a program whose only parameters are --help and --version (an
// option is refused as above; any other parameter is passed over): `run` gets the host platform and
// returns the exit code, leaving any report in its last argument.
using ParameterlessProgram = std::function<int(Platform&, std::string* report)>;
int ParameterlessHostMain(const ProgramAbout& about, int argc, char** argv,
                          const ParameterlessProgram& run);

// The toolkit's version, as the build names it ("1.0.0").
std::string ToolkitVersion();

// The line of kav-edit's banner and the first line of a new activity log,
// whichever program makes it.
std::string ProgramVersionLine();

// The exit code of a refused option.
inline constexpr int kUnknownOptionExit = 2;

// The shell's answer to `arguments` (see above), or nullopt when the program
// is to run. Without a usage text of its own a program's --help names the
// command and its manual page.
struct AboutAnswer {
  std::string text;   // UTF-8 lines
  int exit_code = 0;  // 0: the text goes to standard output; else to standard error
  bool operator==(const AboutAnswer&) const = default;
};
std::optional<AboutAnswer> AnswerAboutRequest(const ProgramAbout& about,
                                              const std::vector<std::string>& arguments);

}  // namespace kav
