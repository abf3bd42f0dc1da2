#include "viewers/dos_text_reader.h"

#include <algorithm>
#include <cstring>

#include "viewers/byte_scan.h"

namespace kav {
namespace {

// A line's first 255 characters and the byte after them: enough to tell
// whether its last kept character is the CR of its line end.
constexpr size_t kLineBytesKept = kDosLineLimit + 1;

}  // namespace

std::string_view LineText(std::string_view raw, bool ended_by_line_feed) {
  if (ended_by_line_feed && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return raw.substr(0, kDosLineLimit);
}

void DosTextBlocks::Read(int64_t offset, size_t size, FileBlock& block) {
  if (text_end_ >= 0) {
    if (offset >= text_end_) {
      block.Clear();
      return;
    }
    block.Read(file_, offset, std::min<size_t>(size, static_cast<size_t>(text_end_ - offset)));
    return;
  }
  block.Read(file_, offset, size);
  if (block.empty()) return;
  if (const void* stop = std::memchr(block.data(), '\x1A', block.size())) {
    const size_t length = static_cast<size_t>(static_cast<const char*>(stop) - block.data());
    text_end_ = offset + static_cast<int64_t>(length);
    block.Truncate(length);
  }
}

DosTextReader::DosTextReader(RecordFile& file, size_t block_size)
    : blocks_(file), block_size_(std::max<size_t>(block_size, 1)) {
  long_line_.reserve(kLineBytesKept);
}

void DosTextReader::Rewind() {
  blocks_.Forget();
  block_.Clear();
  block_offset_ = 0;
  pos_ = 0;
}

void DosTextReader::Load(int64_t offset, size_t size) {
  blocks_.Read(offset, size, block_);
  block_offset_ = offset;
  pos_ = 0;
}

bool DosTextReader::Fill() {
  if (pos_ < block_.size()) return true;
  Load(block_offset_ + static_cast<int64_t>(block_.size()), block_size_);
  return !block_.empty();
}

bool DosTextReader::AtEnd() { return !Fill(); }

void DosTextReader::Seek(int64_t offset) {
  if (offset >= block_offset_ && offset <= block_offset_ + static_cast<int64_t>(block_.size())) {
    pos_ = static_cast<size_t>(offset - block_offset_);
    return;
  }
  Load(offset, block_size_);
}

std::string_view DosTextReader::ReadLine() {
  if (!Fill()) return {};
  const char* start = block_.data() + pos_;
  size_t left = block_.size() - pos_;
  if (const void* end = std::memchr(start, '\n', left)) {
    const size_t raw = static_cast<size_t>(static_cast<const char*>(end) - start);
    pos_ += raw + 1;
    return LineText(std::string_view(start, raw), true);
  }
  // The line goes on in the next blocks: keep what can be shown, skip the rest.
  long_line_.assign(start, std::min(left, kLineBytesKept));
  pos_ = block_.size();
  bool ended_by_line_feed = false;
  while (Fill()) {
    start = block_.data() + pos_;
    left = block_.size() - pos_;
    const void* end = std::memchr(start, '\n', left);
    const size_t raw = end ? static_cast<size_t>(static_cast<const char*>(end) - start) : left;
    if (long_line_.size() < kLineBytesKept) {
      long_line_.append(start, std::min(raw, kLineBytesKept - long_line_.size()));
    }
    if (end) {
      pos_ += raw + 1;
      ended_by_line_feed = true;
      break;
    }
    pos_ = block_.size();
  }
  return LineText(long_line_, ended_by_line_feed);
}

void DosTextReader::SkipLines(int64_t count) {
  while (count > 0 && Fill()) {
    const char* start = block_.data() + pos_;
    const size_t left = block_.size() - pos_;
    const size_t ends = CountByte(start, left, '\n');
    if (static_cast<int64_t>(ends) >= count) {
      const char* at = start;
      for (int64_t k = 0; k < count; ++k) {
        const size_t rest = left - static_cast<size_t>(at - start);
        at = static_cast<const char*>(std::memchr(at, '\n', rest)) + 1;
      }
      pos_ += static_cast<size_t>(at - start);
      return;
    }
    // A line that runs on is ended by the first line end of the next block
    // (or by the end of the text, where nothing is left to skip anyway).
    count -= static_cast<int64_t>(ends);
    pos_ = block_.size();
  }
}

int64_t DosTextReader::SkipToEnd() {
  int64_t lines = 0;
  bool in_line = false;
  while (Fill()) {
    const char* start = block_.data() + pos_;
    const size_t left = block_.size() - pos_;
    const size_t ends = CountByte(start, left, '\n');
    lines += static_cast<int64_t>(ends);
    in_line = start[left - 1] != '\n';
    pos_ = block_.size();
  }
  return lines + (in_line ? 1 : 0);
}

void DosTextReader::CountLines(size_t from, size_t to, int64_t& lines, int64_t& line_start) const {
  if (from >= to) return;
  const size_t ends = CountByte(block_.data() + from, to - from, '\n');
  if (ends == 0) return;
  lines += static_cast<int64_t>(ends);
  const void* last = memrchr(block_.data() + from, '\n', to - from);
  line_start = block_offset_ + (static_cast<const char*>(last) - block_.data()) + 1;
}

DosTextReader::Search DosTextReader::SlowSearch(const TextFinder& needle, const TextFinder* also) {
  Search search;
  while (!AtEnd()) {
    const int64_t start = offset();
    const std::string_view line = ReadLine();
    if (needle.In(line) && (also == nullptr || also->In(line))) {
      Seek(start);
      search.found = true;
      return search;
    }
    ++search.lines_passed;
  }
  return search;
}

DosTextReader::Search DosTextReader::SkipToLineWith(const TextFinder& needle,
                                                    const TextFinder* also) {
  if (needle.FindsNoLine()) return {false, SkipToEnd()};
  // A CR in the needle may be the one that ends a line: compare whole lines.
  if (needle.HasCarriageReturn()) return SlowSearch(needle, also);

  Search search;
  const size_t length = needle.size();
  // The start of the line the scan is in; everything before `counted` in
  // the block has had its line ends counted.
  int64_t line_start = offset();
  if (!Fill()) return search;
  size_t scan = pos_;
  size_t counted = pos_;
  for (;;) {
    const char* data = block_.data();
    const size_t size = block_.size();
    bool restart = false;
    while (scan + length <= size) {
      const size_t found = needle.FindIn(std::string_view(data + scan, size - scan));
      if (found == TextFinder::npos) break;
      const size_t at = scan + found;
      CountLines(counted, at, search.lines_passed, line_start);
      counted = at;
      const int64_t column_end = block_offset_ + static_cast<int64_t>(at + length) - line_start;
      if (column_end <= static_cast<int64_t>(kDosLineLimit)) {
        Seek(line_start);
        if (also == nullptr) {
          search.found = true;
          return search;
        }
        if (also->In(ReadLine())) {
          Seek(line_start);
          search.found = true;
          return search;
        }
        // Not a line of the kind looked for: go on after it.
        ++search.lines_passed;
        line_start = offset();
        if (!Fill()) return search;
        scan = counted = pos_;
        restart = true;
        break;
      }
      // Past what the line shows: nothing more of this line counts.
      const void* end = std::memchr(data + at, '\n', size - at);
      if (end == nullptr) {
        scan = size;
        break;
      }
      scan = static_cast<size_t>(static_cast<const char*>(end) - data) + 1;
    }
    if (restart) continue;
    CountLines(counted, size, search.lines_passed, line_start);
    // The last length - 1 bytes may begin a match that runs into the next
    // block: read them again with it.
    const size_t again = std::max(scan, size - std::min(size, length - 1));
    const int64_t next = block_offset_ + static_cast<int64_t>(again);
    const size_t seen = size - again;
    const int64_t text_so_far = block_offset_ + static_cast<int64_t>(size);
    Load(next, seen + block_size_);
    if (block_.size() <= seen) {
      // The end of the text: a last line without a line end counts too.
      pos_ = block_.size();
      if (line_start < text_so_far) ++search.lines_passed;
      return search;
    }
    scan = 0;
    counted = seen;
  }
}

}  // namespace kav
