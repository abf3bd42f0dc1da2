#include "platform/file_block.h"

#include <algorithm>
#include <cstring>

namespace kav {

void FileBlock::Read(RecordFile& file, int64_t offset, size_t size) {
  if (offset < 0) {
    size_ = 0;
    char none;
    file.ReadBytesTo(offset, 0, &none);  // the file layer's refusal
    return;
  }
  const int64_t held_end = offset_ + static_cast<int64_t>(size_);
  size_t carried = 0;
  if (size_ > 0 && offset >= offset_ && offset < held_end) {
    carried = std::min(size, static_cast<size_t>(held_end - offset));
  }
  const size_t start = static_cast<size_t>(offset % static_cast<int64_t>(kPage));
  Bytes grown;
  char* target = bytes_.get();
  if (start + size > capacity_) {
    // Whole pages, so that a block a little longer than the last (one that
    // begins a few bytes early) fits the next time as well.
    const size_t capacity = (start + size + kPage - 1) / kPage * kPage;
    grown.reset(static_cast<char*>(::operator new[](capacity, std::align_val_t{kPage})));
    capacity_ = capacity;
    target = grown.get();
  }
  if (carried > 0) {
    std::memmove(target + start, bytes_.get() + start_ + (offset - offset_), carried);
  }
  if (grown) bytes_ = std::move(grown);
  start_ = start;
  offset_ = offset;
  size_ = carried;
  if (size > carried) {
    size_ += file.ReadBytesTo(offset + static_cast<int64_t>(carried), size - carried,
                              bytes_.get() + start_ + carried);
  }
}

void FileBlock::Truncate(size_t size) { size_ = std::min(size_, size); }

}  // namespace kav
