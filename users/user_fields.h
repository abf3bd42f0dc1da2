// The fields of the user edit screen: for each key, where its label and
// value stand, how many cells the value takes, what the editor accepts, and
// how the value is read from and stored into a UserRecord. The screen draws
// and edits from this table; the record's side is tested without a terminal.
//
// Stored values follow the board: a number keeps the low bits that fit its
// field (an entry that is no number stores 0); a flag string's "X" (either
// case) sets its bit; the handle loses its trailing blanks; the name loses
// its trailing blanks and is never stored empty (the screen asks again); a
// protocol entry stores its first character upper-cased, and an empty entry
// keeps the letter the user had.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/config.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"

namespace kav {

enum class UserFieldKind {
  kName,
  kTrimmedText,
  kText,
  kPassword,
  kNumber,
  kFlags,
  kSex,
  kTime,
  kDate,
  kProtocol
};

// How a field's value is read from and stored into the record: a text
// field has `text` and `set_text`, a number (a flag byte, the sex, the
// protocol letter) `number` and `set_number`; the password has neither.
struct UserFieldAccess {
  std::string (*text)(const UserRecord& record);
  void (*set_text)(UserRecord& record, std::string_view text);
  int64_t (*number)(const UserRecord& record);
  void (*set_number)(UserRecord& record, int32_t value);
};

struct UserField {
  char key;
  int row;
  int column;  // of the value; the label ends one blank before it
  int shown;   // cells of the value on screen
  int limit;   // the longest entry
  const char* allowed;
  UserFieldKind kind;
  const char* label;
  UserFieldAccess access;
  // The date of a field of kind kDate (its century text follows it).
  std::optional<UserDate> date = std::nullopt;
};

// Every field, in the order the screen draws them.
std::span<const UserField> UserFields();
const UserField* FindUserField(char key);

// The value as the editor starts from it: the text as stored (the comment
// whole, though only its first cells show), the number in decimal, the
// flag string, the protocol letter (empty for none). Empty for the
// password and the sex.
std::string UserFieldValue(const UserRecord& record, const UserField& field);
// Stores an entry by the field's rules (see the file comment). The name
// must not be empty; the password and the sex are not stored this way.
void SetUserField(UserRecord& record, const UserField& field, std::string_view entry);

// A security level and the four flag groups given to the user (an access
// column of the configuration, an access template).
void ApplyAccess(UserRecord& record, const AccessColumn& access);
// The date behind a field of kind kDate ("V" last date, "W" first date,
// "X" subscription date, "Y" birthdate), or nullopt for any other key.
std::optional<UserDate> UserDateOf(char key);

// The sex as shown ("Unknown", "Male   ", "Female "), or nullptr for a
// value without a label (nothing is shown).
const char* SexLabel(uint8_t sex);
// Unknown, male, female, and round again: only 2 goes back to 0; any other
// value goes up by one (as a byte).
uint8_t NextSex(uint8_t sex);

}  // namespace kav
