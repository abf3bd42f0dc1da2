/*
 * Finds line and block starts in the log by reading backwards from a known line start, in steps of
 * 64 KiB, until an LF gives the answer. The cost thus follows the distance to the answer and not
 * the size of the log. BlockStart keeps its last answer and how far it has looked, so hits are to
 * be passed in file order.
 */
#include "viewers/log_blocks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kav {
namespace {

constexpr size_t kBackStep = 64 * 1024;

}  // namespace

const TextFinder& LogOnFinder() {
  static const TextFinder finder(kLogOnText);
  return finder;
}

bool EndsCallListing(std::string_view line) {
  static const TextFinder lost_carrier("LOST CARRIER");
  static const TextFinder off_line("USER OFF-LINE");
  return line.empty() || LogOnFinder().In(line) || lost_carrier.In(line) || off_line.In(line);
}

int64_t StartOfLineBefore(RecordFile& file, int64_t line_start) {
  // The LF at line_start - 1 ends the line before; the one before it begins it.
  int64_t high = line_start - 1;
  std::string bytes;
  while (high > 0) {
    const int64_t low = std::max<int64_t>(0, high - static_cast<int64_t>(kBackStep));
    file.ReadBytesInto(low, static_cast<size_t>(high - low), bytes);
    if (const void* end = memrchr(bytes.data(), '\n', bytes.size())) {
      return low + (static_cast<const char*>(end) - bytes.data()) + 1;
    }
    // No LF in this stretch, so the line reaches further back; at 0 it is the first line of the
    // file.
    high = low;
  }
  return 0;
}

int64_t EndOfLastEmptyLine(RecordFile& file, int64_t from, int64_t to) {
  int64_t high = to;
  std::string bytes;
  while (high > from) {
    const int64_t low = std::max<int64_t>(from, high - static_cast<int64_t>(kBackStep));
    // Two bytes before the stretch tell whether its first LFs end empty lines.
    const int64_t context = std::min<int64_t>(2, low);
    file.ReadBytesInto(low - context, static_cast<size_t>(high - low + context), bytes);
    const char* data = bytes.data();
    size_t end = bytes.size();
    while (end > static_cast<size_t>(context)) {
      const void* found = memrchr(data + context, '\n', end - static_cast<size_t>(context));
      if (found == nullptr) break;
      const size_t q = static_cast<size_t>(static_cast<const char*>(found) - data);
      const int64_t at = low - context + static_cast<int64_t>(q);
      // The line this LF ends starts right at it, or one CR before it.
      const bool lf_alone = at == 0 || data[q - 1] == '\n';
      // In "a\r\n\r\n" the LF at 4 has a CR at 3 and an LF at 2, so its line is empty and the
      // result is 5. That line starts at the CR, hence at - 1 is held against `from`.
      const bool cr_lf_alone =
          at >= 1 && data[q - 1] == '\r' && (at == 1 || data[q - 2] == '\n') && at - 1 >= from;
      if ((lf_alone && at >= from) || cr_lf_alone) return at + 1;
      end = q;
    }
    high = low;
  }
  return -1;
}

int64_t BlockStart::ForHit(int64_t hit_line_start) {
  const int64_t empty_end = EndOfLastEmptyLine(file_, looked_from_, hit_line_start);
  // A result of -1 means no empty line since the last look, so the earlier block start still
  // holds.
  if (empty_end >= 0) block_start_ = empty_end;
  looked_from_ = hit_line_start;
  return block_start_;
}

}  // namespace kav
