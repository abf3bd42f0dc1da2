// The shell of kavuser's in-process tests: what the command wrote to
// standard output and error, the prompt of a secret line and the line to
// give it (nullopt: the end of standard input).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "companions/kavuser/shell_io.h"

namespace kav {

class FakeShellIo : public ShellIo {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  std::optional<std::string> ReadSecretLine(std::string_view shown) override {
    prompt = shown;
    return input;
  }
  std::string out;
  std::string err;
  std::string prompt;
  std::optional<std::string> input;
};

}  // namespace kav
