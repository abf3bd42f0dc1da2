// kavuser's command line: the fuzzer's bytes are its parameters (split at
// each zero byte), run over a small board of four users. No parameter
// names a host path (none holds "/", and --users and --output are left
// out), so a run stays inside the board. Every run ends in 0, 1 or 2, and
// nothing it writes to standard output or standard error holds a control
// code but the line end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companions/kavuser/kavuser.h"
#include "companions/kavuser/shell_io.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/kavuser_board.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace {

class CheckedShell : public kav::ShellIo {
 public:
  void Out(std::string_view text) override { Look(text); }
  void Err(std::string_view text) override { Look(text); }
  std::optional<std::string> ReadSecretLine(std::string_view prompt) override {
    Look(prompt);
    return "Secret1";
  }

 private:
  static void Look(std::string_view text) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      kav::fuzz::Check(byte >= 0x20 || c == '\n', "a control code on the shell's streams");
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  static fuzz::KavuserBoard* fixture = new fuzz::KavuserBoard();
  fixture->LayDown();
  std::vector<std::string> arguments;
  std::string_view rest = fuzz::Bytes(data, size);
  while (!rest.empty() && arguments.size() < 16) {
    const size_t end = rest.find('\0');
    const std::string argument(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (argument.find('/') != std::string::npos || argument.starts_with("--users") ||
        argument.starts_with("--output")) {
      continue;
    }
    arguments.push_back(argument);
  }
  CheckedShell io;
  testing::Session session(fixture->board);
  const int code = RunKavuser(session.platform(), io, arguments);
  fuzz::Check(code == 0 || code == 1 || code == 2, "a run ended otherwise than 0, 1 or 2");
  return 0;
}
