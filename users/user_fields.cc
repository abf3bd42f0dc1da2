#include "users/user_fields.h"

#include <type_traits>

#include "platform/decimal.h"
#include "platform/text.h"

namespace kav {
namespace {

constexpr char kDigits[] = "0123456789";
constexpr char kSignedDigits[] = "0123456789-";
constexpr char kPhone[] = "1234567890-()+";

// The accessors of a text field and of a number field of the record.
template <auto Member>
constexpr UserFieldAccess Text() {
  return {.text = [](const UserRecord& record) { return (record.*Member).text(); },
          .set_text = [](UserRecord& record, std::string_view text) { (record.*Member).Set(text); },
          .number = nullptr,
          .set_number = nullptr};
}

// A number keeps the low bits that fit the field, as the board's own
// assignment does.
template <auto Member>
constexpr UserFieldAccess Number() {
  return {.text = nullptr,
          .set_text = nullptr,
          .number = [](const UserRecord& record) { return static_cast<int64_t>(record.*Member); },
          .set_number =
              [](UserRecord& record, int32_t value) {
                using T = std::remove_reference_t<decltype(record.*Member)>;
                record.*Member = static_cast<T>(
                    static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(value)));
              }};
}

constexpr UserField kFields[] = {
    {'A', 2, 18, 35, 35, "", UserFieldKind::kName, "Name:", Text<&UserRecord::Name>()},
    {'B', 3, 18, 35, 35, "", UserFieldKind::kTrimmedText, "Handle:", Text<&UserRecord::Handle>()},
    {'C', 4, 18, 25, 25, "", UserFieldKind::kText, "Location:", Text<&UserRecord::Location>()},
    {'D', 5, 18, 15, 15, "", UserFieldKind::kPassword, "Password:", {}},
    {'E', 6, 18, 5, 5, kDigits, UserFieldKind::kNumber,
     "Security:", Number<&UserRecord::Security>()},
    {'F', 7, 18, 15, 15, kPhone, UserFieldKind::kText,
     "Home Phone:", Text<&UserRecord::HomePhone>()},
    {'G', 8, 18, 15, 15, kPhone, UserFieldKind::kText,
     "Data Phone:", Text<&UserRecord::DataPhone>()},
    {'H', 9, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags A:", Number<&UserRecord::FlagsA>()},
    {'I', 10, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags B:", Number<&UserRecord::FlagsB>()},
    {'J', 11, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags C:", Number<&UserRecord::FlagsC>()},
    {'K', 12, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags D:", Number<&UserRecord::FlagsD>()},
    {'L', 13, 18, 7, 7, kSignedDigits, UserFieldKind::kNumber,
     "Credit:", Number<&UserRecord::Credit>()},
    {'M', 14, 18, 7, 7, kSignedDigits, UserFieldKind::kNumber,
     "Pending:", Number<&UserRecord::Pending>()},
    {'N', 15, 18, 4, 4, kSignedDigits, UserFieldKind::kNumber,
     "Group:", Number<&UserRecord::Group>()},
    {'O', 16, 18, 7, 0, "", UserFieldKind::kSex, "Sex:", Number<&UserRecord::Sex>()},
    {'P', 17, 11, 35, 35, "", UserFieldKind::kText, "Fwd:", Text<&UserRecord::ForwardTo>()},
    {'Q', 18, 11, 50, 50, "", UserFieldKind::kText, "Adr:", Text<&UserRecord::Address1>()},
    {'R', 19, 11, 50, 50, "", UserFieldKind::kText, "Adr:", Text<&UserRecord::Address2>()},
    {'S', 20, 11, 50, 50, "", UserFieldKind::kText, "Adr:", Text<&UserRecord::Address3>()},
    {'T', 21, 11, 69, 69, "", UserFieldKind::kText, "Cmt:", Text<&UserRecord::Comment>()},
    {':', 22, 11, 50, 50, "", UserFieldKind::kText, "Org:", Text<&UserRecord::Org>()},
    {'U', 5, 49, 5, 5, "", UserFieldKind::kTime, "Last Time:", Text<&UserRecord::LastTime>()},
    {'V', 6, 49, 8, 8, "", UserFieldKind::kDate, "Last Date:", Text<&UserRecord::LastDate>(),
     UserDate::kLastDate},
    {'W', 7, 49, 8, 8, "", UserFieldKind::kDate, "1st Date:", Text<&UserRecord::FirstDate>(),
     UserDate::kFirstDate},
    {'X', 8, 49, 8, 8, "", UserFieldKind::kDate, "Sub Date:", Text<&UserRecord::SubDate>(),
     UserDate::kSubDate},
    {'Y', 9, 49, 8, 8, "", UserFieldKind::kDate, "Birthdate:", Text<&UserRecord::Birthdate>(),
     UserDate::kBirthdate},
    {'Z', 10, 55, 6, 6, kSignedDigits, UserFieldKind::kNumber,
     "Time Used Today:", Number<&UserRecord::TimeUsedToday>()},
    {'1', 11, 55, 3, 2, kDigits, UserFieldKind::kNumber,
     "Screen Length:", Number<&UserRecord::ScreenLength>()},
    {'2', 12, 55, 4, 4, kDigits, UserFieldKind::kNumber,
     "Last Pwd Change:", Number<&UserRecord::LastPwdChange>()},
    {'3', 13, 55, 4, 4, kDigits, UserFieldKind::kNumber,
     "Last DOB Check:", Number<&UserRecord::LastDobCheck>()},
    {'4', 14, 55, 3, 3, kDigits, UserFieldKind::kNumber,
     "Language:", Number<&UserRecord::Language>()},
    {'5', 15, 55, 3, 1, "", UserFieldKind::kProtocol, "Protocol:", Number<&UserRecord::Protocol>()},
    {'6', 16, 55, 4, 4, kDigits, UserFieldKind::kNumber,
     "Number Of Calls:", Number<&UserRecord::NumberOfCalls>()},
    {'7', 2, 72, 7, 7, kDigits, UserFieldKind::kNumber, "D/Ls:", Number<&UserRecord::Downloads>()},
    {'8', 3, 72, 7, 7, kDigits, UserFieldKind::kNumber, "U/Ls:", Number<&UserRecord::Uploads>()},
    {'9', 4, 73, 7, 7, kDigits, UserFieldKind::kNumber, "D/L K:", Number<&UserRecord::DownloadK>()},
    {'0', 5, 73, 7, 7, kDigits, UserFieldKind::kNumber, "U/L K:", Number<&UserRecord::UploadK>()},
    {'!', 6, 73, 7, 7, kDigits, UserFieldKind::kNumber, "Today:", Number<&UserRecord::TodayK>()},
    {'@', 7, 73, 5, 5, kDigits, UserFieldKind::kNumber, "Msgs:", Number<&UserRecord::Msgs>()},
    {'#', 8, 73, 7, 7, kDigits, UserFieldKind::kNumber, "Read:", Number<&UserRecord::Read>()},
    {'$', 9, 75, 5, 5, kDigits, UserFieldKind::kNumber,
     "F. Area:", Number<&UserRecord::FileArea>()},
    {'%', 10, 75, 5, 5, kDigits, UserFieldKind::kNumber,
     "M. Area:", Number<&UserRecord::MsgArea>()},
    {'^', 11, 76, 4, 4, kDigits, UserFieldKind::kNumber,
     "F. Group:", Number<&UserRecord::FileGroup>()},
    {'&', 12, 76, 4, 4, kDigits, UserFieldKind::kNumber,
     "M. Group:", Number<&UserRecord::MsgGroup>()},
};

}  // namespace

std::span<const UserField> UserFields() { return kFields; }

const UserField* FindUserField(char key) {
  for (const UserField& field : kFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string UserFieldValue(const UserRecord& record, const UserField& field) {
  switch (field.kind) {
    case UserFieldKind::kNumber:
      return std::to_string(field.access.number(record));
    case UserFieldKind::kFlags:
      return FlagString(static_cast<uint8_t>(field.access.number(record)));
    case UserFieldKind::kProtocol:
      return record.Protocol == '\0' ? std::string() : std::string(1, record.Protocol);
    case UserFieldKind::kPassword:
    case UserFieldKind::kSex:
      return std::string();
    default:
      return field.access.text(record);
  }
}

void SetUserField(UserRecord& record, const UserField& field, std::string_view entry) {
  switch (field.kind) {
    case UserFieldKind::kName:
      field.access.set_text(record, Cut(TrimRight(std::string(entry)), 35));
      break;
    case UserFieldKind::kTrimmedText:
      field.access.set_text(record, TrimRight(std::string(entry)));
      break;
    case UserFieldKind::kText:
    case UserFieldKind::kTime:
    case UserFieldKind::kDate:
      field.access.set_text(record, entry);
      break;
    case UserFieldKind::kNumber:
      field.access.set_number(record, ParseNumber(entry).value_or(0));
      break;
    case UserFieldKind::kFlags:
      field.access.set_number(record, ParseFlagString(entry));
      break;
    case UserFieldKind::kProtocol:
      if (!entry.empty()) record.Protocol = UpperString(std::string(entry.substr(0, 1)))[0];
      break;
    case UserFieldKind::kPassword:
    case UserFieldKind::kSex:
      break;
  }
}

void ApplyAccess(UserRecord& record, const AccessColumn& access) {
  record.Security = access.security;
  record.FlagsA = access.flags[0];
  record.FlagsB = access.flags[1];
  record.FlagsC = access.flags[2];
  record.FlagsD = access.flags[3];
}

std::optional<UserDate> UserDateOf(char key) {
  const UserField* field = FindUserField(key);
  return field != nullptr ? field->date : std::nullopt;
}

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

uint8_t NextSex(uint8_t sex) { return sex == 2 ? 0 : static_cast<uint8_t>(sex + 1); }

}  // namespace kav
