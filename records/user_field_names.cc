/*
 * Gives access to the fields and bits of a user record by name: finding them, turning them into
 * text, checking what was typed and storing it. MakeRows builds one table that pairs a public
 * description with a member pointer; a description's index leads back to its row, where std::visit
 * picks the code for the member's type. An entry should pass CheckNamedFieldEntry before
 * SetNamedField, which reports no errors itself. Both work on StoredFormOf, so the form checked is
 * the form stored. SetEditedNamedField then brings a date's century text into line. The tables are
 * built on first use and never change afterwards.
 */
#include "records/user_field_names.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/text.h"

namespace kav {
namespace {

// What an empty entry is stored as; it is eight characters long like a real MM-DD-YY date, with
// blanks for the digits.
constexpr char kBlankDate[] = "  -  -  ";
constexpr char kBlankTime[] = "  :  ";

using Member = std::variant<FixedText<2> UserRecord::*, FixedText<5> UserRecord::*,
                            FixedText<8> UserRecord::*, FixedText<15> UserRecord::*,
                            FixedText<25> UserRecord::*, FixedText<35> UserRecord::*,
                            FixedText<50> UserRecord::*, FixedText<80> UserRecord::*,
                            uint8_t UserRecord::*, char UserRecord::*, uint16_t UserRecord::*,
                            int16_t UserRecord::*, uint32_t UserRecord::*, int32_t UserRecord::*>;

// The bits as the board's structures name them (RA 2.50's USERS.BBS:
// Attribute, Attribute2, Attribute3; the flags by group and number).
constexpr FieldBit kAttributeBits[] = {
    {"Deleted", 0}, {"ClearScreen", 1},  {"MorePrompt", 2},   {"ANSI", 3},
    {"NoKill", 4},  {"XferPriority", 5}, {"FullScreenEd", 6}, {"QuietMode", 7},
};
constexpr FieldBit kAttribute2Bits[] = {
    {"HotKeys", 0},      {"AVT0", 1},           {"FullScreenViewer", 2}, {"HiddenFromUserlist", 3},
    {"PagePriority", 4}, {"NoEchomailScan", 5}, {"GuestAccount", 6},     {"PostBill", 7},
};
// Only bit 0 has a name here. The other bits cannot be found by name, but SetUserBit keeps them
// when it changes this one.
constexpr FieldBit kAttribute3Bits[] = {{"MailboxSelectedOnly", 0}};
// Names count from 1 and bits from 0: "A1" is mask 1 and "A8" is mask 128. The group letter keeps
// the names apart, which matters because FindNamedUserBit searches across the groups and takes the
// first match.
constexpr FieldBit kFlagsABits[] = {{"A1", 0}, {"A2", 1}, {"A3", 2}, {"A4", 3},
                                    {"A5", 4}, {"A6", 5}, {"A7", 6}, {"A8", 7}};
constexpr FieldBit kFlagsBBits[] = {{"B1", 0}, {"B2", 1}, {"B3", 2}, {"B4", 3},
                                    {"B5", 4}, {"B6", 5}, {"B7", 6}, {"B8", 7}};
constexpr FieldBit kFlagsCBits[] = {{"C1", 0}, {"C2", 1}, {"C3", 2}, {"C4", 3},
                                    {"C5", 4}, {"C6", 5}, {"C7", 6}, {"C8", 7}};
constexpr FieldBit kFlagsDBits[] = {{"D1", 0}, {"D2", 1}, {"D3", 2}, {"D4", 3},
                                    {"D5", 4}, {"D6", 5}, {"D7", 6}, {"D8", 7}};

// Callers get only `field`; the member pointer stays inside this table and is reached again
// through field.index.
struct Row {
  NamedUserField field;
  Member member;
};

// What an entry adds to the place and kind of its member.
struct Extra {
  // A second name the field can be found by. Null means there is none, and SameName never matches
  // null.
  const char* published_name = nullptr;
  EntryRule rule = EntryRule::kPlain;
  // Set for the four dates that have a century text; FollowEditedDate does nothing for a field
  // without it.
  std::optional<UserDate> date = std::nullopt;
  // Does not own its elements, so it must refer to tables that live as long as the program, such
  // as the constexpr arrays above.
  std::span<const FieldBit> bits = {};
  // False keeps the field out of NamedUserFields and FindNamedUserField. UserRecordFields,
  // FindUserRecordField and FindNamedUserBit still reach it.
  bool listed = true;
  int64_t minimum = 0;  // both 0: the member's type decides
  int64_t maximum = 0;
};

// T is deduced from the member pointer, so offset, size, sign and range come from the record's own
// declaration and cannot drift from it. Only name, kind and the extras are stated by hand.
template <typename T>
Row Make(const char* name, NamedFieldKind kind, T UserRecord::*member, Extra extra = {}) {
  NamedUserField field{};
  field.name = name;
  field.kind = kind;
  field.offset = UserFieldOffset(member);
  // Must be decided at compile time: an integer has no kCapacity, and a FixedText has no numeric
  // limits of use here. A uint16_t gives the range 0 to 65535 and size 2.
  if constexpr (std::is_integral_v<T>) {
    field.minimum = std::numeric_limits<T>::min();
    field.maximum = std::numeric_limits<T>::max();
    field.size = sizeof(T);
    field.is_signed = std::is_signed_v<T>;
  } else {
    field.capacity = T::kCapacity;
    field.size = T::kSize;
  }
  // One bound other than 0 is enough to replace both, so a range of 0 to 2 works. A range of 0 to
  // 0 cannot be expressed.
  if (extra.minimum != 0 || extra.maximum != 0) {
    field.minimum = extra.minimum;
    field.maximum = extra.maximum;
  }
  field.published_name = extra.published_name;
  field.rule = extra.rule;
  field.date = extra.date;
  field.bits = extra.bits;
  field.listed = extra.listed;
  return {field, member};
}

constexpr NamedFieldKind kText = NamedFieldKind::kText;
constexpr NamedFieldKind kNumber = NamedFieldKind::kNumber;
constexpr NamedFieldKind kFlags = NamedFieldKind::kFlags;
constexpr NamedFieldKind kDate = NamedFieldKind::kDate;
constexpr NamedFieldKind kTime = NamedFieldKind::kTime;

Extra Published(const char* name) { return {.published_name = name}; }

// The date is what links the field to its century text later on.
Extra DateOf(const char* published_name, UserDate date) {
  return {.published_name = published_name, .date = date};
}

// Sets no published name, so these fields are found by their own name only.
Extra FlagGroup(std::span<const FieldBit> bits) { return {.bits = bits}; }

// Kept as read by kavuser: in the table for its place and names.
Extra Unlisted(const char* published_name, std::span<const FieldBit> bits = {}) {
  return {.published_name = published_name, .bits = bits, .listed = false};
}

// Lists the fields, moves the listed ones to the front and only then numbers them.
std::vector<Row> MakeRows() {
  using U = UserRecord;
  // The kind decides how an entry is checked and shown, the member's type how it is stored. The
  // two must fit: kText on an integer member would compile, but SetNamedFieldText would then store
  // nothing. PasswordCrc is a plain number here; its rule only marks it for callers.
  std::vector<Row> rows = {
      Make("Name", kText, &U::Name, {.published_name = "Name", .rule = EntryRule::kName}),
      Make("Location", kText, &U::Location, Published("Location")),
      Make("Org", kText, &U::Org, Published("Organisation")),
      Make("Address1", kText, &U::Address1, Published("Address1")),
      Make("Address2", kText, &U::Address2, Published("Address2")),
      Make("Address3", kText, &U::Address3, Published("Address3")),
      Make("Handle", kText, &U::Handle, {.published_name = "Handle", .rule = EntryRule::kTrimmed}),
      Make("Comment", kText, &U::Comment, Published("Comment")),
      Make("PasswordCrc", kNumber, &U::PasswordCrc,
           {.published_name = "PasswordCRC", .rule = EntryRule::kPassword}),
      Make("DataPhone", kText, &U::DataPhone, Published("DataPhone")),
      Make("HomePhone", kText, &U::HomePhone, Published("VoicePhone")),
      Make("LastTime", kTime, &U::LastTime, Published("LastTime")),
      Make("LastDate", kDate, &U::LastDate, DateOf("LastDate", UserDate::kLastDate)),
      Make("Options1", kNumber, &U::Options1,
           {.published_name = "Attribute", .bits = kAttributeBits}),
      Make("Options2", kNumber, &U::Options2,
           {.published_name = "Attribute2", .bits = kAttribute2Bits}),
      Make("FlagsA", kFlags, &U::FlagsA, FlagGroup(kFlagsABits)),
      Make("FlagsB", kFlags, &U::FlagsB, FlagGroup(kFlagsBBits)),
      Make("FlagsC", kFlags, &U::FlagsC, FlagGroup(kFlagsCBits)),
      Make("FlagsD", kFlags, &U::FlagsD, FlagGroup(kFlagsDBits)),
      Make("Credit", kNumber, &U::Credit, Published("Credit")),
      Make("Pending", kNumber, &U::Pending, Published("Pending")),
      Make("Msgs", kNumber, &U::Msgs, Published("MsgsPosted")),
      Make("Security", kNumber, &U::Security, Published("Security")),
      Make("Read", kNumber, &U::Read, Published("LastRead")),
      Make("NumberOfCalls", kNumber, &U::NumberOfCalls, Published("NoCalls")),
      Make("Uploads", kNumber, &U::Uploads, Published("Uploads")),
      Make("Downloads", kNumber, &U::Downloads, Published("Downloads")),
      Make("UploadK", kNumber, &U::UploadK, Published("UploadsK")),
      Make("DownloadK", kNumber, &U::DownloadK, Published("DownloadsK")),
      Make("TodayK", kNumber, &U::TodayK, Published("TodayK")),
      Make("TimeUsedToday", kNumber, &U::TimeUsedToday, Published("Elapsed")),
      Make("ScreenLength", kNumber, &U::ScreenLength, Published("ScreenLength")),
      Make("LastPwdChange", kNumber, &U::LastPwdChange, Published("LastPwdChange")),
      Make("Group", kNumber, &U::Group, Published("Group")),
      Make("FirstDate", kDate, &U::FirstDate, DateOf("FirstDate", UserDate::kFirstDate)),
      Make("Birthdate", kDate, &U::Birthdate, DateOf("BirthDate", UserDate::kBirthdate)),
      Make("SubDate", kDate, &U::SubDate, DateOf("SubDate", UserDate::kSubDate)),
      Make("ScreenWidth", kNumber, &U::ScreenWidth, Unlisted("ScreenWidth")),
      Make("Language", kNumber, &U::Language, Published("Language")),
      Make("DateFormat", kNumber, &U::DateFormat,
           {.published_name = "DateFormat",
            .rule = EntryRule::kDateFormat,
            .minimum = kDateDdMmYy,
            .maximum = kDateDdMmmYyyy}),
      Make("ForwardTo", kText, &U::ForwardTo, Published("ForwardTo")),
      Make("MsgArea", kNumber, &U::MsgArea, Published("MsgArea")),
      Make("FileArea", kNumber, &U::FileArea, Published("FileArea")),
      Make("Protocol", NamedFieldKind::kProtocol, &U::Protocol, Published("DefaultProtocol")),
      Make("FileGroup", kNumber, &U::FileGroup, Published("FileGroup")),
      Make("LastDobCheck", kNumber, &U::LastDobCheck, Published("LastDOBCheck")),
      Make("Sex", kNumber, &U::Sex,
           {.published_name = "Sex", .rule = EntryRule::kSex, .minimum = 0, .maximum = 2}),
      Make("XiRecord", kNumber, &U::XiRecord, Unlisted("XIrecord")),
      Make("MsgGroup", kNumber, &U::MsgGroup, Published("MsgGroup")),
      Make("Attribute3", kNumber, &U::Attribute3, Unlisted("Attribute3", kAttribute3Bits)),
      Make("KeptPassword", kText, &U::KeptPassword, Unlisted("Password")),
      // The century texts came with 2.60; 2.50's structure has them as free space.
      Make("LastDateCentury", kText, &U::LastDateCentury, Unlisted(nullptr)),
      Make("FirstDateCentury", kText, &U::FirstDateCentury, Unlisted(nullptr)),
      Make("BirthdateCentury", kText, &U::BirthdateCentury, Unlisted(nullptr)),
      Make("SubDateCentury", kText, &U::SubDateCentury, Unlisted(nullptr)),
  };
  // The listed fields first, so that NamedUserFields() is the head of the
  // one table (one object per field, whichever span found it).
  std::stable_partition(rows.begin(), rows.end(), [](const Row& row) { return row.field.listed; });
  // Has to come after the partition, which moves rows: an index given earlier would lead MemberOf
  // to another field's member.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].field.index = i;
  return rows;
}

// Built at the first call, so it does not depend on the order in which other files' globals are
// set up. The vector is never changed, so references into it stay valid.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

// A copy of the descriptions without the member pointers, because a span needs them side by side.
// The order is that of Rows(), so an index fits both. Pointers returned by the find functions
// point into this vector and last until the program ends.
const std::vector<NamedUserField>& AllFields() {
  static const std::vector<NamedUserField> fields = [] {
    std::vector<NamedUserField> out;
    for (const Row& row : Rows()) out.push_back(row.field);
    return out;
  }();
  return fields;
}

// The number of listed rows is also the length of the head, because MakeRows puts them first.
std::span<const NamedUserField> ListedFields() {
  static const size_t listed = static_cast<size_t>(
      std::count_if(Rows().begin(), Rows().end(), [](const Row& row) { return row.field.listed; }));
  return std::span<const NamedUserField>(AllFields()).first(listed);
}

// Uses nothing but the index, without a range check, so `field` must be a description from this
// table or a copy of one.
const Member& MemberOf(const NamedUserField& field) { return Rows()[field.index].member; }

// Ignores case through UpperString. The null test must stay first, since a string_view cannot be
// made from a null pointer.
bool SameName(std::string_view a, const char* b) {
  return b != nullptr && a.size() == std::string_view(b).size() && UpperString(a) == UpperString(b);
}

// Either name will do: "voicephone" finds HomePhone through its published name. If two fields
// matched, the earlier one in the table would win.
const NamedUserField* FindIn(std::span<const NamedUserField> fields, std::string_view name) {
  for (const NamedUserField& field : fields) {
    if (SameName(name, field.name) || SameName(name, field.published_name)) return &field;
  }
  return nullptr;
}

// Empty text is not a number. Comparing with '0' and '9' directly does not depend on the locale or
// on whether char is signed.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The two-digit number at `at`, or -1.
int TwoDigits(std::string_view text, size_t at) {
  // substr throws if `at` lies beyond the end, so IsDate and IsTime check the size first.
  const std::string_view part = text.substr(at, 2);
  // "07" gives 7 and "7x" gives -1. No real result is negative, so callers can test for failure
  // with a lower bound.
  return part.size() == 2 && IsDigits(part) ? (part[0] - '0') * 10 + (part[1] - '0') : -1;
}

bool IsDate(std::string_view entry) {
  if (entry.size() != 8 || entry[2] != '-' || entry[5] != '-') return false;
  const int month = TwoDigits(entry, 0);
  const int day = TwoDigits(entry, 3);
  // The day is held to 1 to 31 whatever the month. Any two digits will do as the year, 00
  // included.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && TwoDigits(entry, 6) >= 0;
}

bool IsTime(std::string_view entry) {
  if (entry.size() != 5 || entry[2] != ':') return false;
  const int hours = TwoDigits(entry, 0);
  const int minutes = TwoDigits(entry, 3);
  // "23:59" passes and "24:00" does not; the lower bounds turn away the -1 of a part that is no
  // number.
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

// The whole entry must be one number: from_chars takes a leading minus but no blanks or plus sign,
// and stop != end refuses "12x". A value too large for int64_t comes back as an error, not cut
// off.
std::optional<int64_t> ParseDecimal(std::string_view entry) {
  int64_t value = 0;
  const char* end = entry.data() + entry.size();
  const auto [stop, error] = std::from_chars(entry.data(), end, value);
  if (entry.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Trailing blanks are dropped for Name and Handle only; the other texts keep them.
bool IsTrimmed(const NamedUserField& field) {
  return field.rule == EntryRule::kName || field.rule == EntryRule::kTrimmed;
}

// Bit 7 gives 128. A bit number above 7 would be lost in the cast and give the mask 0.
uint8_t BitMask(const NamedUserBit& bit) { return static_cast<uint8_t>(1u << bit.bit.bit); }

}  // namespace

std::span<const NamedUserField> UserRecordFields() { return AllFields(); }
std::span<const NamedUserField> NamedUserFields() { return ListedFields(); }

const NamedUserField* FindNamedUserField(std::string_view name) {
  return FindIn(ListedFields(), name);
}

// Also finds the unlisted fields: "Password" leads to KeptPassword here, while FindNamedUserField
// returns null for it.
const NamedUserField* FindUserRecordField(std::string_view name) {
  return FindIn(AllFields(), name);
}

// Goes through unlisted fields too, so "MailboxSelectedOnly" is found in Attribute3. "B3" gives
// FlagsB with bit 2. The field pointer refers to the shared table and the bit is a copy.
std::optional<NamedUserBit> FindNamedUserBit(std::string_view name) {
  for (const NamedUserField& field : AllFields()) {
    for (const FieldBit& bit : field.bits) {
      if (SameName(name, bit.name)) return NamedUserBit{&field, bit};
    }
  }
  return std::nullopt;
}

bool UserBitIsSet(const UserRecord& record, const NamedUserBit& bit) {
  return (NamedFieldNumber(record, *bit.field) & BitMask(bit)) != 0;
}

void SetUserBit(UserRecord& record, const NamedUserBit& bit, bool set) {
  const int64_t value = NamedFieldNumber(record, *bit.field);
  // Reads, changes one bit and writes back, so the others survive. The mask widens to int before
  // ~, which sets its upper bits too: clearing bit 2 of 15 is 15 & -5 = 11.
  SetNamedFieldNumber(record, *bit.field, set ? value | BitMask(bit) : value & ~BitMask(bit));
}

// A text member has no number and gives 0.
int64_t NamedFieldNumber(const UserRecord& record, const NamedUserField& field) {
  int64_t value = 0;
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        // char may be signed: without this step a protocol byte of 0x81 could read as -127 instead
        // of 129.
        if constexpr (std::is_same_v<T, char>) {
          value = static_cast<unsigned char>(record.*member);
        } else if constexpr (std::is_integral_v<T>) {
          value = static_cast<int64_t>(record.*member);
        }
      },
      MemberOf(field));
  return value;
}

// The view refers to the record's own bytes, so it must not outlive the record or a change to the
// field. A number member gives an empty view.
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
      // A zero byte means no protocol is set. It is shown as empty text, which is also the entry
      // that sets it back to zero.
      return record.Protocol == '\0' ? std::string() : std::string(1, record.Protocol);
    default:
      break;
  }
  return std::string(NamedFieldView(record, field));
}

// Returns nothing when the entry is acceptable, otherwise a message that starts with the field's
// name. The record is not needed and not changed.
std::optional<std::string> CheckNamedFieldEntry(const NamedUserField& field, std::string_view entry,
                                                BoardRelease release) {
  const std::string name = field.name;
  switch (field.kind) {
    case NamedFieldKind::kText: {
      // Measured after trimming, so trailing blanks do not count against the length of Name or
      // Handle, and a Name made only of blanks is refused as empty.
      const std::string stored = StoredFormOf(field, entry);
      if (stored.size() > field.capacity) {
        return name + ": at most " + std::to_string(field.capacity) + " characters";
      }
      if (field.rule == EntryRule::kName && stored.empty()) return name + ": must not be empty";
      return std::nullopt;
    }
    case NamedFieldKind::kNumber: {
      // The highest date format depends on the board's release, so the table's maximum is not used
      // for that field.
      const int64_t maximum =
          field.rule == EntryRule::kDateFormat ? LastDateFormat(release) : field.maximum;
      const std::optional<int64_t> value = ParseDecimal(entry);
      // Both bounds are allowed values: Sex takes 0, 1 and 2.
      if (!value || *value < field.minimum || *value > maximum) {
        return name + ": a number from " + std::to_string(field.minimum) + " to " +
               std::to_string(maximum);
      }
      return std::nullopt;
    }
    case NamedFieldKind::kFlags:
      // Only a capital X counts as set: "X---X---" passes, "x---x---" does not.
      if (entry.size() != 8 || entry.find_first_not_of("X-") != std::string_view::npos) {
        return name + ": eight characters, each \"X\" or \"-\"";
      }
      return std::nullopt;
    case NamedFieldKind::kDate:
      // Empty is allowed because StoredFormOf turns it into the blank date.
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

// Differs from CheckNamedFieldEntry for numbers only: whatever fits the member's bytes is
// accepted, not just the range meant for typing. A Sex of 7 passes here but not there.
std::optional<std::string> CheckNamedFieldValue(const NamedUserField& field,
                                                std::string_view text) {
  if (field.kind != NamedFieldKind::kNumber) return CheckNamedFieldEntry(field, text);
  const int bits = static_cast<int>(8 * field.size);
  // For a signed 16-bit member this gives -32768 to 32767, for an unsigned one 0 to 65535. The
  // member types go up to 32 bits, so the shifts stay well inside int64_t.
  const int64_t minimum = field.is_signed ? -(int64_t{1} << (bits - 1)) : 0;
  const int64_t maximum = (int64_t{1} << (field.is_signed ? bits - 1 : bits)) - 1;
  const std::optional<int64_t> value = ParseDecimal(text);
  if (!value || *value < minimum || *value > maximum) {
    return std::string(field.name) + ": a number from " + std::to_string(minimum) + " to " +
           std::to_string(maximum);
  }
  return std::nullopt;
}

// Gives the text as the record will hold it. It never fails: an entry that breaks the rules comes
// back as some text, so checking remains the caller's part.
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
      // Brings numbers to one spelling: "007" becomes "7". What does not parse is returned
      // unchanged, so the caller can still see that it is no number.
      if (std::optional<int64_t> value = ParseDecimal(entry)) return std::to_string(*value);
      return std::string(entry);
    case NamedFieldKind::kFlags:
      return std::string(entry);
  }
  return std::string(entry);
}

// Makes no range check: 70000 stored in a uint16_t becomes 70000 - 65536 = 4464, and -1 becomes
// 65535. For a text member the call does nothing.
void SetNamedFieldNumber(UserRecord& record, const NamedUserField& field, int64_t value) {
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        if constexpr (std::is_integral_v<T>) {
          // The low bits that fit, as the board's own assignment keeps them.
          record.*member =
              static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint64_t>(value)));
        }
      },
      MemberOf(field));
}

// The counterpart for texts: a number member is left as it is. The text is passed on without the
// length check or trimming of the entry functions.
void SetNamedFieldText(UserRecord& record, const NamedUserField& field, std::string_view text) {
  std::visit(
      [&](auto member) {
        using T = std::decay_t<decltype(record.*member)>;
        if constexpr (!std::is_integral_v<T>) (record.*member).Set(text);
      },
      MemberOf(field));
}

// Writes this one member and nothing else; a kept password or a century text that depends on it is
// left to the caller.
void SetNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry) {
  const std::string stored = StoredFormOf(field, entry);
  switch (field.kind) {
    case NamedFieldKind::kProtocol:
      // An empty entry stores the zero byte. The cast keeps a character above 127 from turning
      // into a negative number.
      SetNamedFieldNumber(record, field,
                          stored.empty() ? 0 : static_cast<unsigned char>(stored[0]));
      break;
    case NamedFieldKind::kFlags:
      SetNamedFieldNumber(record, field, ParseFlagString(stored));
      break;
    case NamedFieldKind::kNumber:
      // Text that is no number is stored as 0, so a mistyped entry must be caught by
      // CheckNamedFieldEntry beforehand.
      SetNamedFieldNumber(record, field, ParseDecimal(stored).value_or(0));
      break;
    default:
      SetNamedFieldText(record, field, stored);
      break;
  }
}

void FollowEditedDate(UserRecord& record, const NamedUserField& field, int this_year,
                      const BoardKeepsCenturyTexts& board_keeps) {
  // Takes the date from the record, so the new date must already be stored. Fields without a
  // linked date pass through unchanged.
  if (field.date) FollowDateCentury(record, *field.date, this_year, board_keeps);
}

void SetEditedNamedField(UserRecord& record, const NamedUserField& field, std::string_view entry,
                         int this_year, const BoardKeepsCenturyTexts& board_keeps) {
  // The store has to come first: in the other order the century would be worked out from the old
  // date.
  SetNamedField(record, field, entry);
  FollowEditedDate(record, field, this_year, board_keeps);
}

// Returns 0 for a field that has no century text, so callers must treat 0 as "none" and not as a
// place in the record.
size_t CenturyTextOffset(const NamedUserField& field) {
  if (!field.date) return 0;
  switch (*field.date) {
    case UserDate::kLastDate:
      return UserFieldOffset(&UserRecord::LastDateCentury);
    case UserDate::kFirstDate:
      return UserFieldOffset(&UserRecord::FirstDateCentury);
    case UserDate::kBirthdate:
      return UserFieldOffset(&UserRecord::BirthdateCentury);
    case UserDate::kSubDate:
      break;
  }
  // kSubDate breaks out of the switch to end here, which leaves no path without a return value.
  return UserFieldOffset(&UserRecord::SubDateCentury);
}

}  // namespace kav
