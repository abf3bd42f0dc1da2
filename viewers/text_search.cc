/*
 * Upper-cases the needle once in the constructor, then searches a text by scanning for two of the
 * needle's bytes at their fixed distance and comparing in full only at the places found.
 */
#include "viewers/text_search.h"

#include "platform/text.h"

namespace kav {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The '\0' keeps front() and back() from being called on an empty string; the scan does not use
// it, since FindIn returns first for an empty needle.
TextFinder::TextFinder(std::string_view needle)
    : upper_(UpperString(needle)),
      first_(CaseFolded(upper_.empty() ? '\0' : upper_.front())),
      last_(CaseFolded(upper_.empty() ? '\0' : upper_.back())),
      finds_no_line_(upper_.empty() || upper_.find_first_of("\n\x1A") != std::string::npos),
      has_carriage_return_(upper_.find('\r') != std::string::npos) {}

bool TextFinder::MatchesAt(const char* at) const {
  for (size_t k = 0; k < upper_.size(); ++k) {
    if (Upper(at[k]) != upper_[k]) return false;
  }
  return true;
}

size_t TextFinder::FindIn(std::string_view text) const {
  if (upper_.empty() || text.size() < upper_.size()) return npos;
  const size_t distance = upper_.size() - 1;
  // Candidates have the first and the last character in place; the rest
  // is compared only there.
  size_t from = 0;
  while (from + distance < text.size()) {
    const size_t p =
        from + FindBytePair(text.data() + from, text.size() - from, first_, last_, distance);
    if (p + distance >= text.size()) return npos;
    if (MatchesAt(text.data() + p)) return p;
    from = p + 1;
  }
  return npos;
}

}  // namespace kav
