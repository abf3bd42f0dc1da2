// flagedit: edits the descriptions of the 32 user flags in FLAGSTAT.KAV in
// the current directory, which the user editor shows.
#include "companions/flagedit/flagedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::ParameterlessHostMain(
      kav::ProgramAbout{"flagedit",
                        "Usage: flagedit\n"
                        "\n"
                        "Run in the folder that holds kav-edit's files. Edits the descriptions\n"
                        "of the 32 user flags in FLAGSTAT.KAV: A-D pick a group, 1-8 a flag,\n"
                        "Q asks whether to save.\n"
                        "\n"
                        "See the manual page: man flagedit\n"},
      argc, argv, kav::RunFlagedit);
}
