// USERSIDX.BBS records: decoded and encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/user_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const std::string_view bytes = fuzz::Bytes(data, size);
  // Steps in whole records: a tail shorter than one record is left alone, and input shorter than
  // one record is not checked at all.
  for (size_t at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
    const std::string_view image = bytes.substr(at, kIndexRecordSize);
    fuzz::Check(EncodeIndexRecord(DecodeIndexRecord(image)) == image,
                "an index record does not come back as read");
  }
  return 0;
}
