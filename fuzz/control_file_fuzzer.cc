// kav-edit.ctl, the feature switches read at start-up.
#include "fuzz/fuzz_support.h"
#include "records/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put(kControlFileName, fuzz::Bytes(data, size));
  // The result is ignored: switches read and a run ended are both accepted, so only a crash
  // counts.
  fuzz::EndedTheRun([&] { ReadControlFile(board.files()); });
  return 0;
}
