// DORINFO1.DEF as start-up reads it in door mode.
#include "fuzz/fuzz_support.h"
#include "records/board_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put("drive_c/RA/DORINFO1.DEF", fuzz::Bytes(data, size));
  DoorInfo info;
  // At most 12 lines are read. Input that ends the run is accepted, and the limits below apply
  // only to a door file that was parsed.
  if (fuzz::EndedTheRun(
          [&] { info = ParseDoorFile(board.files().ReadTextLines("C:\\RA\\DORINFO1.DEF", 12)); })) {
    return 0;
  }
  fuzz::Check(info.port <= 9, "a port past COM9");
  fuzz::Check(info.user_name.size() <= 35, "a caller's name past 35 characters");
  return 0;
}
