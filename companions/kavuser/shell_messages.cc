/*
 * Endings go through Stop, which writes the message before it ends the program; Refuse and
 * UsageError only choose the code and wording.
 */
#include "companions/kavuser/shell_messages.h"

#include "companions/kavuser/shell_io.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/visible_text.h"

namespace kav::kavuser {

void Stop(ShellIo& io, int exit_code, const std::string& utf8_message) {
  io.Err(std::string(kProgram) + ": " + utf8_message + "\n");
  EndProgram(exit_code);
}

void Refuse(ShellIo& io, const std::string& utf8_message) { Stop(io, kRefused, utf8_message); }

void UsageError(ShellIo& io, const std::string& utf8_message) {
  Stop(io, kUsageError, utf8_message + " (see " + kProgram + " --help)");
}

std::string Shown(std::string_view cp437) { return VisibleText(cp437); }

// Converted first, because Shown expects code page bytes and not UTF-8.
std::string ShownArgument(std::string_view utf8) { return Shown(Utf8ToCp437(utf8)); }

}  // namespace kav::kavuser
