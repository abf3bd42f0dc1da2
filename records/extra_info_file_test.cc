// KAV-EDIT.USR: the 232-byte record byte for byte, the lookup by name, and
// a damaged file read and extended safely.
#include "records/extra_info_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_layer.h"
#include "testing/board_files_test.h"
#include "testing/record_images.h"

namespace kav {
namespace {

using testing::Pascal;
using testing::RandomImage;

const std::string kFile = "system/KAV-EDIT.USR";

// The fixed date, time and UpdatedBy differ from what the tests pass to LookUpExtraInfo, so a
// record that was found can be told from one newly made. Comment2 stays empty for the tests that
// change it.
ExtraInfoRecord Entry(const std::string& name, const std::string& comment) {
  ExtraInfoRecord record;
  record.UpdatedDate.Set("01-02-93");
  record.UpdatedTime.Set("10:11");
  record.Comment1.Set(comment);
  record.AccountName.Set(name);
  record.UpdatedBy.Set("Sysop Sam");
  return record;
}

// Random bytes also fill the length bytes and the space behind each text, so this fails if
// decoding tidies anything up instead of keeping it as read.
TEST(ExtraInfoRecordTest, RoundTripKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = RandomImage(kExtraInfoRecordSize, seed);
    EXPECT_EQ(EncodeExtraInfo(DecodeExtraInfo(image)), image) << "seed " << seed;
  }
}

TEST(ExtraInfoRecordTest, FieldsStandAtTheirOffsets) {
  ExtraInfoRecord record;
  record.UpdatedDate.Set("10-15-93");
  record.UpdatedTime.Set("14:05");
  record.Comment1.Set("one");
  record.Comment2.Set("two");
  record.AccountName.Set("John Smith");
  record.UpdatedBy.Set("Dale Whitcomb");
  const std::string image = EncodeExtraInfo(record);
  ASSERT_EQ(image.size(), 232u);
  EXPECT_EQ(image.substr(0, 9), Pascal("10-15-93"));
  // The length byte and five characters make 6 bytes; the field itself runs on to offset 18.
  EXPECT_EQ(image.substr(9, 6), Pascal("14:05"));
  EXPECT_EQ(image.substr(18, 4), Pascal("one"));
  EXPECT_EQ(image.substr(89, 4), Pascal("two"));
  EXPECT_EQ(image.substr(160, 11), Pascal("John Smith"));
  EXPECT_EQ(image.substr(196, 14), Pascal("Dale Whitcomb"));
  // Clears what was checked above, the six length bytes and then the texts. Any byte still set was
  // written outside the expected places.
  std::string rest = image;
  for (size_t at : {0, 9, 18, 89, 160, 196}) rest[at] = '\0';
  for (const char* text : {"10-15-93", "14:05", "one", "two", "John Smith", "Dale Whitcomb"}) {
    rest.replace(rest.find(text), std::string(text).size(), std::string(text).size(), '\0');
  }
  EXPECT_EQ(rest, std::string(232, '\0')) << "nothing else is set";
}

TEST(ExtraInfoRecordTest, LengthBytesAboveCapacityReadAsCapacity) {
  std::string image = RandomImage(kExtraInfoRecordSize, 5);
  // These are the offsets of the six length bytes; 0xFF is above the capacity of every field.
  for (size_t at : {0, 9, 18, 89, 160, 196}) image[at] = static_cast<char>(0xFF);
  const ExtraInfoRecord record = DecodeExtraInfo(image);
  EXPECT_EQ(record.UpdatedDate.size(), 8u);
  EXPECT_EQ(record.Comment1.size(), 70u);
  EXPECT_EQ(record.AccountName.size(), 35u);
  // The text starts behind its length byte at 196, and 197 + 35 is 232, the very end of the
  // record.
  EXPECT_EQ(record.UpdatedBy.text(), image.substr(197, 35));
  // The limit applies only to reading the text: the length byte itself goes back as 0xFF.
  EXPECT_EQ(EncodeExtraInfo(record), image);
}

class ExtraInfoFileTest : public testing::BoardFilesTest {};

TEST_F(ExtraInfoFileTest, MissingFileIsCreatedWithTheUsersEntry) {
  const ExtraInfoEntry entry = LookUpExtraInfo(files(), "John Smith", "02-01-94", "14:05");
  EXPECT_EQ(entry.number, 0);
  ExtraInfoRecord expected;
  expected.UpdatedDate.Set("02-01-94");
  expected.UpdatedTime.Set("14:05");
  expected.AccountName.Set("John Smith");
  EXPECT_EQ(entry.record, expected);
  // The lookup itself writes the new entry, before any call of WriteExtraInfo.
  EXPECT_EQ(board_.Read(kFile), EncodeExtraInfo(expected));
}

TEST_F(ExtraInfoFileTest, NameIsFoundWithCaseIgnoredAndFirstMatchWins) {
  // Two records differ only in the case of the name, so the expected number 1 shows that the
  // search stops at the first of them.
  const std::string bytes = EncodeExtraInfo(Entry("Anne Able", "a")) +
                            EncodeExtraInfo(Entry("John Smith", "first")) +
                            EncodeExtraInfo(Entry("JOHN SMITH", "second"));
  board_.Write(kFile, bytes);
  for (const char* name : {"JOHN SMITH", "john smith", "John Smith"}) {
    const ExtraInfoEntry entry = LookUpExtraInfo(files(), name, "02-01-94", "14:05");
    EXPECT_EQ(entry.number, 1) << name;
    EXPECT_EQ(entry.record.Comment1.text(), "first");
  }
  EXPECT_EQ(board_.Read(kFile), bytes) << "nothing written when found";
}

TEST_F(ExtraInfoFileTest, UnknownNameIsAppendedAndWrittenBackInPlace) {
  const std::string bytes =
      EncodeExtraInfo(Entry("Anne Able", "a")) + EncodeExtraInfo(Entry("Cy Cole", "c"));
  board_.Write(kFile, bytes);
  ExtraInfoEntry entry = LookUpExtraInfo(files(), "New User", "02-01-94", "14:05");
  // Records 0 and 1 are taken, so the new one gets the count, 2, as its number.
  EXPECT_EQ(entry.number, 2);
  EXPECT_EQ(entry.record.AccountName.text(), "New User");
  EXPECT_TRUE(entry.record.UpdatedBy.empty());
  EXPECT_EQ(board_.Read(kFile), bytes + EncodeExtraInfo(entry.record));

  entry.record.Comment2.Set("changed");
  // Record 2 still holds New User, so the write goes straight to it and the file does not grow.
  WriteExtraInfo(files(), entry);
  EXPECT_EQ(board_.Read(kFile), bytes + EncodeExtraInfo(entry.record));
  // A number that holds another user's notes now (the file was restored or
  // rewritten since the entry was read): the user's own entry gets them.
  entry.number = 0;
  entry.record.Comment1.Set("again");
  // Record 0 belongs to Anne Able, so the name check refuses it and the lookup finds New User at
  // record 2 again. Anne's bytes must come through unchanged.
  WriteExtraInfo(files(), entry);
  EXPECT_EQ(board_.Read(kFile), bytes + EncodeExtraInfo(entry.record));
}

TEST_F(ExtraInfoFileTest, NotesWrittenAfterTheFileWasReplacedOrErasedGoToTheUsersEntryThere) {
  const std::string anne = EncodeExtraInfo(Entry("Anne Able", "a"));
  const std::string cy = EncodeExtraInfo(Entry("Cy Cole", "c"));
  struct Case {
    const char* what;
    std::function<void()> change;  // after Cy's entry (record 1) was read
    // Takes the encoded entry as it was written and gives the whole file expected afterwards.
    std::function<std::string(const std::string& written)> after;
  };
  const std::string path = board_.Path(kFile);
  const Case cases[] = {
      {"left alone", [] {}, [&](const std::string& written) { return anne + written; }},
      {"a copy renamed over it, Cy's entry first",
       [&] {
         // Record 1 is now Anne's, though the number is still in range. Only the name check sends
         // the write to Cy's record at 0.
         board_.Write("system/KAV-EDIT.NEW", cy + anne);
         std::filesystem::rename(board_.Path("system/KAV-EDIT.NEW"), path);
       },
       [&](const std::string& written) { return written + anne; }},
      {"a copy without Cy renamed over it",
       [&] {
         // Again record 1 exists but is Anne's, and here no record has Cy's name, so the entry is
         // appended as record 2.
         board_.Write("system/KAV-EDIT.NEW", anne + anne);
         std::filesystem::rename(board_.Path("system/KAV-EDIT.NEW"), path);
       },
       [&](const std::string& written) { return anne + anne + written; }},
      {"erased", [&] { std::filesystem::remove(path); },
       [&](const std::string& written) { return written; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same two records, whatever the case before left behind.
    board_.Write(kFile, anne + cy);
    // Found with case ignored, so the record keeps the stored spelling "Cy Cole" and its old date;
    // the date and time passed here go unused.
    ExtraInfoEntry entry = LookUpExtraInfo(files(), "cy cole", "02-01-94", "14:05");
    ASSERT_EQ(entry.number, 1);
    c.change();
    entry.record.Comment2.Set("written");
    WriteExtraInfo(files(), entry);
    EXPECT_EQ(board_.Read(kFile), c.after(EncodeExtraInfo(entry.record)));
  }
}

// The file is 232 + 200 = 432 bytes, which holds one whole record. The name field ends at offset
// 196, so Cy's name stands complete in the tail and only the whole-record rule keeps it from
// matching. The new record starts at 232 and covers all 200 bytes of the tail.
TEST_F(ExtraInfoFileTest, ShortLastRecordIsNotUsedAndANewEntryTakesItsPlace) {
  const std::string whole = EncodeExtraInfo(Entry("Anne Able", "a"));
  // A name that stands in the short tail is not a record.
  const std::string tail = EncodeExtraInfo(Entry("Cy Cole", "c")).substr(0, 200);
  board_.Write(kFile, whole + tail);
  const ExtraInfoEntry entry = LookUpExtraInfo(files(), "Cy Cole", "02-01-94", "14:05");
  EXPECT_EQ(entry.number, 1);
  EXPECT_EQ(entry.record.Comment1.text(), "");
  EXPECT_EQ(board_.Read(kFile), whole + EncodeExtraInfo(entry.record));
}

// The search reads 256 records at a time, so 1000 records make three full blocks and a last one of
// 232. The names asked for are the last record of that short block, the first record of the second
// block, and one that is missing and so gets appended as number 1000.
TEST_F(ExtraInfoFileTest, ManyRecordsAreSearchedToTheEnd) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += EncodeExtraInfo(Entry("User " + std::to_string(i), ""));
  board_.Write(kFile, bytes);
  EXPECT_EQ(LookUpExtraInfo(files(), "user 999", "", "").number, 999);
  EXPECT_EQ(LookUpExtraInfo(files(), "user 256", "", "").number, 256);
  EXPECT_EQ(LookUpExtraInfo(files(), "user 1000", "", "").number, 1000);
}

}  // namespace
}  // namespace kav
