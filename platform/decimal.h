// The decimal parsers of the program, one per rule. Each screen reads its
// numbers by the rule it has always had (a caller's entry and a stored file
// must give the same value as before), so the rules differ; each has its
// name here, and no screen parses digits by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kav {

// The board's own rule (Pascal's Val) for the user editor, the system
// information editor and the configuration files: the whole trimmed text as
// a signed decimal ("+" or "-" allowed), or nullopt when it is anything else
// (empty included) or does not fit 32 bits.
std::optional<int32_t> ParseNumber(std::string_view text);

// The menu editor's rule: a text of digits only, at most 18 of them; 0 for
// anything else (an empty text, a sign, a blank).
int64_t DigitsValue(std::string_view text);

// The menu editor's number fields: DigitsValue, and a "-" before the
// digits makes it negative (a lone "-" is 0).
int64_t SignedDigitsValue(std::string_view text);

// The configuration menu's security levels: blanks trimmed, digits only
// (anything else is 0, empty is 0), and the low 16 bits of the value (a
// field of five digits may hold up to 99999).
uint16_t DigitsLow16(std::string_view text);

// The access-template editor's security: ParseNumber's value when it lies
// in `lowest` to `highest`, else 0.
int32_t NumberWithinOrZero(std::string_view text, int32_t lowest, int32_t highest);

// The text viewer's counts: every digit of the text in turn, other
// characters passed over; a count too large for 64 bits is INT64_MAX.
int64_t CountOfDigits(std::string_view text);

// The log viewer's line numbers: the trimmed text as a signed decimal, 0
// when it is not one; past 64 bits a positive number is INT64_MAX and a
// negative one 0.
int64_t DecimalOrZero(std::string_view text);

}  // namespace kav
