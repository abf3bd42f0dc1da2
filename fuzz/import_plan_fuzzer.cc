// kavuser import over a small board of four users, the fuzzer's bytes the
// document, with --apply when the first byte is odd: the run ends in 0, 1
// or 2, never otherwise; a refused document writes nothing; and a board an
// import was applied to has its index in step and no two users of one Name
// (the check finds no problem).
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/kavuser.h"
#include "companions/kavuser/shell_io.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/kavuser_board.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace {

class QuietShell : public kav::ShellIo {
 public:
  void Out(std::string_view) override {}
  void Err(std::string_view) override {}
  std::optional<std::string> ReadSecretLine(std::string_view) override { return "secret"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  static fuzz::KavuserBoard* fixture = new fuzz::KavuserBoard();
  testing::TestBoard& board = fixture->board;
  fixture->LayDown();
  board.Write("system/doc.json", std::string(fuzz::Bytes(data, size)));
  const bool apply = size > 0 && (data[0] & 1) != 0;
  std::vector<std::string> arguments = {"import", "doc.json"};
  if (apply) arguments.push_back("--apply");
  QuietShell io;
  int code = 0;
  {
    testing::Session session(board);
    code = RunKavuser(session.platform(), io, arguments);
  }
  fuzz::Check(code == 0 || code == 1 || code == 2, "an import ended otherwise than 0, 1 or 2");
  if (code != 0 || !apply) {
    fuzz::Check(board.Read(testing::kUsersFile) == fixture->records &&
                    board.Read(testing::kIndexFile) == fixture->index,
                "an import that was not applied wrote the board");
    return 0;
  }
  testing::Session session(board);
  fuzz::Check(RunKavuser(session.platform(), io, {"check"}) == 0,
              "an applied import left a problem the check finds");
  return 0;
}
