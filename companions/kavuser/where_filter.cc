/*
 * Turns the --where arguments into filters and tests record images against them. Parsing does the
 * work that needs doing once: it finds the field and the operator, checks the value and brings it
 * into the form compared later, a number, a date key or upper-cased text. The test then reads the
 * field from each image in that same form, so a change to one side needs the same change on the
 * other. A record has to pass every filter, and an empty list keeps them all. Parsing relies on
 * UsageError not returning, since the lines after such a call use values that it has just found
 * missing.
 */
#include "companions/kavuser/where_filter.h"

#include <charconv>
#include <optional>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/text.h"
#include "platform/visible_text.h"
#include "records/name_case.h"
#include "records/user_field_names.h"
#include "records/user_record.h"

namespace kav::kavuser {
namespace {

struct OperatorText {
  const char* text;
  WhereOperator op;
};
// Longest first, so that "<=" is not read as "<".
constexpr OperatorText kOperators[] = {
    {"==", WhereOperator::kEqual},       {"!=", WhereOperator::kNotEqual},
    {"<=", WhereOperator::kLessOrEqual}, {">=", WhereOperator::kGreaterOrEqual},
    {"<", WhereOperator::kLess},         {">", WhereOperator::kGreater},
    {"=", WhereOperator::kContains},
};

// True for the operators that need an order. Bits, flags and blank dates have none, and the parser
// uses this to turn such rules down.
bool Orders(WhereOperator op) {
  return op == WhereOperator::kLess || op == WhereOperator::kLessOrEqual ||
         op == WhereOperator::kGreater || op == WhereOperator::kGreaterOrEqual;
}

// The caller takes the result without a look, so each field of the date kind must have its name
// here; a new date field needs a line of its own.
std::optional<UserDate> DateOf(std::string_view name) {
  if (name == "LastDate") return UserDate::kLastDate;
  if (name == "FirstDate") return UserDate::kFirstDate;
  if (name == "Birthdate") return UserDate::kBirthdate;
  if (name == "SubDate") return UserDate::kSubDate;
  return std::nullopt;
}

// An empty text is not a number, and neither is one with a sign or a space, so Number can convert
// what passes without an error check.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int Number(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// "MM-DD-YY" as YYYYMMDD, the century given or by the window; nullopt when
// it is no such date.
std::optional<int64_t> DateKey(std::string_view date, std::optional<int> century, UserDate which,
                               int this_year) {
  if (date.size() != 8 || date[2] != '-' || date[5] != '-' || !AllDigits(date.substr(0, 2)) ||
      !AllDigits(date.substr(3, 2)) || !AllDigits(date.substr(6, 2))) {
    return std::nullopt;
  }
  if (!century) {
    const std::optional<std::string> window = CenturyOfDate(which, date, this_year);
    if (!window) return std::nullopt;
    century = Number(*window);
  }
  // Year, month and day in falling weight make the order of the keys the order of the dates. For
  // 07-04-99 with century 19: 1999 * 10000 + 7 * 100 + 4 = 19990704.
  return (int64_t{*century} * 100 + Number(date.substr(6, 2))) * 10000 +
         Number(date.substr(0, 2)) * 100 + Number(date.substr(3, 2));
}

// A record's date as YYYYMMDD: the century from its century text when that
// holds two digits.
std::optional<int64_t> RecordDateKey(std::string_view image, const Filter& filter) {
  const std::string_view date = NamedFieldViewIn(image, *filter.field);
  const size_t at = CenturyTextOffset(*filter.field);
  std::optional<int> century;
  // The century is stored as a length byte followed by its characters. Any length but 2, or a
  // character that is no digit, leaves the century to the window.
  if (static_cast<unsigned char>(image[at]) == 2 && AllDigits(image.substr(at + 1, 2))) {
    century = Number(image.substr(at + 1, 2));
  }
  return DateKey(date, century, filter.date, filter.this_year);
}

// The value's text form straight from the image (see records/user_field_names.h).
std::string TextIn(std::string_view image, const NamedUserField& field) {
  switch (field.kind) {
    case NamedFieldKind::kText:
    case NamedFieldKind::kDate:
    case NamedFieldKind::kTime:
      return std::string(NamedFieldViewIn(image, field));
    case NamedFieldKind::kNumber:
      return std::to_string(NamedFieldNumberIn(image, field));
    case NamedFieldKind::kFlags: {
      const int64_t bits = NamedFieldNumberIn(image, field);
      std::string flags(8, '-');
      for (int bit = 0; bit < 8; ++bit) {
        if ((bits >> bit) & 1) flags[static_cast<size_t>(bit)] = 'X';
      }
      // Bit 0 is the first character, the same order as in the JSON form: the value 3 gives
      // XX------.
      return flags;
    }
    case NamedFieldKind::kProtocol:
      break;
  }
  // Only the protocol kind gets here. Its one byte is the whole value, and zero means that none is
  // set.
  const char letter = image[field.offset];
  return letter == '\0' ? std::string() : std::string(1, letter);
}

template <typename T>
bool Compare(WhereOperator op, const T& value, const T& wanted) {
  switch (op) {
    // Keeps deals with kContains before it calls this, so the case only completes the switch.
    case WhereOperator::kContains:
    case WhereOperator::kEqual:
      return value == wanted;
    case WhereOperator::kNotEqual:
      return value != wanted;
    case WhereOperator::kLess:
      return value < wanted;
    case WhereOperator::kLessOrEqual:
      return value <= wanted;
    case WhereOperator::kGreater:
      return value > wanted;
    case WhereOperator::kGreaterOrEqual:
      break;
  }
  return value >= wanted;
}

// A bit by name ("A1", "Deleted"; "!A1" for the bit clear): the rule, or
// nullopt.
std::optional<Filter> BitRule(std::string_view rule) {
  Filter filter;
  if (rule.starts_with('!')) {
    filter.set = false;
    rule.remove_prefix(1);
  }
  const std::optional<NamedUserBit> bit = FindListedBit(rule);
  if (!bit) return std::nullopt;
  filter.field = bit->field;
  // Kept as a mask, bit 3 as 8. A mask other than 0 is what tells Keeps that this is a bit rule,
  // so `op` and `text` play no part in it.
  filter.bit = static_cast<uint8_t>(1 << bit->bit.bit);
  return filter;
}

}  // namespace

std::vector<Filter> ParseFilters(ShellIo& io, const std::vector<std::string>& wheres,
                                 int this_year) {
  std::vector<Filter> filters;
  for (const std::string& where : wheres) {
    // The whole argument is tried as a bit first, because "!A1" begins with a character that the
    // search for an operator would also find.
    if (std::optional<Filter> bit = BitRule(where)) {
      filters.push_back(*bit);
      continue;
    }
    // The split is at the first operator character, so a value may hold more of them: Name=a=b
    // looks for "a=b" in Name. At place 0 there is no field name, which is also where "!" with an
    // unknown flag ends up.
    const size_t at = where.find_first_of("=!<>");
    if (at == std::string::npos || at == 0) {
      UsageError(io,
                 "--where takes FIELD=TEXT, FIELD==VALUE, FIELD!=VALUE, FIELD<VALUE, "
                 "FIELD<=VALUE, FIELD>VALUE, FIELD>=VALUE or a flag (A1, !D8), not " +
                     ShownArgument(where));
    }
    Filter filter;
    filter.this_year = this_year;
    size_t length = 0;
    for (const OperatorText& candidate : kOperators) {
      if (std::string_view(where).substr(at).starts_with(candidate.text)) {
        filter.op = candidate.op;
        length = std::string_view(candidate.text).size();
        break;
      }
    }
    // Only a "!" without "=" after it gets this far, as in Name!x; the other three characters are
    // operators by themselves.
    if (length == 0) UsageError(io, "--where: no operator in " + ShownArgument(where));
    const std::string name = where.substr(0, at);
    const NamedUserField* field = FindNamedUserField(name);
    if (field == nullptr) {
      // BIT=yes, BIT==no, BIT!=yes.
      std::optional<Filter> bit = BitRule(name);
      const std::optional<bool> yes = YesOrNo(where.substr(at + length));
      if (!bit) UsageError(io, "unknown field " + ShownArgument(name));
      if (!yes || Orders(filter.op))
        UsageError(io, ShownArgument(name) + ": =yes, =no, !=yes or !=no");
      // != turns the answer round: A1!=yes gives true != true, so the bit must be clear, and
      // A1!=no gives false != true, so it must be set.
      bit->set = *yes != (filter.op == WhereOperator::kNotEqual);
      filters.push_back(*bit);
      continue;
    }
    filter.field = field;
    std::optional<std::string> text = TextFromVisible(where.substr(at + length));
    if (!text) UsageError(io, std::string(field->name) + ": characters outside the code page");
    const std::string field_name = field->name;
    if (filter.op == WhereOperator::kContains) {
      // For a number, "=" means the same decimal text and not a part of it, so 1 does not also
      // keep 10 and 21. Other kinds are searched for the text, and an empty one is found in every
      // value.
      if (field->kind == NamedFieldKind::kNumber) {
        if (std::optional<std::string> why = CheckNamedFieldValue(*field, *text)) {
          UsageError(io, Shown(*why));
        }
        filter.text = StoredFormOf(*field, *text);
      } else {
        filter.text = UpperName(*text, NameCase::kCp437);
      }
      filters.push_back(std::move(filter));
      continue;
    }
    switch (field->kind) {
      case NamedFieldKind::kNumber: {
        const char* begin = text->data();
        const char* end = begin + text->size();
        const auto [stop, error] = std::from_chars(begin, end, filter.number);
        // The whole text must be used up: "12x" stops early, and a value too large sets the error.
        // The field's own range is not asked for, so a limit beyond what it can hold may still be
        // compared with.
        if (text->empty() || error != std::errc() || stop != end) {
          UsageError(io, field_name + ": " + ShownArgument(*text) + " is not a number");
        }
        break;
      }
      case NamedFieldKind::kDate: {
        filter.is_date = true;
        filter.date = *DateOf(field->name);
        // An empty value with == or != asks whether the date is blank. With an ordering operator
        // it goes on to DateKey, which turns it down.
        if (text->empty() && !Orders(filter.op)) {
          filter.blank = true;
          break;
        }
        std::optional<int64_t> key;
        if (text->size() == 10 && (*text)[5] == '-' && AllDigits(text->substr(6, 4))) {
          // The four-digit year is taken apart: 07-04-1999 becomes 07-04-99 with century 19. A
          // century given this way goes round the window, which a two-digit year has to use.
          key = DateKey(text->substr(0, 6) + text->substr(8, 2), Number(text->substr(6, 2)),
                        filter.date, this_year);
        } else {
          key = DateKey(*text, std::nullopt, filter.date, this_year);
        }
        if (!key) {
          UsageError(io, field_name + ": " + ShownArgument(*text) +
                             " is not a date (MM-DD-YY or MM-DD-YYYY)");
        }
        filter.number = *key;
        break;
      }
      case NamedFieldKind::kFlags:
        if (Orders(filter.op)) {
          UsageError(io, field_name + ": flags have no order (==, != or a flag by name, A1)");
        }
        [[fallthrough]];
      case NamedFieldKind::kTime:
      case NamedFieldKind::kProtocol:
        if (std::optional<std::string> why = CheckNamedFieldValue(*field, *text)) {
          UsageError(io, Shown(*why));
        }
        // Upper-cased because Keeps upper-cases the record's side too; a lower-case letter left
        // here would never match.
        filter.text = UpperString(StoredFormOf(*field, *text));
        break;
      case NamedFieldKind::kText:
        filter.text = UpperName(*text, NameCase::kCp437);
        break;
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Stops at the first filter that fails. Bit rules and "=" are dealt with before the field's kind
// is looked at, since they leave `number` and the date members unfilled.
bool Keeps(const std::vector<Filter>& filters, std::string_view image) {
  for (const Filter& filter : filters) {
    const NamedUserField& field = *filter.field;
    if (filter.bit != 0) {
      const bool set = (NamedFieldNumberIn(image, field) & filter.bit) != 0;
      if (set != filter.set) return false;
      continue;
    }
    if (filter.op == WhereOperator::kContains) {
      const std::string value = TextIn(image, field);
      if (field.kind == NamedFieldKind::kNumber) {
        if (value != filter.text) return false;
      } else if (UpperName(value, NameCase::kCp437).find(filter.text) == std::string::npos) {
        return false;
      }
      continue;
    }
    if (field.kind == NamedFieldKind::kNumber) {
      if (!Compare(filter.op, NamedFieldNumberIn(image, field), filter.number)) return false;
      continue;
    }
    if (filter.is_date) {
      const std::optional<int64_t> key = RecordDateKey(image, filter);
      if (filter.blank) {
        // With == the record is kept when it has no readable date, with != when it has one. A date
        // text that DateKey cannot read counts as blank.
        if (key.has_value() != (filter.op == WhereOperator::kNotEqual)) return false;
        continue;
      }
      // A blank date has no order.
      if (!key) {
        // A record without a date differs from any date given, so != keeps it; == and the four
        // ordering operators drop it.
        if (filter.op != WhereOperator::kNotEqual) return false;
        continue;
      }
      if (!Compare(filter.op, *key, filter.number)) return false;
      continue;
    }
    // Texts are ordered by their CP437 byte values, not by an alphabet: a letter from 0x80 up
    // comes after Z.
    if (!Compare(filter.op, UpperName(TextIn(image, field), NameCase::kCp437), filter.text)) {
      return false;
    }
  }
  return true;
}

}  // namespace kav::kavuser
