// ACCESS.KAV as the user editor's templates and accedit read it: every
// template, and every whole record encoded back byte for byte.
#include "fuzz/fuzz_support.h"
#include "records/access_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  const std::string_view bytes = fuzz::Bytes(data, size);
  board.Put(kAccessFileName, bytes);
  fuzz::EndedTheRun([&] {
    for (const NumberedTemplate& entry : NamedAccessTemplates(board.files())) {
      const size_t at = static_cast<size_t>(entry.number) * kAccessRecordSize;
      fuzz::Check(EncodeAccessTemplate(entry.record) == bytes.substr(at, kAccessRecordSize),
                  "a template does not come back as read");
    }
    for (int number : {0, 1, kLastAccessTemplate, kLastAccessTemplate + 1}) {
      fuzz::Check(ReadAccessTemplate(board.files(), number).Name.size() <= 70,
                  "a template name past 70 characters");
    }
  });
  return 0;
}
