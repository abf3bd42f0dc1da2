// EXITINFO.BBS as the user editor holds it: the caller's record and number
// read, and the record put back leaving every byte as it was.
#include "fuzz/fuzz_support.h"
#include "records/board_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  std::string image(fuzz::Bytes(data, size));
  const int64_t users = size > 0 ? data[0] * 200 : 0;
  const int caller = CallerRecordIn(image, users);
  fuzz::Check(caller >= -1 && caller < users, "a caller's record outside USERS.BBS");
  if (image.size() < kExitInfoSize) return 0;
  const std::string before = image;
  SetExitInfoUser(image, ExitInfoUser(image));
  fuzz::Check(image == before, "the caller's record does not go back as read");
  return 0;
}
