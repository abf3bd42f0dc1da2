// USERS.BBS as the user editor reads it: every whole record loaded through
// the file layer, every field's value as the edit screen shows it, and the
// record written back byte for byte as read.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "records/user_files.h"
#include "users/user_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  const std::string_view bytes = fuzz::Bytes(data, size);
  board.Put("drive_c/RA/USERS.BBS", bytes);
  fuzz::EndedTheRun([&] {
    UsersFile users(board.files(), "C:\\RA\\");
    const int64_t count = users.RecordCount();
    fuzz::Check(count == static_cast<int64_t>(size / kUserRecordSize), "a part record counted");
    for (int64_t number = 0; number < std::min<int64_t>(count, 16); ++number) {
      const UserRecord record = users.Load(number);
      const std::string image(
          bytes.substr(static_cast<size_t>(number) * kUserRecordSize, kUserRecordSize));
      fuzz::Check(EncodeUserRecord(record) == image, "a user record does not come back as read");
      for (const UserField& field : UserFields()) {
        const std::string value = UserFieldValue(record, field);
        fuzz::Check(value.size() <= 255, "a field value past 255 characters");
      }
      SexLabel(record.Sex);
      IndexRecordFor(record);
    }
  });
  return 0;
}
