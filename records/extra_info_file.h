// KAV-EDIT.USR, the system's own notes per user: a binary file in the
// working directory of 232-byte records, no header, one record per user
// name in the order the records were made. Records are never removed,
// renamed or reordered: a user whose name changes gets a new record.
//
//   offset size  field
//        0    9  UpdatedDate  string[8]  MM-DD-YY of the last save (or of the entry's making)
//        9    9  UpdatedTime  string[8]  HH:MM of the same event
//       18   71  Comment1     string[70] the sysop's first comment line
//       89   71  Comment2     string[70] the second
//      160   36  AccountName  string[35] the user's Name: the key, compared with case ignored
//      196   36  UpdatedBy    string[35] who last saved the user or closed the notes
//
// A damaged file is read safely: a short last record is not used (a new
// record goes where it starts, at the end of the whole records), and a
// length byte above its field's capacity reads as the capacity. The bytes
// behind the texts are kept as read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_bytes.h"

namespace kav {

class FileLayer;

inline constexpr char kExtraInfoFileName[] = "KAV-EDIT.USR";
inline constexpr size_t kExtraInfoRecordSize = 232;

struct ExtraInfoRecord {
  FixedText<8> UpdatedDate;   //   0
  FixedText<8> UpdatedTime;   //   9
  FixedText<70> Comment1;     //  18
  FixedText<70> Comment2;     //  89
  FixedText<35> AccountName;  // 160
  FixedText<35> UpdatedBy;    // 196

  bool operator==(const ExtraInfoRecord&) const = default;
};

// `image` must hold at least kExtraInfoRecordSize bytes; only those are read.
ExtraInfoRecord DecodeExtraInfo(std::string_view image);
// Exactly kExtraInfoRecordSize bytes.
std::string EncodeExtraInfo(const ExtraInfoRecord& record);

// A user's entry: its record and record number.
struct ExtraInfoEntry {
  int64_t number = 0;
  ExtraInfoRecord record;
};

// The entry of `name`: the first whole record whose AccountName equals it
// with case ignored. Without one, a new record (dated `date`, timed `time`,
// AccountName `name`, empty comments and UpdatedBy) is made and written:
// the file is created holding it when missing, else it goes after the last
// whole record.
ExtraInfoEntry LookUpExtraInfo(FileLayer& files, std::string_view name, std::string_view date,
                               std::string_view time);

// Writes `entry` back at its record number, in place, when that record of
// the KAV-EDIT.USR at the name still holds the entry's AccountName (looked
// at under the record's lock). Otherwise, when the file was replaced (a
// restore's copy renamed over it), erased or rewritten since the entry was
// read, it goes to that user's entry in the file there, made when missing
// (as LookUpExtraInfo makes one), never over another user's notes.
void WriteExtraInfo(FileLayer& files, const ExtraInfoEntry& entry);

}  // namespace kav
