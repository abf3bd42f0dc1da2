// The fields of a user record by the names they carry in the board's
// published layout (Name, Security, FlagsA, LastDate, ...), for programs
// that read and change records by name rather than through the edit screen.
//
// Data model. Every named field of UserRecord has one entry, in file order:
// its name, its kind and, for a text, its capacity. A field's value has one
// text form (CP437): a text as stored, a number in decimal, a flag byte as
// its flag string ("X-X-----"), the protocol as its one letter (empty for
// the byte 0). The uninterpreted ranges have no name.
//
// An entry (the text form a person gives) is checked before anything is
// stored, by the field's rule:
//   text      at most its capacity; Name and Handle lose trailing blanks,
//             and Name is never empty
//   number    a decimal within the field's type (Options1 and Options2,
//             PasswordCrc and Sex included)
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

#include "records/user_record.h"

namespace kav {

enum class NamedFieldKind { kText, kNumber, kFlags, kDate, kTime, kProtocol };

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
};

// Every named field, in file order.
std::span<const NamedUserField> NamedUserFields();
// The field of that name, letters compared without regard to case.
const NamedUserField* FindNamedUserField(std::string_view name);

// The value's text form (see the data model).
std::string NamedFieldText(const UserRecord& record, const NamedUserField& field);
// The stored text of a text, date or time field, without a copy (empty for
// the other kinds): for passes over every record.
std::string_view NamedFieldView(const UserRecord& record, const NamedUserField& field);
// The value of a number or flags field.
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
// ("Security: a number from 0 to 65535"), or nullopt when it can.
std::optional<std::string> CheckNamedFieldEntry(const NamedUserField& field,
                                                std::string_view entry);
// Stores an entry that CheckNamedFieldEntry accepted. A text keeps the bytes
// behind its new length, as every change of a text does.
void SetNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry);

// The entry's form as stored: blank date and time, trimmed Name and Handle,
// upper-cased protocol. Two entries that store the same bytes have the same
// stored form.
std::string StoredFormOf(const NamedUserField& field, std::string_view entry);

}  // namespace kav
