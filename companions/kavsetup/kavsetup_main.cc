// kavsetup: puts the board log's file name into KAV-EDIT.CFG (in the
// current directory).
#include "companions/kavsetup/kavsetup.h"
#include "platform/program_runner.h"

int main(int argc, char** argv) {
  return kav::ParameterlessHostMain(
      kav::ProgramAbout{"kavsetup",
                        "Usage: kavsetup\n"
                        "\n"
                        "Run in the folder that holds kav-edit's files. Asks for the file\n"
                        "name of the board's RemoteAccess log and puts it on line 29 of\n"
                        "KAV-EDIT.CFG, where kav-edit reads it.\n"
                        "\n"
                        "See the manual page: man kavsetup\n"},
      argc, argv, kav::RunKavsetup);
}
