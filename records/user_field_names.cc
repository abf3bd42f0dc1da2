#include "records/user_field_names.h"

#include <charconv>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/text.h"

namespace kav {
namespace {

constexpr char kBlankDate[] = "  -  -  ";
constexpr char kBlankTime[] = "  :  ";

using Member = std::variant<
    FixedText<5> UserRecord::*, FixedText<8> UserRecord::*, FixedText<15> UserRecord::*,
    FixedText<25> UserRecord::*, FixedText<35> UserRecord::*, FixedText<50> UserRecord::*,
    FixedText<80> UserRecord::*, uint8_t UserRecord::*, char UserRecord::*, uint16_t UserRecord::*,
    int16_t UserRecord::*, uint32_t UserRecord::*, int32_t UserRecord::*>;

template <typename T>
NamedUserField Entry(const char* name, NamedFieldKind kind, T UserRecord::*member) {
  const size_t offset = UserFieldOffset(member);
  if constexpr (std::is_integral_v<T>) {
    return {name,
            kind,
            0,
            std::numeric_limits<T>::min(),
            std::numeric_limits<T>::max(),
            offset,
            sizeof(T),
            std::is_signed_v<T>};
  } else {
    return {name, kind, T::kCapacity, 0, 0, offset, T::kSize, false};
  }
}

struct Row {
  NamedUserField field;
  Member member;
};

template <typename T>
Row Make(const char* name, NamedFieldKind kind, T UserRecord::*member) {
  return {Entry(name, kind, member), member};
}

constexpr NamedFieldKind kText = NamedFieldKind::kText;
constexpr NamedFieldKind kNumber = NamedFieldKind::kNumber;
constexpr NamedFieldKind kFlags = NamedFieldKind::kFlags;
constexpr NamedFieldKind kDate = NamedFieldKind::kDate;
constexpr NamedFieldKind kTime = NamedFieldKind::kTime;

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      Make("Name", kText, &UserRecord::Name),
      Make("Location", kText, &UserRecord::Location),
      Make("Org", kText, &UserRecord::Org),
      Make("Address1", kText, &UserRecord::Address1),
      Make("Address2", kText, &UserRecord::Address2),
      Make("Address3", kText, &UserRecord::Address3),
      Make("Handle", kText, &UserRecord::Handle),
      Make("Comment", kText, &UserRecord::Comment),
      Make("PasswordCrc", kNumber, &UserRecord::PasswordCrc),
      Make("DataPhone", kText, &UserRecord::DataPhone),
      Make("HomePhone", kText, &UserRecord::HomePhone),
      Make("LastTime", kTime, &UserRecord::LastTime),
      Make("LastDate", kDate, &UserRecord::LastDate),
      Make("Options1", kNumber, &UserRecord::Options1),
      Make("Options2", kNumber, &UserRecord::Options2),
      Make("FlagsA", kFlags, &UserRecord::FlagsA),
      Make("FlagsB", kFlags, &UserRecord::FlagsB),
      Make("FlagsC", kFlags, &UserRecord::FlagsC),
      Make("FlagsD", kFlags, &UserRecord::FlagsD),
      Make("Credit", kNumber, &UserRecord::Credit),
      Make("Pending", kNumber, &UserRecord::Pending),
      Make("Msgs", kNumber, &UserRecord::Msgs),
      Make("Security", kNumber, &UserRecord::Security),
      Make("Read", kNumber, &UserRecord::Read),
      Make("NumberOfCalls", kNumber, &UserRecord::NumberOfCalls),
      Make("Uploads", kNumber, &UserRecord::Uploads),
      Make("Downloads", kNumber, &UserRecord::Downloads),
      Make("UploadK", kNumber, &UserRecord::UploadK),
      Make("DownloadK", kNumber, &UserRecord::DownloadK),
      Make("TodayK", kNumber, &UserRecord::TodayK),
      Make("TimeUsedToday", kNumber, &UserRecord::TimeUsedToday),
      Make("ScreenLength", kNumber, &UserRecord::ScreenLength),
      Make("LastPwdChange", kNumber, &UserRecord::LastPwdChange),
      Make("Group", kNumber, &UserRecord::Group),
      Make("FirstDate", kDate, &UserRecord::FirstDate),
      Make("Birthdate", kDate, &UserRecord::Birthdate),
      Make("SubDate", kDate, &UserRecord::SubDate),
      Make("Language", kNumber, &UserRecord::Language),
      Make("DateFormat", kNumber, &UserRecord::DateFormat),
      Make("ForwardTo", kText, &UserRecord::ForwardTo),
      Make("MsgArea", kNumber, &UserRecord::MsgArea),
      Make("FileArea", kNumber, &UserRecord::FileArea),
      Make("Protocol", NamedFieldKind::kProtocol, &UserRecord::Protocol),
      Make("FileGroup", kNumber, &UserRecord::FileGroup),
      Make("LastDobCheck", kNumber, &UserRecord::LastDobCheck),
      Make("Sex", kNumber, &UserRecord::Sex),
      Make("MsgGroup", kNumber, &UserRecord::MsgGroup),
  };
  return rows;
}

const std::vector<NamedUserField>& Fields() {
  static const std::vector<NamedUserField> fields = [] {
    std::vector<NamedUserField> out;
    for (const Row& row : Rows()) out.push_back(row.field);
    return out;
  }();
  return fields;
}

const Member& MemberOf(const NamedUserField& field) {
  return Rows()[static_cast<size_t>(&field - Fields().data())].member;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The two-digit number at `at`, or -1.
int TwoDigits(std::string_view text, size_t at) {
  const std::string_view part = text.substr(at, 2);
  return part.size() == 2 && IsDigits(part) ? (part[0] - '0') * 10 + (part[1] - '0') : -1;
}

bool IsDate(std::string_view entry) {
  if (entry.size() != 8 || entry[2] != '-' || entry[5] != '-') return false;
  const int month = TwoDigits(entry, 0);
  const int day = TwoDigits(entry, 3);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && TwoDigits(entry, 6) >= 0;
}

bool IsTime(std::string_view entry) {
  if (entry.size() != 5 || entry[2] != ':') return false;
  const int hours = TwoDigits(entry, 0);
  const int minutes = TwoDigits(entry, 3);
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

std::optional<int64_t> ParseDecimal(std::string_view entry) {
  int64_t value = 0;
  const char* end = entry.data() + entry.size();
  const auto [stop, error] = std::from_chars(entry.data(), end, value);
  if (entry.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool IsTrimmed(const NamedUserField& field) {
  const std::string_view name = field.name;
  return name == "Name" || name == "Handle";
}

}  // namespace

std::span<const NamedUserField> NamedUserFields() { return Fields(); }

const NamedUserField* FindNamedUserField(std::string_view name) {
  const std::string wanted = UpperString(name);
  for (const NamedUserField& field : Fields()) {
    if (UpperString(field.name) == wanted) return &field;
  }
  return nullptr;
}

int64_t NamedFieldNumber(const UserRecord& record, const NamedUserField& field) {
  int64_t value = 0;
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        if constexpr (std::is_integral_v<T>) value = static_cast<int64_t>(record.*member);
      },
      MemberOf(field));
  return value;
}

std::string_view NamedFieldView(const UserRecord& record, const NamedUserField& field) {
  std::string_view view;
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        if constexpr (!std::is_integral_v<T>) view = (record.*member).view();
      },
      MemberOf(field));
  return view;
}

std::string NamedFieldText(const UserRecord& record, const NamedUserField& field) {
  switch (field.kind) {
    case NamedFieldKind::kNumber:
      return std::to_string(NamedFieldNumber(record, field));
    case NamedFieldKind::kFlags:
      return FlagString(static_cast<uint8_t>(NamedFieldNumber(record, field)));
    case NamedFieldKind::kProtocol:
      return record.Protocol == '\0' ? std::string() : std::string(1, record.Protocol);
    default:
      break;
  }
  return std::string(NamedFieldView(record, field));
}

std::optional<std::string> CheckNamedFieldEntry(const NamedUserField& field,
                                                std::string_view entry) {
  const std::string name = field.name;
  switch (field.kind) {
    case NamedFieldKind::kText: {
      const std::string stored = StoredFormOf(field, entry);
      if (stored.size() > field.capacity) {
        return name + ": at most " + std::to_string(field.capacity) + " characters";
      }
      if (name == "Name" && stored.empty()) return name + ": must not be empty";
      return std::nullopt;
    }
    case NamedFieldKind::kNumber: {
      const std::optional<int64_t> value = ParseDecimal(entry);
      if (!value || *value < field.minimum || *value > field.maximum) {
        return name + ": a number from " + std::to_string(field.minimum) + " to " +
               std::to_string(field.maximum);
      }
      return std::nullopt;
    }
    case NamedFieldKind::kFlags:
      if (entry.size() != 8 || entry.find_first_not_of("X-") != std::string_view::npos) {
        return name + ": eight characters, each \"X\" or \"-\"";
      }
      return std::nullopt;
    case NamedFieldKind::kDate:
      if (!entry.empty() && !IsDate(entry)) return name + ": a date as MM-DD-YY, or empty";
      return std::nullopt;
    case NamedFieldKind::kTime:
      if (!entry.empty() && !IsTime(entry)) return name + ": a time as HH:MM, or empty";
      return std::nullopt;
    case NamedFieldKind::kProtocol:
      if (entry.size() > 1) return name + ": one character, or empty";
      return std::nullopt;
  }
  return std::nullopt;
}

std::string StoredFormOf(const NamedUserField& field, std::string_view entry) {
  switch (field.kind) {
    case NamedFieldKind::kText:
      return IsTrimmed(field) ? TrimRight(entry) : std::string(entry);
    case NamedFieldKind::kDate:
      return entry.empty() ? kBlankDate : std::string(entry);
    case NamedFieldKind::kTime:
      return entry.empty() ? kBlankTime : std::string(entry);
    case NamedFieldKind::kProtocol:
      return UpperString(entry);
    case NamedFieldKind::kNumber:
      if (std::optional<int64_t> value = ParseDecimal(entry)) return std::to_string(*value);
      return std::string(entry);
    case NamedFieldKind::kFlags:
      return std::string(entry);
  }
  return std::string(entry);
}

void SetNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry) {
  const std::string stored = StoredFormOf(field, entry);
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        if constexpr (std::is_same_v<T, char>) {
          record.*member = stored.empty() ? '\0' : stored[0];
        } else if constexpr (std::is_integral_v<T>) {
          const int64_t value = field.kind == NamedFieldKind::kFlags
                                    ? ParseFlagString(stored)
                                    : ParseDecimal(stored).value_or(0);
          record.*member = static_cast<T>(value);
        } else {
          (record.*member).Set(stored);
        }
      },
      MemberOf(field));
}

}  // namespace kav
