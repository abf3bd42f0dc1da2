/*
 * Tests an encoded user record for a search text. The constructor does what is the same for every
 * record: it upper-cases the text and looks up the field offsets. Matches then chooses by mode
 * between the security in decimal, the four flag strings and the length-prefixed text fields, and
 * gives each candidate to one substring test that upper-cases it first.
 */
#include "users/user_match.h"

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "records/name_case.h"
#include "records/record_bytes.h"
#include "records/user_record.h"

namespace kav {
namespace {

template <size_t N>
constexpr size_t CapacityOf(FixedText<N> UserRecord::*) {
  return N;
}

// A stored length above the capacity is cut to it: a length byte of 200 in a field of 35 yields 35
// characters. The result points into the image and is valid only as long as its bytes are.
std::string_view TextIn(std::string_view image, size_t offset, size_t capacity) {
  const size_t length = std::min<size_t>(static_cast<uint8_t>(image[offset]), capacity);
  return image.substr(offset + 1, length);
}

// The search text must already be upper-cased, as only the field is converted here. An empty text
// is found in any field, even an empty one.
bool Holds(std::string_view field, std::string_view upper_text) {
  // Upper-cased in place: at most 80 characters (the comment).
  std::array<char, 256> upper;
  static const unsigned char* const table = UpperNameTable(NameCase::kCp437);
  const size_t length = std::min(field.size(), upper.size());
  for (size_t i = 0; i < length; ++i) {
    upper[i] = static_cast<char>(table[static_cast<unsigned char>(field[i])]);
  }
  return std::string_view(upper.data(), length).find(upper_text) != std::string_view::npos;
}

}  // namespace

std::vector<UserRecordMatcher::TextField> UserRecordMatcher::TextFieldsOf(SearchMode mode) {
  // Generic because fields of different capacity have different member types.
  auto field = [](auto member) { return TextField{UserFieldOffset(member), CapacityOf(member)}; };
  switch (mode) {
    case SearchMode::kName:
      return {field(&UserRecord::Name)};
    case SearchMode::kHandle:
      return {field(&UserRecord::Handle)};
    case SearchMode::kBirth:
      return {field(&UserRecord::Birthdate)};
    case SearchMode::kLocation:
      return {field(&UserRecord::Location)};
    case SearchMode::kPhone:
      return {field(&UserRecord::DataPhone), field(&UserRecord::HomePhone)};
    case SearchMode::kComment:
      return {field(&UserRecord::Comment)};
    case SearchMode::kSecurity:
    case SearchMode::kFlags:
      return {};
  }
  return {};
}

UserRecordMatcher::UserRecordMatcher(SearchMode mode, std::string_view text)
    : mode_(mode),
      upper_text_(UpperName(text, NameCase::kCp437)),
      text_fields_(TextFieldsOf(mode)),
      security_(UserFieldOffset(&UserRecord::Security)),
      flags_(UserFieldOffset(&UserRecord::FlagsA)) {}

bool UserRecordMatcher::Matches(std::string_view image) const {
  switch (mode_) {
    case SearchMode::kSecurity:
      return Holds(std::to_string(GetU16(image, security_)), upper_text_);
    case SearchMode::kFlags:
      // Each group is searched alone, so a flag at the end of A and one at the start of B do not
      // make XX. The offsets rely on the four groups lying in consecutive bytes.
      for (size_t group = 0; group < 4; ++group) {
        if (Holds(FlagString(static_cast<uint8_t>(image[flags_ + group])), upper_text_)) {
          return true;
        }
      }
      return false;
    default:
      // Stops at the first field that holds the text, so the home phone is read only when the data
      // phone fails.
      return std::any_of(text_fields_.begin(), text_fields_.end(), [&](const TextField& field) {
        return Holds(TextIn(image, field.offset, field.capacity), upper_text_);
      });
  }
}

std::string_view NameInImage(std::string_view image) {
  return TextIn(image, UserFieldOffset(&UserRecord::Name), 35);
}

std::optional<SearchMode> SearchModeFor(char key) {
  switch (key) {
    case 'N':
      return SearchMode::kName;
    case 'H':
      return SearchMode::kHandle;
    case 'B':
      return SearchMode::kBirth;
    case 'L':
      return SearchMode::kLocation;
    case 'P':
      return SearchMode::kPhone;
    case 'A':
      return SearchMode::kSecurity;
    case 'C':
      return SearchMode::kComment;
    case 'F':
      return SearchMode::kFlags;
    default:
      return std::nullopt;
  }
}

bool RecordMatches(std::string_view image, SearchMode mode, std::string_view text) {
  // Upper-cases the text anew on each call; for a scan over many records, keep one
  // UserRecordMatcher instead.
  return UserRecordMatcher(mode, text).Matches(image);
}

}  // namespace kav
