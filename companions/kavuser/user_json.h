// User records as JSON: the objects `kavuser` prints and the documents it
// reads back.
//
// Data model. A user object is {"record": N, then every named field of the
// record (records/user_field_names.h) in file order, each bit of Options1
// and Options2 by name after its byte as true or false}: texts, dates, times
// and the protocol as strings in their visible form (each CP437 byte the
// UTF-8 character the screen shows for it, platform/visible_text.h), numbers
// (Options1, Options2 and PasswordCrc too) as numbers, FlagsA to FlagsD as
// eight "X"/"-". An exported object ends with "raw", the record's 1016 bytes
// in Base64. Read back, a member is found by any of its field's names
// (ours or the board's published one) in any case, "record" and "raw" in
// any case too. An export is {"format": "kavuser-users", "version": 1,
// "users": [...]}, one user object a line.
//
// Objects are written here by hand (they are written for every user of a
// board, and fast); documents are read with nlohmann-json.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/user_field_names.h"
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
  // The bits by name it gives ("Deleted": true), in the document's order.
  std::vector<std::pair<std::string, bool>> bits;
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

// The bytes of a document, read in pieces.
class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  // Up to `most` bytes into `into`; 0 at the end.
  virtual size_t Read(char* into, size_t most) = 0;
};

// The longest value (a string, a number) a document may hold: a longer one
// ends the reading with a fault, so that a document takes bounded memory.
inline constexpr size_t kMaxValueBytes = 1 << 20;

// Each user object of the document in `source` as soon as it is read,
// with its place (from 0), while no fault is found; then the document's
// fault as ReadExportDocument gives it, or empty. The document is never
// held: what the reader keeps is one object and 16 bytes an entry for the
// record numbers given twice.
using UserTaker = std::function<void(size_t index, const ImportedUser& user)>;
std::string StreamExportDocument(DocumentSource& source, const UserTaker& take);

// A bit by name (records/user_field_names.h) of a field show and set know:
// "Deleted", "HotKeys", "A1".
std::optional<NamedUserBit> FindListedBit(std::string_view name);

}  // namespace kav
