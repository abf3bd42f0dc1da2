/*
 * Turns decimal text into integers under several rules that differ in what they trim, which signs
 * they take and what they give for bad or oversized input. Each parser guards its own accumulator,
 * so a change to one limit does not carry over to the others.
 */
#include "platform/decimal.h"

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace kav {

std::optional<int32_t> ParseNumber(std::string_view text) {
  std::string trimmed = Trim(text);
  if (trimmed.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (trimmed[0] == '+' || trimmed[0] == '-') {
    negative = trimmed[0] == '-';
    i = 1;
  }
  if (i == trimmed.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < trimmed.size(); ++i) {
    char c = trimmed[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // One past the largest positive value is let through because the sign is applied later:
    // "-2147483648" fits, and "2147483648" is refused below. Testing at each digit also keeps a
    // long text from overflowing the 64 bits.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
  return static_cast<int32_t>(value);
}

int64_t DigitsValue(std::string_view text) {
  // Eighteen digits stay below 10^18, which fits 64 bits, so the loop needs no overflow test.
  if (text.empty() || text.size() > 18) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int64_t SignedDigitsValue(std::string_view text) {
  if (text.size() > 1 && text[0] == '-') return -DigitsValue(text.substr(1));
  return DigitsValue(text);
}

uint16_t DigitsLow16(std::string_view text) {
  uint32_t value = 0;
  for (char c : Trim(text)) {
    if (c < '0' || c > '9') return 0;
    // Unsigned arithmetic wraps at 2^32, which leaves the low 16 bits right for a text of any
    // length: 70000 gives 4464.
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return static_cast<uint16_t>(value & 0xFFFF);
}

int32_t NumberWithinOrZero(std::string_view text, int32_t lowest, int32_t highest) {
  const int32_t value = ParseNumber(text).value_or(0);
  return value < lowest || value > highest ? 0 : value;
}

int64_t CountOfDigits(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    // Tested before multiplying, so that value * 10 + 9 still fits.
    if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

int64_t DecimalOrZero(std::string_view entry) {
  const std::string text = Trim(entry);
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return 0;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return 0;
    if (value > (INT64_MAX - 9) / 10) return negative ? 0 : INT64_MAX;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

}  // namespace kav
