/*
 * Formats clock readings and trims, re-cases and repeats byte strings, each function returning a
 * new value and keeping no state. Letters are compared with the ASCII ranges instead of asking the
 * C locale, so CP437 bytes from 128 up pass unchanged.
 */
#include "platform/text.h"

#include <cstdio>

namespace kav {
namespace {

// Pads but does not cut: 8 gives "08" and 123 gives "123".
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

std::string TimeString(const WallTime& now) {
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
}

std::string DateString(const WallTime& now) {
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + std::to_string(now.year);
}

std::string UpperString(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ProperName(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    char& c = result[i];
    // Only a blank or the start of the text begins a word, so the letter after an apostrophe or
    // hyphen is lowered.
    bool starts_word = i == 0 || result[i - 1] == ' ';
    if (starts_word) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else {
      c = LowerChar(c);
    }
  }
  return result;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  // An empty or all-blank text has no last non-blank and gives an empty string.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace kav
