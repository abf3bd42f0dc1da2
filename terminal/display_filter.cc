/*
 * Copies a text in one pass from left to right, dropping ENQ and judging an escape sequence only
 * once its end has been found. Index i stands at the start of the current item while j scans
 * ahead, so a sequence is either written out again in full or skipped. Nothing is kept between
 * calls.
 */
#include "terminal/display_filter.h"

namespace kav {
namespace {

constexpr char kEsc = '\x1B';
constexpr char kBel = '\x07';
constexpr char kEnq = '\x05';

bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsCsiFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool IsEscapeFinal(char c) { return c >= 0x30 && c <= 0x7E; }
bool IsDisplayFinal(char c) {
  return std::string_view("mHABCDJKsu").find(c) != std::string_view::npos;
}
bool IsStringIntroducer(char c) {
  return std::string_view("]PX^_").find(c) != std::string_view::npos;
}

bool AreDisplayParameters(std::string_view parameters) {
  if (parameters.size() > kMaxDisplayParameters) return false;
  for (char c : parameters) {
    if (!(c >= '0' && c <= '9') && c != ';') return false;
  }
  return true;
}

}  // namespace

std::string FilterDisplaySequences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == kEnq) {
      ++i;
      continue;
    }
    if (c != kEsc) {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 == n) break;  // a lone ESC at the end
    const char introducer = text[i + 1];
    if (introducer == '[') {
      size_t j = i + 2;
      while (j < n && IsParameter(text[j])) ++j;
      const std::string_view parameters = text.substr(i + 2, j - (i + 2));
      const size_t intermediates_start = j;
      while (j < n && IsIntermediate(text[j])) ++j;
      if (j == n || !IsCsiFinal(text[j])) {
        // j is at least i + 2, so the loop still advances. If an ESC broke the sequence, it starts
        // a new one on the next round.
        i = j;  // broken off: the character that broke it is text again
        continue;
      }
      char final_byte = text[j];
      // Must come before the check below, whose set of finals has no f.
      if (final_byte == 'f') final_byte = 'H';
      if (j == intermediates_start && IsDisplayFinal(final_byte) &&
          AreDisplayParameters(parameters)) {
        out += "\x1B[";
        out += parameters;
        out += final_byte;
      }
      i = j + 1;
      continue;
    }
    if (IsStringIntroducer(introducer)) {
      size_t j = i + 2;
      while (j < n) {
        if (text[j] == kBel) {
          ++j;
          break;
        }
        // An ESC without a backslash after it counts as string content and is skipped too.
        if (text[j] == kEsc && j + 1 < n && text[j + 1] == '\\') {
          j += 2;
          break;
        }
        ++j;
      }
      i = j;
      continue;
    }
    size_t j = i + 1;
    while (j < n && IsIntermediate(text[j])) ++j;
    // For ESC ( 0 the scan passes the bracket and takes the 0 here; a character that is no final
    // stays for the next round.
    if (j < n && IsEscapeFinal(text[j])) ++j;
    i = j;
  }
  return out;
}

}  // namespace kav
