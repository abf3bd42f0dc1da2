/*
 * Reads and writes the access templates, either through the file layer by name or through an
 * AccessFile that stays open. Both ways share one field list, so decoding and encoding cannot
 * drift apart. Record numbers are checked against the file's size before a read, and a record out
 * of reach comes back as a default template.
 */
#include "records/access_file.h"

#include "platform/file_layer.h"

namespace kav {
namespace {

// The one place that binds fields to offsets. Io is a ByteReader with a mutable record or a
// ByteWriter with a const one, so a field added here is both read and written.
template <typename Io, typename Record>
void VisitAccessTemplate(Io& io, Record& r) {
  io.Field(r.Name, 0);
  io.Field(r.FlagsA, 71);
  io.Field(r.FlagsB, 72);
  io.Field(r.FlagsC, 73);
  io.Field(r.FlagsD, 74);
  io.Field(r.Security, 75);
}

constexpr size_t kRecordsPerBlock = 256;

}  // namespace

AccessTemplate DecodeAccessTemplate(std::string_view image) {
  AccessTemplate record;
  ByteReader reader(image.substr(0, kAccessRecordSize));
  VisitAccessTemplate(reader, record);
  return record;
}

std::string EncodeAccessTemplate(const AccessTemplate& record) {
  std::string image;
  image.reserve(kAccessRecordSize);
  ByteWriter writer(image);
  VisitAccessTemplate(writer, record);
  return image;
}

std::string NewAccessFile() { return std::string(kAccessTemplateCount * kAccessRecordSize, '\0'); }

bool CreateAccessFileIfMissing(FileLayer& files) {
  if (files.Exists(kAccessFileName)) return false;
  files.ReplaceWhole(kAccessFileName, NewAccessFile());
  return true;
}

AccessTemplate ReadAccessTemplate(FileLayer& files, int number) {
  const int64_t size = files.SizeOf(kAccessFileName).value_or(0);
  const int64_t offset = static_cast<int64_t>(number) * static_cast<int64_t>(kAccessRecordSize);
  // Record 100 starts at 7700 and needs a file of 7777 bytes; one byte less and it reads as empty.
  if (number < 0 || offset + static_cast<int64_t>(kAccessRecordSize) > size) return {};
  return DecodeAccessTemplate(files.ReadAt(kAccessFileName, offset, kAccessRecordSize));
}

std::vector<NumberedTemplate> NamedAccessTemplates(FileLayer& files) {
  std::vector<NumberedTemplate> named;
  int64_t number = 0;
  // Blocks of whole records: only a short last block can end in a part of one.
  files.ReadBlocks(kAccessFileName, kRecordsPerBlock * kAccessRecordSize,
                   [&](std::string_view block) {
                     // The number runs on across blocks and also counts unnamed records, so it
                     // stays the record's place in the file.
                     for (size_t at = 0; at + kAccessRecordSize <= block.size();
                          at += kAccessRecordSize, ++number) {
                       AccessTemplate record = DecodeAccessTemplate(block.substr(at));
                       if (!record.Name.empty()) named.push_back({number, record});
                     }
                     return true;
                   });
  return named;
}

AccessFile::AccessFile(FileLayer& files)
    : file_(files.OpenRecordFile(kAccessFileName, kAccessRecordSize)) {}

// Defined here because the header only declares RecordFile, and unique_ptr needs the complete type
// to delete it.
AccessFile::~AccessFile() = default;

AccessTemplate AccessFile::Read(int number) {
  if (number < 0 || number >= file_->RecordCount()) return {};
  return DecodeAccessTemplate(file_->Read(number));
}

void AccessFile::Write(int number, const AccessTemplate& record) {
  file_->Write(number, EncodeAccessTemplate(record));
}

}  // namespace kav
