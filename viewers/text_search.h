// Searching text the way both viewers do: the search text and the line are
// compared upper-cased, so ASCII letters match in either case and every
// other byte (CP437 letters included) only itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "viewers/byte_scan.h"

namespace kav {

class TextFinder {
 public:
  static constexpr size_t npos = std::string_view::npos;

  explicit TextFinder(std::string_view needle);

  // Where the needle first stands in `text`, or npos. An empty needle is
  // found nowhere.
  size_t FindIn(std::string_view text) const;
  bool In(std::string_view text) const { return FindIn(text) != npos; }

  size_t size() const { return upper_.size(); }
  // No line of a DOS text can hold it: it is empty or holds a line end or
  // a Ctrl-Z.
  bool FindsNoLine() const { return finds_no_line_; }
  // It holds a carriage return, which a line holds only in its middle.
  bool HasCarriageReturn() const { return has_carriage_return_; }

 private:
  bool MatchesAt(const char* at) const;

  std::string upper_;
  BytePattern first_;
  BytePattern last_;
  bool finds_no_line_;
  bool has_carriage_return_;
};

}  // namespace kav
