// PASSWORD.KAV as the reset of locked users reads it and checks a typed
// password against it.
#include "fuzz/fuzz_support.h"
#include "records/password.h"
#include "records/password_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put(kPasswordFileName, fuzz::Bytes(data, size));
  std::string line;
  if (fuzz::EndedTheRun([&] { line = ReadPasswordLine(board.files()); })) return 0;
  fuzz::Check(line.size() <= 255, "a password line past 255 characters");
  if (!IsNoPasswordLine(line)) fuzz::EndedTheRun([&] { PasswordMatches("SECRET", line); });
  // The same line as a hash's settings, so that the fuzzer need not find
  // the hash's prefix first.
  fuzz::EndedTheRun([&] { PasswordMatches("SECRET", "$y$" + line); });
  return 0;
}
