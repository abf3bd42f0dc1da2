// The named fields: each name reaches its own bytes, each rule refuses what
// the field cannot hold, and a stored entry reads back as given.
#include "records/user_field_names.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/record_images.h"

namespace kav {
namespace {

UserRecord Sample() { return DecodeUserRecord(testing::RandomImage(kUserRecordSize, 7)); }

// The offsets of the bytes that differ between two records' images.
std::vector<size_t> ChangedBytes(const UserRecord& a, const UserRecord& b) {
  const std::string x = EncodeUserRecord(a);
  const std::string y = EncodeUserRecord(b);
  std::vector<size_t> changed;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i]) changed.push_back(i);
  }
  return changed;
}

TEST(NamedUserFieldsTest, EachNameChangesOnlyItsOwnBytes) {
  struct Case {
    const char* name;
    const char* entry;
    size_t first;  // the field's bytes
    size_t size;
  };
  const Case cases[] = {
      {"Name", "Zed Zulu", 0, 36},
      {"Location", "Far Away", 36, 26},
      {"Handle", "zz", 266, 36},
      {"PasswordCrc", "4294967295", 383, 4},
      {"LastTime", "23:59", 419, 6},
      {"LastDate", "12-31-99", 425, 9},
      {"Options2", "255", 435, 1},
      {"FlagsC", "X-X-X-X-", 438, 1},
      {"Credit", "-2147483648", 440, 4},
      {"Security", "65535", 450, 2},
      {"TimeUsedToday", "-32768", 480, 2},
      {"Group", "7", 485, 2},
      {"SubDate", "", 905, 9},
      {"ForwardTo", "Sysop", 917, 36},
      {"Protocol", "x", 957, 1},
      {"Sex", "2", 961, 1},
      {"MsgGroup", "65535", 966, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NamedUserField* field = FindNamedUserField(c.name);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(CheckNamedFieldEntry(*field, c.entry), std::nullopt);
    const UserRecord before = Sample();
    UserRecord after = before;
    SetNamedField(after, *field, c.entry);
    for (size_t offset : ChangedBytes(before, after)) {
      EXPECT_GE(offset, c.first);
      EXPECT_LT(offset, c.first + c.size);
    }
    EXPECT_EQ(NamedFieldText(after, *field), StoredFormOf(*field, c.entry));
  }
}

TEST(NamedUserFieldsTest, EveryFieldOfTheLayoutHasItsName) {
  EXPECT_EQ(NamedUserFields().size(), 47u);
  EXPECT_NE(FindNamedUserField("numberofcalls"), nullptr);
  EXPECT_EQ(FindNamedUserField("Reserved968"), nullptr);
  EXPECT_EQ(FindNamedUserField("Password"), nullptr);
}

TEST(NamedUserFieldsTest, EntriesOutsideTheRulesAreRefusedWithTheFieldAndTheRule) {
  const std::pair<const char*, const char*> refused[] = {
      {"Name", ""},
      {"Name", "   "},
      {"Location", "12345678901234567890123456"},
      {"Security", "65536"},
      {"Security", "-1"},
      {"Security", "1e3"},
      {"Security", ""},
      {"Credit", "2147483648"},
      {"Options1", "256"},
      {"FlagsA", "XXXX"},
      {"FlagsA", "x-------"},
      {"FlagsA", "X-------X"},
      {"LastDate", "13-01-99"},
      {"LastDate", "00-10-99"},
      {"LastDate", "1-1-99"},
      {"LastDate", "01/01/99"},
      {"LastTime", "24:00"},
      {"LastTime", "9:30"},
      {"Protocol", "ZX"},
  };
  for (const auto& [name, entry] : refused) {
    const NamedUserField* field = FindNamedUserField(name);
    ASSERT_NE(field, nullptr);
    const std::optional<std::string> why = CheckNamedFieldEntry(*field, entry);
    ASSERT_TRUE(why.has_value()) << name << "=" << entry;
    EXPECT_EQ(why->rfind(std::string(name) + ": ", 0), 0u) << *why;
  }
  EXPECT_EQ(*CheckNamedFieldEntry(*FindNamedUserField("Security"), "x"),
            "Security: a number from 0 to 65535");
}

TEST(NamedUserFieldsTest, BlankDatesAndTimesAndTrimmedNamesAreStoredAsTheEditorStoresThem) {
  UserRecord record = Sample();
  SetNamedField(record, *FindNamedUserField("LastDate"), "");
  SetNamedField(record, *FindNamedUserField("LastTime"), "");
  SetNamedField(record, *FindNamedUserField("Name"), "Ann Lee   ");
  SetNamedField(record, *FindNamedUserField("Protocol"), "");
  EXPECT_EQ(record.LastDate.text(), "  -  -  ");
  EXPECT_EQ(record.LastTime.text(), "  :  ");
  EXPECT_EQ(record.Name.text(), "Ann Lee");
  EXPECT_EQ(record.Protocol, '\0');
  EXPECT_EQ(NamedFieldText(record, *FindNamedUserField("Protocol")), "");
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST(NamedUserFieldsTest, TheImageGivesTheSameValuesAsTheRecord) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = testing::RandomImage(kUserRecordSize, seed);
    const UserRecord record = DecodeUserRecord(image);
    for (const NamedUserField& field : NamedUserFields()) {
      if (field.kind == NamedFieldKind::kNumber || field.kind == NamedFieldKind::kFlags) {
        EXPECT_EQ(NamedFieldNumberIn(image, field), NamedFieldNumber(record, field)) << field.name;
      } else if (field.kind != NamedFieldKind::kProtocol) {
        EXPECT_EQ(NamedFieldViewIn(image, field), NamedFieldView(record, field)) << field.name;
      }
    }
  }
}

}  // namespace
}  // namespace kav
