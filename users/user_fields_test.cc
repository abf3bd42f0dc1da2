// The user edit screen's field table on the record alone: what each key
// reads and stores, with no terminal.
#include "users/user_fields.h"

#include <gtest/gtest.h>

#include "records/record_bytes.h"
#include "testing/record_images.h"

namespace kav {
namespace {

UserRecord NoiseRecord() { return DecodeUserRecord(testing::RandomImage(kUserRecordSize, 7)); }

TEST(UserFieldsTest, EveryKeyHasOneFieldInsideTheScreen) {
  std::string keys;
  for (const UserField& field : UserFields()) {
    EXPECT_EQ(keys.find(field.key), std::string::npos) << field.key;
    keys += field.key;
    EXPECT_GE(field.row, 2) << field.key;
    EXPECT_LE(field.row, 22) << field.key;
    EXPECT_LE(field.column + field.shown - 1, 80) << field.key;
    EXPECT_EQ(FindUserField(field.key), &field);
    // Each key shows a field of the record's one table, and no two the same.
    ASSERT_NE(field.field, nullptr) << field.key;
    EXPECT_TRUE(field.field->listed) << field.key;
    for (const UserField& other : UserFields()) {
      if (&other != &field) {
        EXPECT_NE(other.field, field.field) << field.key << other.key;
      }
    }
    EXPECT_EQ(UserDateOf(field.key), field.field->date) << field.key;
  }
  EXPECT_EQ(keys.size(), 44u);
  EXPECT_EQ(FindUserField(']'), nullptr);
}

TEST(UserFieldsTest, EntriesAreStoredByTheFieldsRules) {
  struct Case {
    char key;
    std::string entry;
    std::string value_after;  // as the editor would start from it next time
  } cases[] = {
      {'A', "Anne Able   ", "Anne Able"},  // the name loses trailing blanks
      {'B', "Jonny  ", "Jonny"},           // so does the handle
      {'C', "Oslo  ", "Oslo  "},           // other texts stay as typed
      {'E', "65536", "0"},                 // a 16-bit number keeps its low bits
      {'E', "70000", "4464"},
      {'E', "", "0"},                 // no number stores 0
      {'L', "-250", "-250"},          // signed
      {'N', "-1", "65535"},           // the group is unsigned 16-bit
      {'H', "X-X-X-X-", "X-X-X-X-"},  // bit 0 is the first character
      {'H', "x-------", "X-------"},  // either case sets the bit
      {'1', "70000", "4464"},         // the screen length is 16-bit too
      {'5', "zmodem", "Z"},           // the protocol's first letter, upper-cased
      {'U', "14:30", "14:30"},
      {'V', "12-31-93", "12-31-93"},
  };
  for (const Case& c : cases) {
    UserRecord record = NoiseRecord();
    const UserField& field = *FindUserField(c.key);
    SetUserField(record, field, c.entry);
    EXPECT_EQ(UserFieldValue(record, field), c.value_after) << c.key << " <- " << c.entry;
  }
}

TEST(UserFieldsTest, AnEmptyProtocolEntryKeepsTheLetter) {
  UserRecord record = NoiseRecord();
  record.Protocol = 'X';
  SetUserField(record, *FindUserField('5'), "");
  EXPECT_EQ(record.Protocol, 'X');
}

TEST(UserFieldsTest, StoringAFieldChangesOnlyItsBytes) {
  const UserRecord before = NoiseRecord();
  for (const UserField& field : UserFields()) {
    if (field.field->rule == EntryRule::kPassword || field.field->rule == EntryRule::kSex) continue;
    UserRecord record = before;
    SetUserField(record, field, UserFieldValue(record, field));
    const std::string a = EncodeUserRecord(before);
    const std::string b = EncodeUserRecord(record);
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    // A text written back as read may only lose a length byte above its
    // capacity; everything else stays byte for byte.
    EXPECT_LE(changed, 1u) << field.key;
  }
}

TEST(UserFieldsTest, TheEditorStartsFromTheWholeStoredText) {
  UserRecord record = NoiseRecord();
  record.Comment.Set(std::string(80, 'c'));
  const UserField& comment = *FindUserField('T');
  EXPECT_EQ(comment.shown, 69);
  EXPECT_EQ(UserFieldValue(record, comment).size(), 80u) << "all 80 are kept, 69 shown";
}

TEST(UserFieldsTest, SexStepsRoundThroughItsThreeLabels) {
  EXPECT_EQ(NextSex(0), 1);
  EXPECT_EQ(NextSex(1), 2);
  EXPECT_EQ(NextSex(2), 0);
  EXPECT_EQ(NextSex(7), 8);
  EXPECT_EQ(NextSex(255), 0);
  EXPECT_STREQ(SexLabel(0), "Unknown");
  EXPECT_STREQ(SexLabel(2), "Female ");
  EXPECT_EQ(SexLabel(3), nullptr);
}

}  // namespace
}  // namespace kav
