// flagedit: edits the descriptions of the 32 user flags in FLAGSTAT.KAV in
// the current directory, which the user editor shows.
#include "companions/flagedit/flagedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::HostMain("flagedit", argc, argv,
                       [](kav::Platform& platform, const std::vector<std::string>&,
                          std::string* report) { return kav::RunFlagedit(platform, report); });
}
