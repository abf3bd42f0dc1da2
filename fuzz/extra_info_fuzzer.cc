// KAV-EDIT.USR, the system's notes per user: a user's entry looked up (and
// made when missing), every whole record encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/extra_info_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  const std::string_view bytes = fuzz::Bytes(data, size);
  for (size_t at = 0; at + kExtraInfoRecordSize <= size; at += kExtraInfoRecordSize) {
    const std::string_view image = bytes.substr(at, kExtraInfoRecordSize);
    fuzz::Check(EncodeExtraInfo(DecodeExtraInfo(image)) == image,
                "a notes record does not come back as read");
  }
  board.Put("KAV-EDIT.USR", bytes);
  fuzz::EndedTheRun([&] {
    const ExtraInfoEntry entry = LookUpExtraInfo(board.files(), "Ann Arbor", "01-01-94", "12:00");
    fuzz::Check(
        entry.number >= 0 && entry.number <= static_cast<int64_t>(size / kExtraInfoRecordSize),
        "a notes entry outside the file");
  });
  return 0;
}
