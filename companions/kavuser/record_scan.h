// Passes over every record of USERS.BBS and the ways a USER argument names
// a record: by its number, or by its Name without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/user_record.h"

namespace kav {
class RecordFile;
}

namespace kav::kavuser {

inline constexpr int64_t kRecordSize = static_cast<int64_t>(kUserRecordSize);
// Records read at a time by the passes over the whole file: about 128 KB,
// a block that stays in the processor's cache while it is looked at.
inline constexpr int64_t kRecordsPerBlock = 128;

// Every whole record of USERS.BBS in order, in blocks read into one buffer:
// `take` gets the number and the image and returns false to stop. Records
// the board appends meanwhile are not read; a file cut short ends the pass.
void ForEachRecord(RecordFile& file,
                   const std::function<bool(int64_t number, std::string_view image)>& take);

// The same a block of whole records at a time: `take` gets the first
// record's number and the block's images, one after the other.
void ForEachBlock(RecordFile& file,
                  const std::function<void(int64_t first, std::string_view images)>& take);

// A hash (64-bit FNV-1a) of a Name as names are compared (ComparedName,
// records/name_case.h: trimmed, a to z and the eight national letters
// without regard to case), so that two Names that are one have one hash.
uint64_t UpperNameHash(std::string_view name);

// A hash (64-bit FNV-1a) of bytes.
uint64_t BytesHash(std::string_view bytes);

// The Name of a record's image, as compared (ComparedName).
std::string UpperNameOf(std::string_view image);

// Record numbers whose Name is `name` (SameName: case ignored).
std::vector<int64_t> RecordsNamed(RecordFile& users, std::string_view cp437_name);

// The record number an argument of digits gives (INT64_MAX when it is too
// large for one), or nullopt when it is not all digits.
std::optional<int64_t> RecordNumberOf(std::string_view argument);

}  // namespace kav::kavuser
