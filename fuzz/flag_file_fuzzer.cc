// FLAGSTAT.KAV as the flag descriptions and flagedit read it.
#include "fuzz/fuzz_support.h"
#include "records/flag_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put(kFlagFileName, fuzz::Bytes(data, size));
  // A reader that ends the run on purpose has given an accepted answer, so the result is dropped
  // and only lines actually returned are measured.
  fuzz::EndedTheRun([&] {
    for (const std::string& line : ReadFlagLines(board.files())) {
      fuzz::Check(line.size() <= kFlagLineLength, "a flag description past its length");
    }
  });
  return 0;
}
