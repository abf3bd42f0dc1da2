// The user-change rules over any record image, any typed password and any
// date: a password change writes only the checksum and a kept copy the
// board keeps (length byte 1 to 15), which then holds the text upper-cased
// and nothing of the old one; a date's century follows only a century text
// of two digits, only as "19" or "20", and no other byte changes.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"

namespace {

constexpr size_t kPasswordCrcAt = 383;
constexpr size_t kKeptPasswordAt = 969;
constexpr size_t kCenturyAt[] = {985, 988, 991, 994};

// True when the images differ only within [from, from + size).
bool DifferOnlyIn(const std::string& a, const std::string& b, size_t from, size_t size) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && (i < from || i >= from + size)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < kUserRecordSize + 2) return 0;
  const std::string image(fuzz::Bytes(data, kUserRecordSize));
  const int this_year = data[kUserRecordSize] % 100;
  const auto which = static_cast<UserDate>(data[kUserRecordSize + 1] % 4);
  const std::string_view typed =
      fuzz::Bytes(data + kUserRecordSize + 2, size - kUserRecordSize - 2);

  const UserRecord loaded = DecodeUserRecord(image);
  fuzz::Check(EncodeUserRecord(loaded) == image, "a record image did not come back byte for byte");

  UserRecord changed = loaded;
  // A board whose setting is not known: the record shows whether a copy is kept.
  SetUserPassword(changed, typed, PasswordRules{});
  const std::string after = EncodeUserRecord(changed);
  fuzz::Check(DifferOnlyIn(image, after, kPasswordCrcAt, 4) ||
                  DifferOnlyIn(image, after, kPasswordCrcAt, kKeptPasswordAt + 16 - kPasswordCrcAt),
              "a password change wrote outside the checksum and the kept copy");
  fuzz::Check(DifferOnlyIn(image.substr(0, kKeptPasswordAt), after.substr(0, kKeptPasswordAt),
                           kPasswordCrcAt, 4),
              "a password change wrote between the checksum and the kept copy");
  const uint8_t kept_length = loaded.KeptPassword.length_byte();
  if (kept_length == 0 || kept_length > 15) {
    fuzz::Check(changed.KeptPassword.bytes == loaded.KeptPassword.bytes,
                "a password kept where the board keeps none");
  } else {
    const std::string upper = UpperString(typed.substr(0, 15));
    fuzz::Check(changed.KeptPassword.text() == upper, "the kept copy is not the text upper-cased");
    for (size_t i = 1 + upper.size(); i < changed.KeptPassword.bytes.size(); ++i) {
      fuzz::Check(changed.KeptPassword.bytes[i] == 0, "a part of the old password stayed");
    }
  }

  const std::optional<std::string> century = CenturyOfDate(which, typed, this_year);
  fuzz::Check(!century || *century == "19" || *century == "20", "a century other than 19 or 20");
  UserRecord dated = loaded;
  FollowDateCentury(dated, which, this_year);
  const std::string dated_image = EncodeUserRecord(dated);
  const size_t at = kCenturyAt[static_cast<int>(which)];
  fuzz::Check(DifferOnlyIn(image, dated_image, at, 3), "a date's century wrote elsewhere");
  auto two_digits_at = [&](size_t text) {
    return image[text] == 2 && image[text + 1] >= '0' && image[text + 1] <= '9' &&
           image[text + 2] >= '0' && image[text + 2] <= '9';
  };
  if (dated_image != image) {
    // An empty text is started only where the record keeps century texts.
    bool record_keeps = false;
    for (const size_t text : kCenturyAt) record_keeps = record_keeps || two_digits_at(text);
    fuzz::Check(two_digits_at(at) || (image[at] == 0 && record_keeps),
                "a century text not of the board's was changed");
    const std::string text = dated_image.substr(at + 1, 2);
    fuzz::Check(text == "19" || text == "20", "a century text other than 19 or 20");
  }
  return 0;
}
