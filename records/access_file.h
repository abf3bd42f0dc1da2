// ACCESS.KAV, the access templates: a binary file in the working directory
// of 77-byte records numbered 0 to 100 (record N at byte N x 77), no header.
// A template is a name (string[70]) and the four user flag groups A to D
// (bit 0 is flag 1) followed by a security level (uint16, little-endian). A
// template with an empty name is not in use. A new file holds 101 records
// of zero bytes (7777 bytes). Written by accedit, read by the user editor.
//
// A damaged file is read safely: a record that the file does not hold
// whole (past the end, or a short last record) reads as an empty template,
// and a name's length byte above 70 reads as 70. The bytes behind a name
// are kept as read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_bytes.h"

namespace kav {

class FileLayer;
class RecordFile;

inline constexpr char kAccessFileName[] = "ACCESS.KAV";
inline constexpr size_t kAccessRecordSize = 77;
inline constexpr int kAccessTemplateCount = 101;
inline constexpr int kLastAccessTemplate = kAccessTemplateCount - 1;

struct AccessTemplate {
  FixedText<70> Name;     //  0
  uint8_t FlagsA = 0;     // 71
  uint8_t FlagsB = 0;     // 72
  uint8_t FlagsC = 0;     // 73
  uint8_t FlagsD = 0;     // 74
  uint16_t Security = 0;  // 75

  bool operator==(const AccessTemplate&) const = default;
};

// `image` must hold at least kAccessRecordSize bytes; only those are read.
AccessTemplate DecodeAccessTemplate(std::string_view image);
// Exactly kAccessRecordSize bytes.
std::string EncodeAccessTemplate(const AccessTemplate& record);

// The bytes of a new file: 101 empty templates.
std::string NewAccessFile();
// Writes the new file when ACCESS.KAV is missing; true when it did.
bool CreateAccessFileIfMissing(FileLayer& files);

// Template `number` of ACCESS.KAV (which must exist); empty when the file
// does not hold that record whole.
AccessTemplate ReadAccessTemplate(FileLayer& files, int number);

struct NumberedTemplate {
  int64_t number;
  AccessTemplate record;
};
// Every whole record of ACCESS.KAV (which must exist) whose name is not
// empty, in file order.
std::vector<NumberedTemplate> NamedAccessTemplates(FileLayer& files);

// ACCESS.KAV kept open while accedit edits it, one record at a time.
class AccessFile {
 public:
  // Opens ACCESS.KAV (which must exist); a failure ends the run.
  explicit AccessFile(FileLayer& files);
  ~AccessFile();

  // Record `number`, or an empty template where the file does not hold it whole.
  AccessTemplate Read(int number);
  // Writes record `number` in place (one seek, one write).
  void Write(int number, const AccessTemplate& record);

 private:
  std::unique_ptr<RecordFile> file_;
};

}  // namespace kav
