// accedit: edits the access templates of ACCESS.KAV in the current
// directory, which the user editor applies to users.
#include "companions/accedit/accedit.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::ParameterlessHostMain(
      kav::ProgramAbout{"accedit",
                        "Usage: accedit\n"
                        "\n"
                        "Run in the folder that holds kav-edit's files. Edits the 101 access\n"
                        "templates of ACCESS.KAV one record at a time: A name, B security,\n"
                        "C-F flags A-D, < and > step, Escape ends (each record is saved as it\n"
                        "is left).\n"
                        "\n"
                        "See the manual page: man accedit\n"},
      argc, argv, kav::RunAccedit);
}
