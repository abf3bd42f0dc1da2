// What a command-line program reaches of the shell that started it, behind
// an interface: standard output, standard error and a line of standard
// input. The program's main hands in the host's; tests hand in a fake.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// Characters (UTF-8) read of a secret line: one more than a password holds,
// so that a longer one is known to be too long.
inline constexpr size_t kSecretLineCharacters = 16;

class ShellIo {
 public:
  virtual ~ShellIo() = default;
  // UTF-8 text to standard output, as it is (the caller has made every
  // value visible).
  virtual void Out(std::string_view text) = 0;
  // UTF-8 text to standard error.
  virtual void Err(std::string_view text) = 0;
  // One line of standard input without its line end (nullopt when the
  // input ends before a line), at most kSecretLineCharacters characters of
  // it: a longer line gives its first ones and the rest is not read, so a
  // line of any length takes no memory. When standard input is a terminal,
  // `prompt` goes to standard error first and the line is not echoed.
  virtual std::optional<std::string> ReadSecretLine(std::string_view prompt) = 0;
};

}  // namespace kav
