// The one table of the user record's fields: every field of USERS.BBS that
// the toolkit knows by name, for the edit screen, kavuser (show, set,
// --where, the JSON of export and import) and the tests that look at a
// record's bytes.
//
// Data model. One entry per field, in file order: its name, the name the
// board's published USERS.BBS structure gives it (RA 2.50: Organisation for
// Org, VoicePhone for HomePhone, Attribute for Options1, NoCalls for
// NumberOfCalls, ...), where it stands (offset, size, signedness), its kind,
// its entry rule, the date it is (a date brings its century text along on
// a board that keeps one) and, for a flag byte, each bit by the name the
// board's structures give it (Attribute: Deleted, ClearScreen, ...; the
// flag groups: A1 to A8, ..., D1 to D8). A name is found by either of its
// names, letters compared without regard to case.
//
// Most fields are listed: show, the JSON and set know them. A few are in
// the table for their place and name only and are kept as read by
// kavuser: ScreenWidth (914), XiRecord (962), Attribute3 (968), the kept
// password (969, the board's "Password") and the four century texts
// (985-996). The uninterpreted ranges have no entry.
//
// A field's value has one text form (CP437): a text as stored, a number in
// decimal, a flag byte as its flag string ("X-X-----"), the protocol as its
// one letter (empty for the byte 0).
//
// An entry (the text form a person gives) is checked before anything is
// stored, by the field's kind and rule:
//   text      at most its capacity; Name and Handle lose trailing blanks,
//             and Name is never empty
//   number    a decimal within the field's type (Options1 and Options2,
//             PasswordCrc included); Sex 0 (unknown), 1 (male) or 2
//             (female), as the board sets it; DateFormat 1 to 4, or 1 to 8
//             on a 2.6x board and on EleBBS (records/board_records.h)
//   flags     eight characters, each "X" or "-"
//   date      MM-DD-YY (month 01-12, day 01-31), or empty for no date
//   time      HH:MM (00:00 to 23:59), or empty for no time
//   protocol  one character (upper-cased when stored), or empty for none
// A blank date is stored as "  -  -  " and a blank time as "  :  ", as a
// new user's record holds them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/board_records.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"

namespace kav {

enum class NamedFieldKind { kText, kNumber, kFlags, kDate, kTime, kProtocol };

// What an entry must be beyond its kind's form (see the data model).
enum class EntryRule {
  kPlain,
  kTrimmed,     // a text that loses its trailing blanks (Handle)
  kName,        // trimmed and never empty
  kPassword,    // the password's checksum: the edit screen asks for the password itself
  kSex,         // 0 to 2
  kDateFormat,  // 1 to LastDateFormat(release)
};

// A bit of a flag byte by its name: `bit` 0 is the lowest.
struct FieldBit {
  const char* name;
  uint8_t bit;
};

struct NamedUserField {
  const char* name;
  NamedFieldKind kind;
  size_t capacity;  // characters of a text, date or time; 0 otherwise
  int64_t minimum;  // of a number
  int64_t maximum;
  // Where the field stands in a record's image: its first byte (a text's
  // length byte), its size in bytes, and whether a number is signed.
  size_t offset;
  size_t size;
  bool is_signed;
  // The name in the board's published structure; the same name (in any
  // case) when that is ours, nullptr where it names no single field (the
  // four flag groups are its one array Flags).
  const char* published_name = nullptr;
  EntryRule rule = EntryRule::kPlain;
  // A date of the record (its century text's place is CenturyTextOffset).
  std::optional<UserDate> date = std::nullopt;
  // The named bits of a flag byte, lowest first; empty for other fields.
  std::span<const FieldBit> bits = {};
  // Known to show, the JSON and set (see the data model).
  bool listed = true;
  // The entry's place in UserRecordFields().
  size_t index = 0;
};

// Every field of the table: the listed fields in file order, then the
// others in file order.
std::span<const NamedUserField> UserRecordFields();
// The listed fields, in file order: the head of UserRecordFields().
std::span<const NamedUserField> NamedUserFields();
// The listed field of that name or published name, letters compared without
// regard to case.
const NamedUserField* FindNamedUserField(std::string_view name);
// The same over every field of the table.
const NamedUserField* FindUserRecordField(std::string_view name);

// A bit found by its name ("Deleted", "HotKeys", "A1"), letters compared
// without regard to case; its field is one of UserRecordFields().
struct NamedUserBit {
  const NamedUserField* field;
  FieldBit bit;
};
std::optional<NamedUserBit> FindNamedUserBit(std::string_view name);
bool UserBitIsSet(const UserRecord& record, const NamedUserBit& bit);
void SetUserBit(UserRecord& record, const NamedUserBit& bit, bool set);

// The value's text form (see the data model).
std::string NamedFieldText(const UserRecord& record, const NamedUserField& field);
// The stored text of a text, date or time field, without a copy (empty for
// the other kinds): for passes over every record.
std::string_view NamedFieldView(const UserRecord& record, const NamedUserField& field);
// The value of a number, flags or protocol field (the protocol's byte).
int64_t NamedFieldNumber(const UserRecord& record, const NamedUserField& field);
// The same two read straight from a record's image (kUserRecordSize bytes),
// for passes over every record that decode none (inline: they are called
// for every field of every record).
inline std::string_view NamedFieldViewIn(std::string_view image, const NamedUserField& field) {
  const size_t length =
      std::min<size_t>(static_cast<unsigned char>(image[field.offset]), field.size - 1);
  return image.substr(field.offset + 1, length);
}
inline int64_t NamedFieldNumberIn(std::string_view image, const NamedUserField& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.data() + field.offset);
  switch (field.size) {
    case 1:
      return field.is_signed ? int64_t{static_cast<int8_t>(bytes[0])} : int64_t{bytes[0]};
    case 2: {
      const auto bits = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
      return field.is_signed ? int64_t{static_cast<int16_t>(bits)} : int64_t{bits};
    }
    default: {
      const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                            static_cast<uint32_t>(bytes[2]) << 16 |
                            static_cast<uint32_t>(bytes[3]) << 24;
      return field.is_signed ? int64_t{static_cast<int32_t>(bits)} : int64_t{bits};
    }
  }
}

// Why `entry` cannot be stored in the field, as "<Field>: <rule>"
// ("Security: a number from 0 to 65535"), or nullopt when it can. The
// board's release decides DateFormat's range; without one, 2.50's.
std::optional<std::string> CheckNamedFieldEntry(const NamedUserField& field, std::string_view entry,
                                                BoardRelease release = BoardRelease::k250);
// Why `text` is no value the field can hold, as CheckNamedFieldEntry says
// it, or nullopt when it is one: what a question about the records (a rule
// of kavuser's --where) may compare with. A number is any decimal of the
// field's type, also one that no entry may give (Sex 3, DateFormat 5 on a
// 2.50 board): a record may hold it. The other kinds as an entry.
std::optional<std::string> CheckNamedFieldValue(const NamedUserField& field, std::string_view text);
// Stores an entry that CheckNamedFieldEntry accepted. A text keeps the bytes
// behind its new length, as every change of a text does.
void SetNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry);
// The same for an edit made now, in the year whose two digits are
// `this_year`: an edited date brings its century text along
// (FollowDateCentury, which asks `board_keeps` whether the board keeps
// century texts when the record holds none). The edit screen and kavuser
// both store this way.
void SetEditedNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry,
                         int this_year, const BoardKeepsCenturyTexts& board_keeps = {});
// After a date field was stored some other way: its century text follows.
// Nothing happens for any other field.
void FollowEditedDate(UserRecord& record, const NamedUserField& field, int this_year,
                      const BoardKeepsCenturyTexts& board_keeps = {});

// The raw setters under both: a number, flags or protocol field takes the
// low bits of `value` that fit it (as the board's own assignment does); a
// text, date or time field takes `text` (the bytes behind its length stay).
void SetNamedFieldNumber(UserRecord& record, const NamedUserField& field, int64_t value);
void SetNamedFieldText(UserRecord& record, const NamedUserField& field, std::string_view text);

// The entry's form as stored: blank date and time, trimmed Name and Handle,
// upper-cased protocol. Two entries that store the same bytes have the same
// stored form.
std::string StoredFormOf(const NamedUserField& field, std::string_view entry);

// Where the century text of a date field stands (its length byte), or 0
// for a field that is no date.
size_t CenturyTextOffset(const NamedUserField& field);

}  // namespace kav
