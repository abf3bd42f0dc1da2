// User records as JSON: the objects `kavuser` prints and the documents it
// reads back.
//
// Data model. A user object is {"record": N, then every named field of the
// record (records/user_field_names.h) in file order}: texts, dates, times
// and the protocol as strings in their visible form (each CP437 byte the
// UTF-8 character the screen shows for it, platform/visible_text.h), numbers
// (Options1, Options2 and PasswordCrc too) as numbers, FlagsA to FlagsD as
// eight "X"/"-". An exported object ends with "raw", the record's 1016 bytes
// in Base64. An export is {"format": "kavuser-users", "version": 1,
// "users": [...]}, one user object a line.
//
// Objects are written here by hand (they are written for every user of a
// board, and fast); documents are read with nlohmann-json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/user_record.h"

namespace kav {

inline constexpr char kExportFormat[] = "kavuser-users";
inline constexpr int kExportVersion = 1;

// The most bytes one user object takes.
inline constexpr size_t kMaxUserJson = 8192;

// Writes the user object of the record whose image (kUserRecordSize bytes)
// is `image`, number `number`, at `at` (room for kMaxUserJson bytes);
// `with_raw` adds its "raw" member. Returns the end of what was written.
char* WriteUserJson(char* at, int64_t number, std::string_view image, bool with_raw);
// The same appended to a text.
void AppendUserJson(std::string& out, int64_t number, std::string_view image, bool with_raw);

// The head and the tail of an export around its user objects.
std::string ExportHead();
std::string ExportTail();

// One user object of a document read back.
struct ImportedUser {
  std::optional<int64_t> record;   // "record"
  std::optional<std::string> raw;  // "raw", decoded: exactly 1016 bytes
  // The named fields it gives, in the document's order: the field's name
  // and its entry as CP437 text (a number in decimal).
  std::vector<std::pair<std::string, std::string>> fields;
};

// The users of an export document, or the reason it is not one (not JSON,
// another format or version, a member that is no field, a value of the
// wrong type or without a CP437 form, bad Base64, a record number given
// twice). Entries are not checked against the fields' rules here.
struct ImportedDocument {
  std::vector<ImportedUser> users;
  std::string error;  // empty when the document was read
};
ImportedDocument ReadExportDocument(std::string_view text);

}  // namespace kav
