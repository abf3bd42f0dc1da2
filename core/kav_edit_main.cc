// kav-edit: the door and console program.
#include "core/kav_edit.h"
#include "platform/program_runner.h"
#include "records/marker_files.h"

int main(int argc, char** argv) {
  return kav::HostMain(
      "kav-edit", argc, argv,
      [](kav::Platform& platform, const std::vector<std::string>& arguments, std::string* report) {
        kav::KavEdit program(platform);
        const int exit_code = program.Run(arguments);
        *report = program.ending_report();
        return exit_code;
      },
      // Every ending erases the marker; one by a signal too.
      {kav::kUnlockedMarkerName});
}
