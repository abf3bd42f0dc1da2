// The export documents kavuser import reads: any text is either refused
// with a reason or read into users whose every part is what a record holds.
#include "companions/kavuser/user_json.h"
#include "fuzz/fuzz_support.h"
#include "records/user_field_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const ImportedDocument document = ReadExportDocument(fuzz::Bytes(data, size));
  fuzz::Check(document.error.empty() || document.users.empty(), "users read from a refused text");
  for (const ImportedUser& user : document.users) {
    fuzz::Check(!user.raw || user.raw->size() == kUserRecordSize, "a raw image of another size");
    fuzz::Check(!user.record || *user.record >= 0, "a negative record number");
    for (const auto& [name, entry] : user.fields) {
      const NamedUserField* field = FindNamedUserField(name);
      fuzz::Check(field != nullptr && name == field->name, "a member that is no field");
      // Checking an entry never fails on any text.
      (void)CheckNamedFieldEntry(*field, entry);
    }
  }
  return 0;
}
