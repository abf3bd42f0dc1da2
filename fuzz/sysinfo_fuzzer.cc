// SYSINFO.BBS's record: decoded and encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/board_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  // Input shorter than one record is passed over; longer input is cut to its first kSysInfoSize
  // bytes, and only those are compared.
  if (size < kSysInfoSize) return 0;
  const std::string_view image = fuzz::Bytes(data, kSysInfoSize);
  const SysInfoRecord record = DecodeSysInfo(image);
  fuzz::Check(record.LastCaller.size() <= 35, "a last caller past 35 characters");
  fuzz::Check(EncodeSysInfo(record) == image, "SYSINFO.BBS does not come back as read");
  return 0;
}
