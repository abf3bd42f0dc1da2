// A file held in memory behind the file layer's RecordFile, for tests of
// code that streams a file: it counts the reads and the largest one asked
// for, so a test can tell that a file is read in blocks and not whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_layer.h"

namespace kav::testing {

class MemoryFile : public RecordFile {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  int64_t RecordCount() override { return SizeInBytes(); }
  std::string Read(int64_t index) override { return ReadBytes(index, 1); }
  void Write(int64_t index, std::string_view record) override {
    bytes_.replace(static_cast<size_t>(index), record.size(), record);
  }
  // Nobody else has the file: every lock is granted.
  std::unique_ptr<RangeLock> TryLock(int64_t) override { return std::make_unique<RangeLock>(); }
  std::string ReadBytes(int64_t offset, size_t size) override {
    ++reads_;
    largest_read_ = std::max(largest_read_, size);
    if (offset >= SizeInBytes()) return {};
    return bytes_.substr(static_cast<size_t>(offset), size);
  }
  int64_t SizeInBytes() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t Append(std::string_view bytes) override {
    const int64_t landed = SizeInBytes();
    bytes_.append(bytes);
    return landed;
  }
  bool TakeBackAppend(int64_t offset, size_t size) override {
    if (SizeInBytes() != offset + static_cast<int64_t>(size)) return false;
    bytes_.resize(static_cast<size_t>(offset));
    return true;
  }

  std::string& bytes() { return bytes_; }
  int reads() const { return reads_; }
  size_t largest_read() const { return largest_read_; }

 private:
  std::string bytes_;
  int reads_ = 0;
  size_t largest_read_ = 0;
};

}  // namespace kav::testing
