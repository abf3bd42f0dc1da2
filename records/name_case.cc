/*
 * Upper-cases names and passwords byte by byte through one of two 256-entry tables and takes
 * checksums of the result. The keys follow the rule the caller passes, while the comparison of two
 * names uses the code page table whatever the board's rule. Trimming comes before upper-casing for
 * names; passwords are not trimmed.
 */
#include "records/name_case.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

// The eight letters the code page rule upper-cases besides a to z.
constexpr unsigned char kLower[] = {0x81, 0x82, 0x84, 0x86, 0x87, 0x91, 0x94, 0xA4};
// Paired with kLower by position (0x81 becomes 0x9A), so both lists must keep the same length and
// order.
constexpr unsigned char kUpper[] = {0x9A, 0x90, 0x8E, 0x8F, 0x80, 0x92, 0x99, 0xA5};

using CaseTable = std::array<unsigned char, 256>;

// The table starts with every byte standing for itself, so bytes that no rule names pass through
// unchanged.
CaseTable MakeTable(NameCase rule) {
  CaseTable table{};
  for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<unsigned char>(c);
  for (unsigned char c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  if (rule == NameCase::kCp437) {
    for (size_t i = 0; i < std::size(kLower); ++i) table[kLower[i]] = kUpper[i];
  }
  return table;
}

const CaseTable& TableOf(NameCase rule) {
  // Built on first use and kept until the program ends, so the pointer from UpperNameTable stays
  // valid.
  static const CaseTable ascii = MakeTable(NameCase::kAsciiOnly);
  static const CaseTable cp437 = MakeTable(NameCase::kCp437);
  return rule == NameCase::kCp437 ? cp437 : ascii;
}

}  // namespace

std::optional<NameCase> NameCaseNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "ascii") return NameCase::kAsciiOnly;
  if (lower == "cp437") return NameCase::kCp437;
  return std::nullopt;
}

const char* NameCaseName(NameCase rule) { return rule == NameCase::kCp437 ? "cp437" : "ascii"; }

char UpperNameChar(char c, NameCase rule) {
  // Where char is signed, 0x81 is negative; without the inner cast it would index before the
  // table.
  return static_cast<char>(TableOf(rule)[static_cast<unsigned char>(c)]);
}

const unsigned char* UpperNameTable(NameCase rule) { return TableOf(rule).data(); }

std::string UpperName(std::string_view text, NameCase rule) {
  const CaseTable& table = TableOf(rule);
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return upper;
}

bool RulesDifferFor(std::string_view text) {
  // The two tables differ exactly at the eight letters.
  const CaseTable& ascii = TableOf(NameCase::kAsciiOnly);
  const CaseTable& cp437 = TableOf(NameCase::kCp437);
  return std::any_of(text.begin(), text.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return ascii[byte] != cp437[byte];
  });
}

std::string_view TrimmedName(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  // Covers empty and all-blank names, for which the subtraction below would have no valid
  // positions.
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

uint32_t NameKey(std::string_view name, NameCase rule) {
  // Trimming comes before the cut: two blanks and 60 letters give 50 letters, where cutting first
  // would leave 48.
  return NameChecksum(UpperName(TrimmedName(name).substr(0, 50), rule));
}

uint32_t PasswordKey(std::string_view password, NameCase rule) {
  std::string upper = UpperName(password.substr(0, 15), rule);
  // The key must be taken before the fill, which turns the text into zeros.
  const uint32_t key = NameChecksum(upper);
  std::fill(upper.begin(), upper.end(), '\0');
  return key;
}

IndexRecord IndexRecordFor(const UserRecord& record, NameCase rule) {
  return IndexRecord{NameKey(record.Name.view(), rule), NameKey(record.Handle.view(), rule)};
}

IndexRecord IndexRecordFor(const UserRecord& record) {
  return IndexRecordFor(record, NameCase::kAsciiOnly);
}

std::string ComparedName(std::string_view name) {
  return UpperName(TrimmedName(name), NameCase::kCp437);
}

// Gives the same answer as comparing two ComparedName results, without building the strings.
bool SameName(std::string_view a, std::string_view b) {
  a = TrimmedName(a);
  b = TrimmedName(b);
  // Upper-casing swaps one byte for one byte, so names of different trimmed length cannot be
  // equal.
  if (a.size() != b.size()) return false;
  const CaseTable& table = TableOf(NameCase::kCp437);
  for (size_t i = 0; i < a.size(); ++i) {
    if (table[static_cast<unsigned char>(a[i])] != table[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

}  // namespace kav
