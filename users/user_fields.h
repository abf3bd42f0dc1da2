// The fields of the user edit screen: for each key, where its label and
// value stand, how many cells the value takes, what the editor accepts, and
// which field of the record it shows (by its name in the one table of the
// record's fields, records/user_field_names.h, which says the field's place
// in the record, its kind, its rule and the date it is). The screen draws
// and edits from this table; the record's side is tested without a
// terminal.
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
#include "records/user_field_names.h"
#include "records/user_record.h"

namespace kav {

struct UserField {
  char key;
  int row;
  int key_column;  // of the "[" before the key
  int column;      // of the value; the label ends one blank before it
  int shown;       // cells of the value on screen
  int limit;       // the longest entry
  const char* allowed;
  const char* label;
  // The field of the record shown here.
  const NamedUserField* field;
  // A heading of the block the field starts, at column 6 of its row
  // ("Users" before the name), or nullptr.
  const char* caption = nullptr;
};

// The column of a field's caption.
inline constexpr int kUserFieldCaptionColumn = 6;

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
// The date behind a date field's key ("V" last date, "W" first date, "X"
// subscription date, "Y" birthdate), or nullopt for any other key.
std::optional<UserDate> UserDateOf(char key);

// The sex as shown ("Unknown", "Male   ", "Female "), or nullptr for a
// value without a label (nothing is shown).
const char* SexLabel(uint8_t sex);
// Unknown, male, female, and round again: only 2 goes back to 0; any other
// value goes up by one (as a byte).
uint8_t NextSex(uint8_t sex);

}  // namespace kav
