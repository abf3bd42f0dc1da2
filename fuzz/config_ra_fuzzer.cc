// CONFIG.RA's first record as start-up and the user editor's entry read it.
#include "fuzz/fuzz_support.h"
#include "records/board_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  // Put takes the path under the scratch directory; the reader below asks for the same file by its
  // DOS name.
  board.Put("drive_c/RA/CONFIG.RA", fuzz::Bytes(data, size));
  std::string directory;
  if (fuzz::EndedTheRun([&] {
        directory = ConfigRaDirectory(board.files().ReadAt("C:\\RA\\CONFIG.RA", 0, kConfigRaSize));
      })) {
    // Ending the run is accepted only for input shorter than one record; longer input must be read
    // from its start.
    fuzz::Check(size < kConfigRaSize, "a whole CONFIG.RA record refused");
    return 0;
  }
  fuzz::Check(directory.size() <= kConfigRaDirectoryCapacity, "a directory past its field");
  return 0;
}
