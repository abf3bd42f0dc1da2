/*
 * Lays out the user edit screen and converts between a record's stored values and the text typed
 * for them. A compact table names each record field by a string; the first use resolves those
 * names to pointers and keeps the result in one static list that the lookups share. The usual path
 * is to find a field by its key, take its text, let the user edit it and hand the entry back,
 * where the kind of the record field picks the conversion. The password and the sex are left out
 * of that path in both directions.
 */
#include "users/user_fields.h"

#include <vector>

#include "platform/decimal.h"
#include "platform/text.h"

namespace kav {
namespace {

constexpr char kDigits[] = "0123456789";
constexpr char kSignedDigits[] = "0123456789-";
constexpr char kPhone[] = "1234567890-()+";

// Key, place, cells, entry and label, and the name of the field shown.
struct Place {
  char key;
  int row;
  int key_column;  // of the key's "["
  int column;
  int shown;
  int limit;
  const char* allowed;
  const char* label;
  // Must be a name the record's field table knows: the pointer found for it is later followed
  // without a test for null.
  const char* shows;
  const char* caption = nullptr;
};

// Keys must be unique, since a lookup returns the first match. The value's last cell is column +
// shown - 1: the comment starts at 11 with 69 cells and ends at column 79. The limit may differ
// from the cells shown, as for the screen length, with 3 cells but 2 digits.
constexpr Place kPlaces[] = {
    {'A', 2, 2, 18, 35, 35, "", "Name:", "Name", "Users"},
    {'B', 3, 2, 18, 35, 35, "", "Handle:", "Handle"},
    {'C', 4, 2, 18, 25, 25, "", "Location:", "Location"},
    {'D', 5, 2, 18, 15, 15, "", "Password:", "PasswordCrc"},
    {'E', 6, 2, 18, 5, 5, kDigits, "Security:", "Security"},
    {'F', 7, 2, 18, 15, 15, kPhone, "Home Phone:", "HomePhone"},
    {'G', 8, 2, 18, 15, 15, kPhone, "Data Phone:", "DataPhone"},
    {'H', 9, 2, 18, 8, 8, "-X", "Flags A:", "FlagsA"},
    {'I', 10, 2, 18, 8, 8, "-X", "Flags B:", "FlagsB"},
    {'J', 11, 2, 18, 8, 8, "-X", "Flags C:", "FlagsC"},
    {'K', 12, 2, 18, 8, 8, "-X", "Flags D:", "FlagsD"},
    {'L', 13, 2, 18, 7, 7, kSignedDigits, "Credit:", "Credit"},
    {'M', 14, 2, 18, 7, 7, kSignedDigits, "Pending:", "Pending"},
    {'N', 15, 2, 18, 4, 4, kSignedDigits, "Group:", "Group"},
    {'O', 16, 2, 18, 7, 0, "", "Sex:", "Sex"},
    {'P', 17, 2, 11, 35, 35, "", "Fwd:", "ForwardTo"},
    {'Q', 18, 2, 11, 50, 50, "", "Adr:", "Address1"},
    {'R', 19, 2, 11, 50, 50, "", "Adr:", "Address2"},
    {'S', 20, 2, 11, 50, 50, "", "Adr:", "Address3"},
    {'T', 21, 2, 11, 69, 69, "", "Cmt:", "Comment"},
    {':', 22, 2, 11, 50, 50, "", "Org:", "Org"},
    {'U', 5, 34, 49, 5, 5, "", "Last Time:", "LastTime"},
    {'V', 6, 34, 49, 8, 8, "", "Last Date:", "LastDate"},
    {'W', 7, 34, 49, 8, 8, "", "1st Date:", "FirstDate"},
    {'X', 8, 34, 49, 8, 8, "", "Sub Date:", "SubDate"},
    {'Y', 9, 34, 49, 8, 8, "", "Birthdate:", "Birthdate"},
    {'Z', 10, 34, 55, 6, 6, kSignedDigits, "Time Used Today:", "TimeUsedToday"},
    {'1', 11, 34, 55, 3, 2, kDigits, "Screen Length:", "ScreenLength"},
    {'2', 12, 34, 55, 4, 4, kDigits, "Last Pwd Change:", "LastPwdChange"},
    {'3', 13, 34, 55, 4, 4, kDigits, "Last DOB Check:", "LastDobCheck"},
    {'4', 14, 34, 55, 3, 3, kDigits, "Language:", "Language"},
    {'5', 15, 34, 55, 3, 1, "", "Protocol:", "Protocol"},
    {'6', 16, 34, 55, 4, 4, kDigits, "Number Of Calls:", "NumberOfCalls"},
    {'7', 2, 62, 72, 7, 7, kDigits, "D/Ls:", "Downloads"},
    {'8', 3, 62, 72, 7, 7, kDigits, "U/Ls:", "Uploads"},
    {'9', 4, 62, 73, 7, 7, kDigits, "D/L K:", "DownloadK"},
    {'0', 5, 62, 73, 7, 7, kDigits, "U/L K:", "UploadK"},
    {'!', 6, 62, 73, 7, 7, kDigits, "Today:", "TodayK"},
    {'@', 7, 62, 73, 5, 5, kDigits, "Msgs:", "Msgs"},
    {'#', 8, 62, 73, 7, 7, kDigits, "Read:", "Read"},
    {'$', 9, 62, 75, 5, 5, kDigits, "F. Area:", "FileArea"},
    {'%', 10, 62, 75, 5, 5, kDigits, "M. Area:", "MsgArea"},
    {'^', 11, 62, 76, 4, 4, kDigits, "F. Group:", "FileGroup"},
    {'&', 12, 62, 76, 4, 4, kDigits, "M. Group:", "MsgGroup"},
};

const std::vector<UserField>& Fields() {
  // Built once, at the first call, and never changed afterwards, so pointers and spans into it
  // stay valid while the program runs.
  static const std::vector<UserField> fields = [] {
    std::vector<UserField> out;
    for (const Place& place : kPlaces) {
      // The values are matched by position, so their order must follow the members of UserField.
      out.push_back({place.key, place.row, place.key_column, place.column, place.shown, place.limit,
                     place.allowed, place.label, FindNamedUserField(place.shows), place.caption});
    }
    return out;
  }();
  return fields;
}

// Decided by the record field's rule and not by the screen key, so moving either field to another
// key needs no change here.
bool ShowsNoValue(const UserField& field) {
  return field.field->rule == EntryRule::kPassword || field.field->rule == EntryRule::kSex;
}

}  // namespace

std::span<const UserField> UserFields() { return Fields(); }

const UserField* FindUserField(char key) {
  // The match is exact: "a" does not find the field of "A", so the caller has to upper-case
  // letters first.
  for (const UserField& field : Fields()) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string UserFieldValue(const UserRecord& record, const UserField& field) {
  if (ShowsNoValue(field)) return std::string();
  return NamedFieldText(record, *field.field);
}

void SetUserField(UserRecord& record, const UserField& field, std::string_view entry) {
  const NamedUserField& named = *field.field;
  // An entry for either of these fields is dropped without a sign to the caller, and the record
  // stays as it was.
  if (ShowsNoValue(field)) return;
  switch (named.kind) {
    case NamedFieldKind::kText:
      if (named.rule == EntryRule::kName) {
        SetNamedFieldText(record, named, Cut(TrimRight(entry), named.capacity));
      } else if (named.rule == EntryRule::kTrimmed) {
        SetNamedFieldText(record, named, TrimRight(entry));
      } else {
        // Other text keeps its trailing blanks as typed.
        SetNamedFieldText(record, named, entry);
      }
      break;
    case NamedFieldKind::kTime:
    case NamedFieldKind::kDate:
      SetNamedFieldText(record, named, entry);
      break;
    case NamedFieldKind::kNumber:
      // An entry that cannot be read as a number replaces the old value with 0; it does not leave
      // it standing.
      SetNamedFieldNumber(record, named, ParseNumber(entry).value_or(0));
      break;
    case NamedFieldKind::kFlags:
      SetNamedFieldNumber(record, named, ParseFlagString(entry));
      break;
    case NamedFieldKind::kProtocol:
      // Without this test an empty entry would read the terminating NUL and store 0 over the
      // user's letter. An entry of "zmodem" stores "Z", which is 90.
      if (!entry.empty()) {
        SetNamedFieldNumber(record, named,
                            static_cast<unsigned char>(UpperString(entry.substr(0, 1))[0]));
      }
      break;
  }
}

// All five values are replaced together, and no old flag survives. Only the record in memory
// changes; saving it is left to the caller.
void ApplyAccess(UserRecord& record, const AccessColumn& access) {
  record.Security = access.security;
  record.FlagsA = access.flags[0];
  record.FlagsB = access.flags[1];
  record.FlagsC = access.flags[2];
  record.FlagsD = access.flags[3];
}

std::optional<UserDate> UserDateOf(char key) {
  const UserField* field = FindUserField(key);
  // The result is empty both for a key that is not in the table and for a field that is no date.
  return field != nullptr ? field->field->date : std::nullopt;
}

// The labels are padded to seven cells, the width the table gives the field, so a shorter one
// fully covers a longer one drawn before it.
const char* SexLabel(uint8_t sex) {
  switch (sex) {
    case 0:
      return "Unknown";
    case 1:
      return "Male   ";
    case 2:
      return "Female ";
    default:
      return nullptr;
  }
}

// The normal round is 0, 1, 2, 0. A stray 3 climbs to 255, where the cast turns 256 into 0 and the
// value joins the round again.
uint8_t NextSex(uint8_t sex) { return sex == 2 ? 0 : static_cast<uint8_t>(sex + 1); }

}  // namespace kav
