// A *.MNU file: its whole records decoded and encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/menu_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const std::string_view bytes = fuzz::Bytes(data, size);
  const MenuFile menu = DecodeMenuFile(bytes);
  const size_t whole = size - size % kMenuRecordSize;
  if (whole == 0) {
    fuzz::Check(menu.lines.empty(), "lines from a file without a whole record");
    return 0;
  }
  fuzz::Check(EncodeMenuFile(menu) == bytes.substr(0, whole), "a menu does not come back as read");
  return 0;
}
