/*
 * Reads the whole records of a file a block at a time and hands them on as views, one by one or by
 * the block, and finds records by Name or number. Both passes run through one walker, so they end
 * alike: at the record count taken when they start, at a short read, or when the caller says stop.
 * Names are compared and hashed in one folded form. Looking up a Name reads the whole file each
 * time.
 */
#include "companions/kavuser/record_scan.h"

#include <algorithm>
#include <charconv>

#include "platform/file_block.h"
#include "platform/file_layer.h"
#include "platform/text.h"
#include "records/name_case.h"

namespace kav::kavuser {

namespace {

// The whole records of `file` a block at a time, read into one block placed
// in memory as in the file's pages (the kernel's copy is much faster so, see
// platform/file_block.h), until `take` says to stop or the file ends.
void WalkBlocks(RecordFile& file,
                const std::function<bool(int64_t first, std::string_view images)>& take) {
  const int64_t count = file.RecordCount();
  FileBlock block;
  // With 300 records the blocks begin at 0, 128 and 256, and the last asks for 44.
  for (int64_t first = 0; first < count; first += kRecordsPerBlock) {
    const int64_t wanted = std::min(kRecordsPerBlock, count - first);
    block.Read(file, first * kRecordSize, static_cast<size_t>(wanted * kRecordSize));
    // Rounds down, so a record cut off at the end of a short read is not handed on.
    const int64_t in_block = static_cast<int64_t>(block.size()) / kRecordSize;
    if (in_block > 0 &&
        !take(first, std::string_view(block.data(), static_cast<size_t>(in_block * kRecordSize)))) {
      return;
    }
    if (in_block < wanted) return;
  }
}

}  // namespace

void ForEachRecord(RecordFile& file,
                   const std::function<bool(int64_t number, std::string_view image)>& take) {
  WalkBlocks(file, [&](int64_t first, std::string_view images) {
    // The images point into the block that the next read fills again, so a caller copies what it
    // keeps.
    for (size_t at = 0; at < images.size(); at += kUserRecordSize) {
      const int64_t number = first + static_cast<int64_t>(at / kUserRecordSize);
      if (!take(number, images.substr(at, kUserRecordSize))) return false;
    }
    return true;
  });
}

void ForEachBlock(RecordFile& file,
                  const std::function<void(int64_t first, std::string_view images)>& take) {
  WalkBlocks(file, [&](int64_t first, std::string_view images) {
    take(first, images);
    return true;
  });
}

uint64_t BytesHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return hash;
}

uint64_t UpperNameHash(std::string_view name) { return BytesHash(ComparedName(name)); }

std::string UpperNameOf(std::string_view image) {
  // The first byte is the length. Capped at 35, so a damaged byte of 200 gives 35 characters and
  // not the fields after the Name.
  const size_t length = std::min<size_t>(static_cast<unsigned char>(image[0]), 35);
  return ComparedName(image.substr(1, length));
}

std::vector<int64_t> RecordsNamed(RecordFile& users, std::string_view cp437_name) {
  const std::string wanted = ComparedName(cp437_name);
  std::vector<int64_t> found;
  ForEachRecord(users, [&](int64_t number, std::string_view image) {
    if (UpperNameOf(image) == wanted) found.push_back(number);
    return true;
  });
  return found;
}

std::optional<int64_t> RecordNumberOf(std::string_view argument) {
  if (argument.empty() || argument.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int64_t number = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), number);
  // Only digits get here, so the error is a number too large; from_chars then leaves 0, which
  // would name the first record.
  if (error != std::errc()) return INT64_MAX;
  return number;
}

}  // namespace kav::kavuser
