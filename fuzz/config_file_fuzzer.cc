// KAV-EDIT.CFG as the configuration menu and every editor's entry load it;
// whatever loads must save and load again unchanged.
#include "fuzz/fuzz_support.h"
#include "records/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put(kConfigFileName, fuzz::Bytes(data, size));
  ConfigRecord loaded;
  if (fuzz::EndedTheRun([&] { loaded = LoadConfig(board.files()); })) return 0;
  const ConfigRecord again = ParseConfig(SplitDosLines(JoinDosLines(FormatConfig(loaded))));
  fuzz::Check(again == loaded, "KAV-EDIT.CFG saved and loaded again differs");
  return 0;
}
