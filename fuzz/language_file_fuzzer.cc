// LANGUAGE.RA: its whole records decoded and encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/board_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::vector<LanguageRecord> records = DecodeLanguageFile(bytes);
  // The division drops a cut-off last record, and the decoder must too: with 466-byte records,
  // 1000 bytes give 2. This also keeps the slices below inside the input.
  fuzz::Check(records.size() == size / kLanguageRecordSize, "a part record counted");
  for (size_t k = 0; k < records.size(); ++k) {
    fuzz::Check(EncodeLanguageRecord(records[k]) ==
                    bytes.substr(k * kLanguageRecordSize, kLanguageRecordSize),
                "a language record does not come back as read");
  }
  return 0;
}
