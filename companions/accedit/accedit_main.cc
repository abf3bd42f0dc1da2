// accedit: edits the access templates of ACCESS.KAV in the current
// directory, which the user editor applies to users.
#include "companions/accedit/accedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::HostMain("accedit", argc, argv,
                       [](kav::Platform& platform, const std::vector<std::string>&,
                          std::string* report) { return kav::RunAccedit(platform, report); });
}
