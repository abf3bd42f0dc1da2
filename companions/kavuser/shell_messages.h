// What kavuser says on standard error and how it ends: a refusal (exit 1),
// a usage error (exit 2, pointing at --help), or another code; and how a
// value is repeated in a message, so that no record and no parameter can
// send a control code to the sysop's terminal.
#pragma once

#include <string>
#include <string_view>

namespace kav {
class ShellIo;
}

namespace kav::kavuser {

inline constexpr char kProgram[] = "kavuser";
inline constexpr int kRefused = 1;
inline constexpr int kUsageError = 2;

// "kavuser: <message>" on standard error, then the ending with `exit_code`.
[[noreturn]] void Stop(ShellIo& io, int exit_code, const std::string& utf8_message);
// The same with exit code 1.
[[noreturn]] void Refuse(ShellIo& io, const std::string& utf8_message);
// The same with exit code 2 and " (see kavuser --help)".
[[noreturn]] void UsageError(ShellIo& io, const std::string& utf8_message);

// A CP437 value as the terminal shows it.
std::string Shown(std::string_view cp437);

// A parameter of the command line (UTF-8) as it is repeated in a message:
// its characters of the code page, control codes as their glyphs.
std::string ShownArgument(std::string_view utf8);

}  // namespace kav::kavuser
