// USERON.BBS as the on-line test reads it, for the name of its first entry
// and for a name it never holds.
#include "fuzz/fuzz_support.h"
#include "records/user_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  const std::string_view bytes = fuzz::Bytes(data, size);
  board.Put("drive_c/RA/USERON.BBS", bytes);
  const std::string first = size >= kOnlineRecordSize ? OnlineRecordName(bytes) : std::string();
  fuzz::Check(first.size() <= 35, "an on-line name past 35 characters");
  fuzz::EndedTheRun([&] {
    const bool found = IsOnLine(board.files(), "C:\\RA\\", first, "Somebody Else", 1, -1);
    fuzz::Check(found == !first.empty(), "the first entry's name not found on line");
    fuzz::Check(!IsOnLine(board.files(), "C:\\RA\\", "", "Somebody Else", 1, -1),
                "an empty name found on line");
  });
  return 0;
}
