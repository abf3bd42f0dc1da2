#include "users/user_fields.h"

#include <type_traits>

#include "platform/text.h"

namespace kav {
namespace {

constexpr char kDigits[] = "0123456789";
constexpr char kSignedDigits[] = "0123456789-";
constexpr char kPhone[] = "1234567890-()+";

constexpr UserField kFields[] = {
    {'A', 2, 18, 35, 35, "", UserFieldKind::kName, "Name:"},
    {'B', 3, 18, 35, 35, "", UserFieldKind::kTrimmedText, "Handle:"},
    {'C', 4, 18, 25, 25, "", UserFieldKind::kText, "Location:"},
    {'D', 5, 18, 15, 15, "", UserFieldKind::kPassword, "Password:"},
    {'E', 6, 18, 5, 5, kDigits, UserFieldKind::kNumber, "Security:"},
    {'F', 7, 18, 15, 15, kPhone, UserFieldKind::kText, "Home Phone:"},
    {'G', 8, 18, 15, 15, kPhone, UserFieldKind::kText, "Data Phone:"},
    {'H', 9, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags A:"},
    {'I', 10, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags B:"},
    {'J', 11, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags C:"},
    {'K', 12, 18, 8, 8, "-X", UserFieldKind::kFlags, "Flags D:"},
    {'L', 13, 18, 7, 7, kSignedDigits, UserFieldKind::kNumber, "Credit:"},
    {'M', 14, 18, 7, 7, kSignedDigits, UserFieldKind::kNumber, "Pending:"},
    {'N', 15, 18, 4, 4, kSignedDigits, UserFieldKind::kNumber, "Group:"},
    {'O', 16, 18, 7, 0, "", UserFieldKind::kSex, "Sex:"},
    {'P', 17, 11, 35, 35, "", UserFieldKind::kText, "Fwd:"},
    {'Q', 18, 11, 50, 50, "", UserFieldKind::kText, "Adr:"},
    {'R', 19, 11, 50, 50, "", UserFieldKind::kText, "Adr:"},
    {'S', 20, 11, 50, 50, "", UserFieldKind::kText, "Adr:"},
    {'T', 21, 11, 69, 69, "", UserFieldKind::kText, "Cmt:"},
    {':', 22, 11, 50, 50, "", UserFieldKind::kText, "Org:"},
    {'U', 5, 49, 5, 5, "", UserFieldKind::kTime, "Last Time:"},
    {'V', 6, 49, 8, 8, "", UserFieldKind::kDate, "Last Date:"},
    {'W', 7, 49, 8, 8, "", UserFieldKind::kDate, "1st Date:"},
    {'X', 8, 49, 8, 8, "", UserFieldKind::kDate, "Sub Date:"},
    {'Y', 9, 49, 8, 8, "", UserFieldKind::kDate, "Birthdate:"},
    {'Z', 10, 55, 6, 6, kSignedDigits, UserFieldKind::kNumber, "Time Used Today:"},
    {'1', 11, 55, 3, 2, kDigits, UserFieldKind::kNumber, "Screen Length:"},
    {'2', 12, 55, 4, 4, kDigits, UserFieldKind::kNumber, "Last Pwd Change:"},
    {'3', 13, 55, 4, 4, kDigits, UserFieldKind::kNumber, "Last DOB Check:"},
    {'4', 14, 55, 3, 3, kDigits, UserFieldKind::kNumber, "Language:"},
    {'5', 15, 55, 3, 1, "", UserFieldKind::kProtocol, "Protocol:"},
    {'6', 16, 55, 4, 4, kDigits, UserFieldKind::kNumber, "Number Of Calls:"},
    {'7', 2, 72, 7, 7, kDigits, UserFieldKind::kNumber, "D/Ls:"},
    {'8', 3, 72, 7, 7, kDigits, UserFieldKind::kNumber, "U/Ls:"},
    {'9', 4, 73, 7, 7, kDigits, UserFieldKind::kNumber, "D/L K:"},
    {'0', 5, 73, 7, 7, kDigits, UserFieldKind::kNumber, "U/L K:"},
    {'!', 6, 73, 7, 7, kDigits, UserFieldKind::kNumber, "Today:"},
    {'@', 7, 73, 5, 5, kDigits, UserFieldKind::kNumber, "Msgs:"},
    {'#', 8, 73, 7, 7, kDigits, UserFieldKind::kNumber, "Read:"},
    {'$', 9, 75, 5, 5, kDigits, UserFieldKind::kNumber, "F. Area:"},
    {'%', 10, 75, 5, 5, kDigits, UserFieldKind::kNumber, "M. Area:"},
    {'^', 11, 76, 4, 4, kDigits, UserFieldKind::kNumber, "F. Group:"},
    {'&', 12, 76, 4, 4, kDigits, UserFieldKind::kNumber, "M. Group:"},
};

template <typename T>
struct IsFixedText : std::false_type {};
template <size_t N>
struct IsFixedText<FixedText<N>> : std::true_type {};

// Calls `f` with the record's member behind a field key.
template <typename Record, typename F>
void VisitField(Record& r, char key, F&& f) {
  switch (key) {
    case 'A':
      f(r.Name);
      break;
    case 'B':
      f(r.Handle);
      break;
    case 'C':
      f(r.Location);
      break;
    case 'E':
      f(r.Security);
      break;
    case 'F':
      f(r.HomePhone);
      break;
    case 'G':
      f(r.DataPhone);
      break;
    case 'H':
      f(r.FlagsA);
      break;
    case 'I':
      f(r.FlagsB);
      break;
    case 'J':
      f(r.FlagsC);
      break;
    case 'K':
      f(r.FlagsD);
      break;
    case 'L':
      f(r.Credit);
      break;
    case 'M':
      f(r.Pending);
      break;
    case 'N':
      f(r.Group);
      break;
    case 'O':
      f(r.Sex);
      break;
    case 'P':
      f(r.ForwardTo);
      break;
    case 'Q':
      f(r.Address1);
      break;
    case 'R':
      f(r.Address2);
      break;
    case 'S':
      f(r.Address3);
      break;
    case 'T':
      f(r.Comment);
      break;
    case ':':
      f(r.Org);
      break;
    case 'U':
      f(r.LastTime);
      break;
    case 'V':
      f(r.LastDate);
      break;
    case 'W':
      f(r.FirstDate);
      break;
    case 'X':
      f(r.SubDate);
      break;
    case 'Y':
      f(r.Birthdate);
      break;
    case 'Z':
      f(r.TimeUsedToday);
      break;
    case '1':
      f(r.ScreenLength);
      break;
    case '2':
      f(r.LastPwdChange);
      break;
    case '3':
      f(r.LastDobCheck);
      break;
    case '4':
      f(r.Language);
      break;
    case '5':
      f(r.Protocol);
      break;
    case '6':
      f(r.NumberOfCalls);
      break;
    case '7':
      f(r.Downloads);
      break;
    case '8':
      f(r.Uploads);
      break;
    case '9':
      f(r.DownloadK);
      break;
    case '0':
      f(r.UploadK);
      break;
    case '!':
      f(r.TodayK);
      break;
    case '@':
      f(r.Msgs);
      break;
    case '#':
      f(r.Read);
      break;
    case '$':
      f(r.FileArea);
      break;
    case '%':
      f(r.MsgArea);
      break;
    case '^':
      f(r.FileGroup);
      break;
    case '&':
      f(r.MsgGroup);
      break;
    default:
      break;
  }
}

std::string TextOf(const UserRecord& record, char key) {
  std::string text;
  VisitField(record, key, [&](const auto& field) {
    if constexpr (IsFixedText<std::decay_t<decltype(field)>>::value) text = field.text();
  });
  return text;
}

void SetText(UserRecord& record, char key, std::string_view text) {
  VisitField(record, key, [&](auto& field) {
    if constexpr (IsFixedText<std::decay_t<decltype(field)>>::value) field.Set(text);
  });
}

int64_t NumberOf(const UserRecord& record, char key) {
  int64_t value = 0;
  VisitField(record, key, [&](const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_integral_v<T>) value = static_cast<int64_t>(field);
  });
  return value;
}

// Keeps the low bits that fit the field, as the board's own assignment does.
void SetNumber(UserRecord& record, char key, int32_t value) {
  VisitField(record, key, [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_integral_v<T>) {
      field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(value)));
    }
  });
}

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
      return std::to_string(NumberOf(record, field.key));
    case UserFieldKind::kFlags:
      return FlagString(static_cast<uint8_t>(NumberOf(record, field.key)));
    case UserFieldKind::kProtocol:
      return record.Protocol == '\0' ? std::string() : std::string(1, record.Protocol);
    case UserFieldKind::kPassword:
    case UserFieldKind::kSex:
      return std::string();
    default:
      return TextOf(record, field.key);
  }
}

void SetUserField(UserRecord& record, const UserField& field, std::string_view entry) {
  switch (field.kind) {
    case UserFieldKind::kName:
      SetText(record, field.key, Cut(TrimRight(std::string(entry)), 35));
      break;
    case UserFieldKind::kTrimmedText:
      SetText(record, field.key, TrimRight(std::string(entry)));
      break;
    case UserFieldKind::kText:
    case UserFieldKind::kTime:
    case UserFieldKind::kDate:
      SetText(record, field.key, entry);
      break;
    case UserFieldKind::kNumber:
      SetNumber(record, field.key, ParseNumber(entry).value_or(0));
      break;
    case UserFieldKind::kFlags:
      SetNumber(record, field.key, ParseFlagString(entry));
      break;
    case UserFieldKind::kProtocol:
      if (!entry.empty()) record.Protocol = UpperString(std::string(entry.substr(0, 1)))[0];
      break;
    case UserFieldKind::kPassword:
    case UserFieldKind::kSex:
      break;
  }
}

std::optional<UserDate> UserDateOf(char key) {
  switch (key) {
    case 'V':
      return UserDate::kLastDate;
    case 'W':
      return UserDate::kFirstDate;
    case 'X':
      return UserDate::kSubDate;
    case 'Y':
      return UserDate::kBirthdate;
    default:
      return std::nullopt;
  }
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
