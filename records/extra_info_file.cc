#include "records/extra_info_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/text.h"

namespace kav {
namespace {

// `Record` is const when encoding and mutable when decoding. Each offset is the one before plus a
// length byte and the capacity: 18 + 1 + 70 = 89, and the last field ends at 196 + 36 = 232.
template <typename Io, typename Record>
void VisitExtraInfo(Io& io, Record& r) {
  io.Field(r.UpdatedDate, 0);
  io.Field(r.UpdatedTime, 9);
  io.Field(r.Comment1, 18);
  io.Field(r.Comment2, 89);
  io.Field(r.AccountName, 160);
  io.Field(r.UpdatedBy, 196);
}

// Records read at a time while looking for a name.
constexpr int64_t kRecordsPerRead = 256;

ExtraInfoRecord NewEntry(std::string_view name, std::string_view date, std::string_view time) {
  ExtraInfoRecord record;
  record.UpdatedDate.Set(date);
  record.UpdatedTime.Set(time);
  record.AccountName.Set(name);
  return record;
}

// The name field of a record image with case ignored, compared in place.
bool NamesMatch(std::string_view image, std::string_view upper_name) {
  // A damaged length such as 255 is held to 35, so the comparison stays inside the field.
  const size_t length = std::min<size_t>(static_cast<uint8_t>(image[160]), 35);
  const std::string_view stored = image.substr(161, length);
  if (stored.size() != upper_name.size()) return false;
  for (size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    // Only the stored side is folded here, so `upper_name` must arrive in upper case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_name[i]) return false;
  }
  return true;
}

}  // namespace

ExtraInfoRecord DecodeExtraInfo(std::string_view image) {
  ExtraInfoRecord record;
  // The lookup passes the rest of its block, so the view is cut to one record first.
  ByteReader reader(image.substr(0, kExtraInfoRecordSize));
  VisitExtraInfo(reader, record);
  return record;
}

std::string EncodeExtraInfo(const ExtraInfoRecord& record) {
  std::string image;
  image.reserve(kExtraInfoRecordSize);
  ByteWriter writer(image);
  VisitExtraInfo(writer, record);
  return image;
}

ExtraInfoEntry LookUpExtraInfo(FileLayer& files, std::string_view name, std::string_view date,
                               std::string_view time) {
  if (!files.Exists(kExtraInfoFileName)) {
    ExtraInfoEntry entry{0, NewEntry(name, date, time)};
    files.ReplaceWhole(kExtraInfoFileName, EncodeExtraInfo(entry.record));
    return entry;
  }
  // Compared as the key is stored: at most 35 characters.
  const std::string upper_name = UpperString(name.substr(0, 35));
  std::unique_ptr<RecordFile> file = files.OpenRecordFile(kExtraInfoFileName, kExtraInfoRecordSize);
  const int64_t count = file->RecordCount();
  constexpr auto kSize = static_cast<int64_t>(kExtraInfoRecordSize);
  // A full read is 256 x 232 = 59392 bytes.
  for (int64_t first = 0; first < count; first += kRecordsPerRead) {
    const int64_t in_block = std::min(kRecordsPerRead, count - first);
    const std::string block = file->ReadBytes(first * kSize, static_cast<size_t>(in_block * kSize));
    // The file may have shrunk since it was counted: only whole records read count.
    const int64_t whole = std::min<int64_t>(in_block, static_cast<int64_t>(block.size()) / kSize);
    for (int64_t i = 0; i < whole; ++i) {
      const std::string_view image = std::string_view(block).substr(static_cast<size_t>(i * kSize));
      if (NamesMatch(image, upper_name)) return {first + i, DecodeExtraInfo(image)};
    }
  }
  // `count` covers whole records only, so the new one overwrites any short tail.
  ExtraInfoEntry entry{count, NewEntry(name, date, time)};
  file->Write(entry.number, EncodeExtraInfo(entry.record));
  return entry;
}

void WriteExtraInfo(FileLayer& files, const ExtraInfoEntry& entry) {
  const std::string upper_name = UpperString(entry.record.AccountName.view());
  if (files.Exists(kExtraInfoFileName)) {
    std::unique_ptr<RecordFile> file =
        files.OpenRecordFile(kExtraInfoFileName, kExtraInfoRecordSize);
    if (entry.number < file->RecordCount()) {
      // Looked at under the record's lock (its refusal is the write's).
      const std::unique_ptr<RangeLock> lock = file->TryLock(entry.number);
      if (lock == nullptr) FailRuntime(EAGAIN, std::string("write ") + kExtraInfoFileName);
      if (file->AtItsName() == HeldFile::kStillNamed &&
          NamesMatch(file->Read(entry.number), upper_name)) {
        file->Write(entry.number, EncodeExtraInfo(entry.record));
        return;
      }
    }
  }
  // The file at the name is another than the one the entry was read from (a
  // restore's copy), or it went: the user's entry there, made when missing.
  const ExtraInfoEntry here =
      LookUpExtraInfo(files, entry.record.AccountName.view(), entry.record.UpdatedDate.view(),
                      entry.record.UpdatedTime.view());
  std::unique_ptr<RecordFile> file = files.OpenRecordFile(kExtraInfoFileName, kExtraInfoRecordSize);
  file->Write(here.number, EncodeExtraInfo(entry.record));
}

}  // namespace kav
