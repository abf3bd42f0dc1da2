/*
 * Turns menu records and whole menu files into structs and back, makes blank ones and gives hot
 * keys their screen text. A single field list holds the record layout and serves both the reader
 * and the writer, so the two directions cannot disagree about an offset. In a file the first
 * record becomes the prompt and the others the lines, and encoding writes them in that order.
 */
#include "records/menu_record.h"

#include "platform/safe_text.h"

namespace kav {
namespace {

// Record is deduced as MenuRecord when decoding and const MenuRecord when encoding. The fields
// follow each other without gaps: Display at 131 takes a length byte and 135 characters, so HotKey
// starts at 267.
template <typename Io, typename Record>
void VisitMenuRecord(Io& io, Record& r) {
  io.Field(r.ActionType, 0);
  io.Field(r.MinSecurity, 1);
  io.Field(r.MaxSecurity, 3);
  io.Field(r.FlagsOff, 5);
  io.Field(r.FlagsOn, 9);
  io.Field(r.TimeLeft, 13);
  io.Field(r.TimeUsed, 15);
  io.Field(r.Age, 17);
  io.Field(r.Terminal, 18);
  io.Field(r.MinSpeed, 19);
  io.Field(r.MaxSpeed, 23);
  io.Field(r.CreditNeeded, 27);
  io.Field(r.FlatCost, 31);
  io.Field(r.TimeCost, 35);
  io.Field(r.Nodes, 39);
  io.Field(r.Groups, 71);
  io.Field(r.StartTime, 103);
  io.Field(r.StopTime, 117);
  io.Field(r.Display, 131);
  io.Field(r.HotKey, 267);
  io.Field(r.Data, 276);
  io.Field(r.Foreground, 412);
  io.Field(r.Background, 413);
  io.Field(r.Reserved, 414);
}

}  // namespace

MenuRecord DecodeMenuRecord(std::string_view image) {
  MenuRecord record;
  // The cut matters because DecodeMenuFile passes everything from a record's start to the end of
  // the file.
  ByteReader reader(image.substr(0, kMenuRecordSize));
  VisitMenuRecord(reader, record);
  return record;
}

std::string EncodeMenuRecord(const MenuRecord& record) {
  std::string image;
  image.reserve(kMenuRecordSize);
  ByteWriter writer(image);
  VisitMenuRecord(writer, record);
  return image;
}

void BlankMenuLine(MenuRecord& record) {
  record.ActionType = 0;
  record.MinSecurity = record.MaxSecurity = 0;
  record.FlagsOff = {};
  record.FlagsOn = {};
  record.TimeLeft = record.TimeUsed = 0;
  record.Age = 0;
  record.Terminal = 3;
  record.MinSpeed = record.MaxSpeed = record.CreditNeeded = record.FlatCost = record.TimeCost = 0;
  record.Nodes.fill(0xFF);
  record.Groups.fill(0xFF);
  record.StartTime.fill(0);
  record.StopTime.fill(1439);
  record.Display.Set("");
  record.HotKey.Set("");
  record.Data.Set("");
  record.Foreground = 15;
  record.Background = 0;
}

MenuRecord NewBlankLine() {
  MenuRecord line;
  BlankMenuLine(line);
  return line;
}

MenuFile DecodeMenuFile(std::string_view bytes) {
  MenuFile file;
  const int64_t count = MenuRecordCount(static_cast<int64_t>(bytes.size()));
  // Without this return the prompt would be decoded from fewer bytes than a record has.
  if (count == 0) {
    BlankMenuLine(file.prompt);
    return file;
  }
  file.prompt = DecodeMenuRecord(bytes);
  // Of 1000 bytes count is 2: k = 1 reads from 464, and the 72 bytes from 928 on are left out.
  for (int64_t k = 1; k < count; ++k) {
    file.lines.push_back(DecodeMenuRecord(bytes.substr(static_cast<size_t>(k) * kMenuRecordSize)));
  }
  return file;
}

std::string EncodeMenuFile(const MenuFile& file) {
  std::string bytes = EncodeMenuRecord(file.prompt);
  for (const MenuRecord& line : file.lines) bytes += EncodeMenuRecord(line);
  return bytes;
}

MenuFile NewMenuFile() {
  MenuFile file;
  file.prompt = NewBlankLine();
  file.prompt.Display.Set("Select:");
  file.lines.push_back(NewBlankLine());
  return file;
}

bool IsAutoExec(const FixedText<8>& hot_key) {
  return hot_key.size() == 1 && hot_key.view()[0] == kHotKeyAutoExec;
}

std::string HotKeyShown(const FixedText<8>& hot_key, std::string_view enter,
                        std::string_view space) {
  // The view has length 1 because the constant is a single char with no terminating zero. The
  // whole text is compared, so two Enter characters do not match.
  if (hot_key.view() == std::string_view(&kHotKeyEnter, 1)) return std::string(enter);
  if (hot_key.view() == std::string_view(&kHotKeySpace, 1)) return std::string(space);
  if (IsAutoExec(hot_key)) return hot_key.text();
  return SafeText(hot_key.view());
}

}  // namespace kav
