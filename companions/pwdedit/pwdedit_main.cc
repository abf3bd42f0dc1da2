// pwdedit: sets, changes or removes the password that guards the reset of
// locked users (PASSWORD.KAV in the current directory).
#include "companions/pwdedit/pwdedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::HostMain("pwdedit", argc, argv,
                       [](kav::Platform& platform, const std::vector<std::string>&,
                          std::string* report) { return kav::RunPwdedit(platform, report); });
}
