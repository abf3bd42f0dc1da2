// The record matcher of the user search: whether a USERS.BBS record image
// holds a text in the field of a search mode, read in place without
// decoding the record.
//
// A match: the search text, upper-cased, stands anywhere in the field,
// upper-cased (a to z and the eight national letters of records/name_case.h
// change case, whatever the board's rule for its keys: "müller" finds
// "MÜLLER"). The fields by mode key:
//   N Name   H Handle   B Birthdate   L Location   C Comment
//   P DataPhone, and when it does not hold the text, HomePhone
//   A Security in decimal ("1" finds 1, 10, 100, 21, ...)
//   F the flag strings of FlagsA to FlagsD ("X" finds any set flag, "XX"
//     two neighbouring flags of one group)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

enum class SearchMode { kName, kHandle, kBirth, kLocation, kPhone, kSecurity, kComment, kFlags };

// The mode of a key of the search menu (N H B L P A C F), upper case.
std::optional<SearchMode> SearchModeFor(char key);

// The test of one mode, with the field places looked up once.
class UserRecordMatcher {
 public:
  UserRecordMatcher(SearchMode mode, std::string_view text);
  // Whether the record image (kUserRecordSize bytes) matches.
  bool Matches(std::string_view image) const;

 private:
  // A text field of a record image: its length byte's offset and capacity.
  struct TextField {
    size_t offset;
    size_t capacity;
  };
  static std::vector<TextField> TextFieldsOf(SearchMode mode);

  SearchMode mode_;
  std::string upper_text_;
  std::vector<TextField> text_fields_;
  size_t security_;
  size_t flags_;
};

// Whether the record image matches `text` in `mode`.
bool RecordMatches(std::string_view image, SearchMode mode, std::string_view text);

// The name of a record image, as stored.
std::string_view NameInImage(std::string_view image);

}  // namespace kav
