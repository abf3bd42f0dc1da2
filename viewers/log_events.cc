#include "viewers/log_events.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "viewers/text_search.h"

namespace kav {
namespace {

struct Keyword {
  TextFinder finder;
  int64_t LogEventCounts::*counter;
  // The start of the last line counted for it (lines come in order).
  int64_t counted_line = -1;
};

// The longest keyword less one: a match that starts this near the end of a
// block is read again with the next block.
constexpr size_t kOverlap = sizeof("QUESTIONNAIRE") - 2;

// Counts the keyword's lines in `block` (which starts at `base`, inside the
// line that starts at `line_start`).
void CountIn(Keyword& keyword, std::string_view block, int64_t base, int64_t line_start,
             LogEventCounts& counts) {
  const char* data = block.data();
  const size_t size = block.size();
  const size_t length = keyword.finder.size();
  size_t scan = 0;
  size_t known = 0;  // line_start is the start of the line at `known`
  while (scan + length <= size) {
    const size_t found = keyword.finder.FindIn(std::string_view(data + scan, size - scan));
    if (found == TextFinder::npos) return;
    const size_t at = scan + found;
    if (const void* end = memrchr(data + known, '\n', at - known)) {
      line_start = base + (static_cast<const char*>(end) - data) + 1;
    }
    known = at;
    const bool shown = base + static_cast<int64_t>(at + length) - line_start <=
                       static_cast<int64_t>(kDosLineLimit);
    if (shown && line_start > keyword.counted_line) {
      ++(counts.*keyword.counter);
      keyword.counted_line = line_start;
    }
    // Whatever else this line holds adds nothing more.
    const void* end = std::memchr(data + at, '\n', size - at);
    if (end == nullptr) return;
    scan = known = static_cast<size_t>(static_cast<const char*>(end) - data) + 1;
    line_start = base + static_cast<int64_t>(scan);
  }
}

}  // namespace

LogEventCounts CountLogEvents(RecordFile& file, size_t block_size) {
  Keyword keywords[] = {
      {TextFinder("DOS SHELL"), &LogEventCounts::dos_shells},
      {TextFinder("LOST CARRIER"), &LogEventCounts::hang_ups},
      {TextFinder("UPLOAD"), &LogEventCounts::uploads},
      {TextFinder("DOWNLOAD"), &LogEventCounts::downloads},
      {TextFinder("QUESTIONNAIRE"), &LogEventCounts::questionnaires},
      {TextFinder("EMSI SESSION"), &LogEventCounts::iemsi_sessions},
  };
  LogEventCounts counts;
  DosTextBlocks blocks(file);
  block_size = std::max<size_t>(block_size, 1);
  int64_t base = 0;
  int64_t line_start = 0;  // of the line the block starts in
  size_t seen = 0;         // bytes at the block's start that the last block ended with
  FileBlock block;
  blocks.Read(0, block_size, block);
  while (block.size() > seen) {
    for (Keyword& keyword : keywords) CountIn(keyword, block.view(), base, line_start, counts);
    // The next block starts with the last few bytes of this one; the lines
    // they are in were counted at most once per keyword all the same.
    const size_t keep = std::min(kOverlap, block.size());
    const size_t next = block.size() - keep;
    if (const void* end = memrchr(block.data(), '\n', next)) {
      line_start = base + (static_cast<const char*>(end) - block.data()) + 1;
    }
    base += static_cast<int64_t>(next);
    seen = keep;
    blocks.Read(base, keep + block_size, block);
  }
  return counts;
}

}  // namespace kav
