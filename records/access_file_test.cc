// ACCESS.KAV: the 77-byte template byte for byte, and the file read and
// written safely whatever its size.
#include "records/access_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_layer.h"
#include "testing/board_files_test.h"
#include "testing/record_images.h"

namespace kav {
namespace {

using testing::Pascal;
using testing::RandomImage;

const std::string kFile = "system/ACCESS.KAV";

// Builds a template with flag groups B and C left at zero; tests that need them set them
// afterwards.
AccessTemplate Template(const std::string& name, uint16_t security, uint8_t a, uint8_t d) {
  AccessTemplate record;
  record.Name.Set(name);
  record.Security = security;
  record.FlagsA = a;
  record.FlagsD = d;
  return record;
}

TEST(AccessTemplateTest, RoundTripKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = RandomImage(kAccessRecordSize, seed);
    // Random bytes also fill the space behind the name, so this fails if decoding drops or clears
    // what the length byte does not cover.
    EXPECT_EQ(EncodeAccessTemplate(DecodeAccessTemplate(image)), image) << "seed " << seed;
  }
  EXPECT_EQ(EncodeAccessTemplate(AccessTemplate{}), std::string(kAccessRecordSize, '\0'));
}

TEST(AccessTemplateTest, FieldsStandAtTheirOffsets) {
  AccessTemplate record = Template("Validated", 0x1234, 0x03, 0x80);
  record.FlagsB = 0x01;
  record.FlagsC = 0x40;
  const std::string image = EncodeAccessTemplate(record);
  // The length byte and nine letters take 10 bytes; 61 zeros fill the name field up to offset 71.
  std::string expected = Pascal("Validated") + std::string(61, '\0');
  // Flag groups A to D in order, then 0x1234 with its low byte first. The explicit length keeps
  // the count at six whatever the bytes are.
  expected += std::string("\x03\x01\x40\x80\x34\x12", 6);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(DecodeAccessTemplate(image), record);
}

TEST(AccessTemplateTest, LengthByteAboveSeventyReadsAsSeventyAndIsKept) {
  std::string image = RandomImage(kAccessRecordSize, 3);
  image[0] = static_cast<char>(200);
  const AccessTemplate record = DecodeAccessTemplate(image);
  // The size is capped for readers of the name, but the stored length byte stays 200, which is why
  // the image encodes back unchanged below.
  EXPECT_EQ(record.Name.size(), 70u);
  EXPECT_EQ(record.Name.text(), image.substr(1, 70));
  EXPECT_EQ(EncodeAccessTemplate(record), image);
}

class AccessFileTest : public testing::BoardFilesTest {};

TEST_F(AccessFileTest, NewFileIs101EmptyTemplatesAndAnOldOneIsLeftAlone) {
  EXPECT_TRUE(CreateAccessFileIfMissing(files()));
  EXPECT_EQ(board_.Read(kFile), std::string(7777, '\0'));
  // Five bytes are not even one record, yet the file exists, and existence is the only thing that
  // decides.
  board_.Write(kFile, "short");
  EXPECT_FALSE(CreateAccessFileIfMissing(files()));
  EXPECT_EQ(board_.Read(kFile), "short");
}

TEST_F(AccessFileTest, RecordsTheFileDoesNotHoldWholeReadAsEmpty) {
  const AccessTemplate seven = Template("Seven", 7, 1, 2);
  std::string bytes = NewAccessFile();
  // Replaces as many bytes as it puts in, so the file keeps its 7777 bytes and the records around
  // number 7 stay zero.
  bytes.replace(7 * kAccessRecordSize, kAccessRecordSize, EncodeAccessTemplate(seven));
  board_.Write(kFile, bytes);
  EXPECT_EQ(ReadAccessTemplate(files(), 7), seven);
  // Record 100 is whole but zero, while 101 would start at byte 7777, the end of the file. Both
  // give the same empty template.
  EXPECT_EQ(ReadAccessTemplate(files(), 100), AccessTemplate{});
  EXPECT_EQ(ReadAccessTemplate(files(), 101), AccessTemplate{});

  // Seven and a half records: record 7 is short.
  board_.Write(kFile, bytes.substr(0, 7 * kAccessRecordSize + 40));
  // The file now ends at byte 579, but record 7 runs from 539 to 616, so none of its 40 stored
  // bytes may show up.
  EXPECT_EQ(ReadAccessTemplate(files(), 7), AccessTemplate{});
  EXPECT_EQ(ReadAccessTemplate(files(), 6), AccessTemplate{});
  // Opened after the file was cut, so the open file is tested against the short size as well.
  AccessFile file(files());
  EXPECT_EQ(file.Read(7), AccessTemplate{});
  EXPECT_EQ(file.Read(100), AccessTemplate{});
}

TEST_F(AccessFileTest, NamedTemplatesSkipEmptyNamesAndAShortLastRecord) {
  std::string bytes;
  bytes += EncodeAccessTemplate(Template("Zero", 0, 0, 0));
  bytes += EncodeAccessTemplate(Template("", 50, 1, 1));
  bytes += EncodeAccessTemplate(Template("Two", 200, 7, 0));
  // A name that stands in a record the file does not hold whole.
  bytes += EncodeAccessTemplate(Template("Cut", 9, 0, 0)).substr(0, 50);
  board_.Write(kFile, bytes);
  const std::vector<NumberedTemplate> named = NamedAccessTemplates(files());
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].number, 0);
  EXPECT_EQ(named[0].record.Name.text(), "Zero");
  // The unnamed record 1 is left out of the list but still counted, so the next name keeps its
  // file number 2.
  EXPECT_EQ(named[1].number, 2);
  EXPECT_EQ(named[1].record.Security, 200);
}

TEST_F(AccessFileTest, WriteChangesOnlyItsRecord) {
  // Random contents make a stray write visible, which a file of zeros could hide.
  const std::string before = RandomImage(7777, 11);
  board_.Write(kFile, before);
  AccessFile file(files());
  const AccessTemplate record = Template("Co-sysop", 1000, 255, 0);
  file.Write(42, record);
  std::string expected = before;
  // Record 42 covers bytes 3234 to 3310; the rest must equal the old contents.
  expected.replace(42 * kAccessRecordSize, kAccessRecordSize, EncodeAccessTemplate(record));
  // Read back while the AccessFile is still open, so the write must reach the file without a
  // close.
  EXPECT_EQ(board_.Read(kFile), expected);
  EXPECT_EQ(file.Read(42), record);
}

TEST_F(AccessFileTest, WritingTheShortLastRecordMakesItWholeAndNothingMore) {
  // 87 bytes: record 0 whole and 10 bytes of record 1. The write starts at 77 and leaves 154
  // bytes, with no padding up to 101 records.
  board_.Write(kFile, std::string(kAccessRecordSize + 10, 'x'));
  AccessFile file(files());
  const AccessTemplate record = Template("One", 1, 1, 1);
  file.Write(1, record);
  EXPECT_EQ(board_.Read(kFile), std::string(kAccessRecordSize, 'x') + EncodeAccessTemplate(record));
}

}  // namespace
}  // namespace kav
