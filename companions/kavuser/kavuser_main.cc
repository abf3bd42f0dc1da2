// kavuser: the board's users from the shell.
#include "companions/kavuser/host_shell_io.h"
#include "companions/kavuser/kavuser.h"
#include "platform/command_line_main.h"

// Starts kavuser from the shell: the name, help text and arguments go to CommandLineHostMain,
// whose callback runs RunKavuser with the shell's input and output and returns its exit code.
int main(int argc, char** argv) {
  kav::HostShellIo io;
  return kav::CommandLineHostMain(
      kav::ProgramAbout{"kavuser", kav::KavuserUsage(), /*reads_its_own_options=*/true}, argc, argv,
      [&io](kav::Platform& platform, const std::vector<std::string>& arguments,
            std::string* report) { return kav::RunKavuser(platform, io, arguments, report); });
}
