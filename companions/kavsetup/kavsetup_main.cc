// kavsetup: puts the board log's file name into KAV-EDIT.CFG (in the
// current directory).
#include "companions/kavsetup/kavsetup.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::HostMain("kavsetup", argc, argv,
                       [](kav::Platform& platform, const std::vector<std::string>&,
                          std::string* report) { return kav::RunKavsetup(platform, report); });
}
