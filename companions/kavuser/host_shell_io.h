// The host's standard streams as a ShellIo: standard output through stdio
// (its failures end up in the exit code of CommandLineHostMain), standard
// error unbuffered, and a line of standard input read without echo when it
// is a terminal (its modes given back afterwards, on every ending too).
#pragma once

#include "companions/kavuser/shell_io.h"

namespace kav {

class HostShellIo : public ShellIo {
 public:
  void Out(std::string_view text) override;
  void Err(std::string_view text) override;
  std::optional<std::string> ReadSecretLine(std::string_view prompt) override;
};

}  // namespace kav
