// The rules that choose users (`list --where`, `set --where`), each one
// FIELD OPERATOR VALUE or a flag by name; a record is chosen when every
// rule holds.
//
//   FIELD=TEXT     a text, date, time, flags or protocol field holds TEXT
//                  (case ignored); a number field equals it
//   FIELD==VALUE   the whole value equals VALUE (case ignored)
//   FIELD!=VALUE   it does not
//   FIELD<VALUE, FIELD<=VALUE, FIELD>VALUE, FIELD>=VALUE
//                  numbers as numbers, dates as dates, texts and times as
//                  texts (case ignored); flags have no order
//   BIT            a bit by name is set: a flag, A1 to D8, or a bit of
//                  Attribute or Attribute2 (Deleted, HotKeys, ...); !BIT
//                  it is clear; BIT=yes, BIT=no, BIT!=yes the same
//
// A FIELD is any name of a field (ours or the board's published one), in
// any case.
//
// A date VALUE is MM-DD-YY or MM-DD-YYYY. A record's date takes its
// century from the record's century text where the board keeps one (two
// digits), else from the window the date edits use
// (records/user_change_rules.h); a two-digit VALUE takes it from that
// window. A blank date has no order: only != holds for it (and == with an
// empty VALUE).
//
// The rules are looked at in a record's image (no decoding), because they
// are asked of every record of the board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/user_change_rules.h"

namespace kav {
class ShellIo;
struct NamedUserField;
}  // namespace kav

namespace kav::kavuser {

enum class WhereOperator {
  kContains,
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual
};

struct Filter {
  const NamedUserField* field = nullptr;
  WhereOperator op = WhereOperator::kContains;
  std::string text;    // CP437; upper-cased for a text
  int64_t number = 0;  // a number field's value, a date's YYYYMMDD
  // A flag by name: the bit of the field's byte, and whether it is to be set.
  uint8_t bit = 0;
  bool set = true;
  bool is_date = false;
  bool blank = false;  // a date compared with the empty VALUE: no date
  UserDate date = UserDate::kLastDate;
  int this_year = 0;  // two digits, for the century window
};

// The rules of the --where values, `this_year` the current year's two
// digits; a usage error names the first bad one. A rule asks what records
// hold, so it compares with any value of the field's type
// (CheckNamedFieldValue): DateFormat=5 or Sex=3 on any board.
std::vector<Filter> ParseFilters(ShellIo& io, const std::vector<std::string>& wheres,
                                 int this_year);

// Whether the record whose image (kUserRecordSize bytes) is `image` keeps
// every rule.
bool Keeps(const std::vector<Filter>& filters, std::string_view image);

}  // namespace kav::kavuser
