/*
 * Works out what else in a user record must change along with a password or a date, altering only
 * the record it is handed. A typed password is cut, upper-cased and checksummed, and the same text
 * then goes to the kept copy. For dates, one table of member pointers pairs each date with its
 * century text, one function derives the text from the year, and the two Follow functions differ
 * in when they store it.
 */
#include "records/user_change_rules.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "records/name_case.h"

namespace kav {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How far ahead a date counts as this century.
int YearsAhead(UserDate which) { return which == UserDate::kSubDate ? 50 : 0; }

// A date of the record and its century text.
struct DatedFields {
  FixedText<8> UserRecord::*date;
  FixedText<2> UserRecord::*century;
};

DatedFields FieldsOf(UserDate which) {
  switch (which) {
    case UserDate::kLastDate:
      return {&UserRecord::LastDate, &UserRecord::LastDateCentury};
    case UserDate::kFirstDate:
      return {&UserRecord::FirstDate, &UserRecord::FirstDateCentury};
    case UserDate::kBirthdate:
      return {&UserRecord::Birthdate, &UserRecord::BirthdateCentury};
    case UserDate::kSubDate:
      break;
  }
  // Reached for kSubDate through the break, so every path returns a pair.
  return {&UserRecord::SubDate, &UserRecord::SubDateCentury};
}

constexpr UserDate kUserDates[] = {UserDate::kLastDate, UserDate::kFirstDate, UserDate::kBirthdate,
                                   UserDate::kSubDate};

}  // namespace

void FollowKeptPassword(FixedText<15>& kept, std::string_view upper_password, KeptPasswords rule) {
  if (rule == KeptPasswords::kNotKept) {
    std::fill(kept.bytes.begin(), kept.bytes.end(), '\0');
    return;
  }
  // Read before the fill below, which zeroes the length byte too.
  const uint8_t length = kept.length_byte();
  if (rule == KeptPasswords::kAsRecordShows && (length == 0 || length > FixedText<15>::kCapacity)) {
    return;
  }
  // Nothing of the old password may stay behind the new one.
  std::fill(kept.bytes.begin(), kept.bytes.end(), '\0');
  kept.Set(upper_password);
}

void SetUserPassword(UserRecord& record, std::string_view typed, const PasswordRules& rules) {
  // Cut to 15 characters first, so the checksum and the kept copy come from the same text.
  std::string upper =
      UpperName(typed.substr(0, std::min<size_t>(typed.size(), 15)), rules.name_case);
  record.PasswordCrc = NameChecksum(upper);
  FollowKeptPassword(record.KeptPassword, upper, rules.kept);
  std::fill(upper.begin(), upper.end(), '\0');
}

void ForgetKeptPassword(UserRecord& record) {
  std::fill(record.KeptPassword.bytes.begin(), record.KeptPassword.bytes.end(), '\0');
}

std::optional<std::string> CenturyOfDate(UserDate which, std::string_view date, int this_year) {
  if (date.size() < 8 || !IsDigit(date[6]) || !IsDigit(date[7])) return std::nullopt;
  const int year = (date[6] - '0') * 10 + (date[7] - '0');
  // With this_year 26, "26" gives "20" and "27" gives "19"; for a subscription the limit is 76, so
  // "76" gives "20" and "77" gives "19".
  return std::string(year <= this_year + YearsAhead(which) ? "20" : "19");
}

bool IsCenturyText(const FixedText<2>& century) {
  // bytes[0] is the length, so the digits stand at 1 and 2.
  return century.length_byte() == 2 && IsDigit(century.bytes[1]) && IsDigit(century.bytes[2]);
}

bool HasCenturyText(const UserRecord& record) {
  for (UserDate which : kUserDates) {
    if (IsCenturyText(record.*FieldsOf(which).century)) return true;
  }
  return false;
}

void FollowDateCentury(UserRecord& record, UserDate which, int this_year,
                       const BoardKeepsCenturyTexts& board_keeps) {
  const DatedFields fields = FieldsOf(which);
  FixedText<2>& century = record.*fields.century;
  const std::optional<std::string> text =
      CenturyOfDate(which, (record.*fields.date).view(), this_year);
  if (!text) return;
  // The order matters: the record's own texts are looked at before `board_keeps`, which may be
  // costly, and an empty function counts as no.
  if (IsCenturyText(century) ||
      (century.length_byte() == 0 && (HasCenturyText(record) || (board_keeps && board_keeps())))) {
    century.Set(*text);
  }
}

void FollowNewUserCenturies(UserRecord& record, int this_year,
                            const BoardKeepsCenturyTexts& board_keeps) {
  // Holds the board's answer after the first date that needs it, so four dates ask at most once.
  std::optional<bool> kept;
  for (UserDate which : kUserDates) {
    const DatedFields fields = FieldsOf(which);
    FixedText<2>& century = record.*fields.century;
    // Stricter than FollowDateCentury: a text already there stays, even two digits that disagree
    // with the date.
    if (century.length_byte() != 0) continue;
    const std::optional<std::string> text =
        CenturyOfDate(which, (record.*fields.date).view(), this_year);
    if (!text) continue;
    if (!kept) kept = board_keeps && board_keeps();
    if (*kept) century.Set(*text);
  }
}

}  // namespace kav
