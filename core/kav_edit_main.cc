// kav-edit: the door and console program.
#include "core/kav_edit.h"
#include "platform/cp437.h"
#include "platform/program_runner.h"
#include "platform/text.h"
#include "records/marker_files.h"

namespace {

// --help: the usage screen's parameters as plain text, then the two
// parameters that only a shell knows.
std::string HelpText() {
  std::string text;
  for (const std::string& line : kav::UsageLines()) text += kav::Cp437ToUtf8(line) + "\n";
  text += "\n        kav-edit --help    - This list (also -h)\n";
  text += "        kav-edit --version - The version\n";
  text +=
      "\nEnvironment:\n"
      "  KAVEDIT_DRIVE_<letter>      the host folder that is DOS drive <letter>\n"
      "                              (KAVEDIT_DRIVE_C=/srv/dosemu/drive_c)\n"
      "  KAVEDIT_COM<n>              the host device that is COM<n>, the caller's line\n"
      "                              (unset: /dev/ttyS<n-1>)\n"
      "  KAVEDIT_CALLER_CHARSET      utf-8: the caller's terminal speaks UTF-8\n"
      "                              (unset: CP437, as the board's terminals)\n"
      "  KAVEDIT_CONSOLE             a door's console: none, or the terminal device the\n"
      "                              sysop watches on (unset: the terminal it was started\n"
      "                              from, unless that is the caller's line)\n"
      "  KAVEDIT_LOCAL_IDLE_MINUTES  minutes without a key before a /L or /C run ends\n"
      "                              (unset or 0: never; a door keeps the board's rule)\n";
  text += "\nSee the manual page: man kav-edit\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  return kav::HostMain(
      kav::ProgramAbout{"kav-edit", HelpText(), false,
                        [](const std::vector<std::string>& arguments) {
                          // /L and /C are the sysop's own runs at the console.
                          const std::string first =
                              arguments.empty() ? "" : kav::UpperString(arguments[0]);
                          return first == "/L" || first == "/C" ? kav::TerminalNeed::kConsole
                                                                : kav::TerminalNeed::kDoor;
                        }},
      argc, argv,
      [](kav::Platform& platform, const std::vector<std::string>& arguments, std::string* report) {
        kav::KavEdit program(platform);
        const int exit_code = program.Run(arguments);
        *report = program.ending_report();
        return exit_code;
      },
      // Every ending erases the marker (the ending step); so does a signal
      // that ends the run at once, without it.
      {kav::kUnlockedMarkerName});
}
