// One block of a file in memory, read through the file layer, each byte at
// the same place within a memory page as within a page of the file.
//
// Why: the host kernel copies a file's bytes out of its cache several times
// faster when source and destination stand alike within their pages; into
// the 16-byte alignment malloc gives a large buffer, or with the two apart
// by a few bytes, the same copy was five times slower (AMD EPYC, 100 MB in
// blocks of 256 KiB: 7.5 ms against 40 ms), and it was most of a pass.
//
// Data model: one page-aligned allocation, grown (never shrunk) when a read
// needs more; the bytes held are the file's [offset, offset + size), the
// first of them `start` bytes into the allocation, start == offset modulo
// the page. A read that begins within the bytes held keeps them (moved to
// their new place) and asks the file only for the rest, so the few bytes a
// pass carries from one block into the next are never read twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "platform/file_layer.h"

namespace kav {

class FileBlock {
 public:
  static constexpr size_t kPage = 4096;

  // Holds at most `size` bytes of `file` from `offset`; fewer at its end.
  void Read(RecordFile& file, int64_t offset, size_t size);
  // Keeps only the first `size` bytes (no more than it holds).
  void Truncate(size_t size);
  void Clear() { size_ = 0; }

  const char* data() const { return bytes_.get() + start_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data(), size_}; }

 private:
  struct Release {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{kPage}); }
  };
  using Bytes = std::unique_ptr<char[], Release>;

  Bytes bytes_;
  size_t capacity_ = 0;
  size_t start_ = 0;
  size_t size_ = 0;
  int64_t offset_ = 0;
};

}  // namespace kav
