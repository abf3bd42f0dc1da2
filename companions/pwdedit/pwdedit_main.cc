// pwdedit: sets, changes or removes the password that guards the reset of
// locked users (PASSWORD.KAV in the current directory).
#include "companions/pwdedit/pwdedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::ParameterlessHostMain(
      kav::ProgramAbout{"pwdedit",
                        "Usage: pwdedit\n"
                        "\n"
                        "Run in the folder that holds kav-edit's files. Shows whether the\n"
                        "password that guards the reset of locked users is set, and on Y\n"
                        "takes a new one (an empty entry removes it). Writes PASSWORD.KAV.\n"
                        "\n"
                        "See the manual page: man pwdedit\n"},
      argc, argv, kav::RunPwdedit);
}
