// The named fields: each name reaches its own bytes, each rule refuses what
// the field cannot hold, and a stored entry reads back as given.
#include "records/user_field_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/text.h"
#include "testing/record_images.h"

namespace kav {
namespace {

// Checks the table of named user fields against the bytes of real record images. Records come from
// pseudo-random images, decoded, changed through a field or bit found by name, then encoded again
// and compared byte by byte, so a write that strays into a neighbouring field shows up. Other
// tests hold the table itself to literal offsets and counts, and try entries at and just past the
// edges of each rule. Lookup comes first throughout: the field or bit found is what the check,
// store and read calls work on.
UserRecord Sample() { return DecodeUserRecord(testing::RandomImage(kUserRecordSize, 7)); }

// The offsets of the bytes that differ between two records' images.
std::vector<size_t> ChangedBytes(const UserRecord& a, const UserRecord& b) {
  // Comparing the encoded images rather than the members also covers ranges that have no entry in
  // the table.
  const std::string x = EncodeUserRecord(a);
  const std::string y = EncodeUserRecord(b);
  std::vector<size_t> changed;
  // One index serves both strings, which relies on an encoded record having the same length
  // whatever it holds.
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i]) changed.push_back(i);
  }
  return changed;
}

// Staying inside the field's bytes does not prove that anything was stored, since a setter doing
// nothing would pass that half; the read-back at the end of each round closes the gap.
TEST(NamedUserFieldsTest, EachNameChangesOnlyItsOwnBytes) {
  struct Case {
    const char* name;
    const char* entry;
    // The place is written out here instead of taken from the table, so a wrong offset in the
    // table cannot agree with itself. A text's size counts its length byte: Name is 1 + 35 = 36,
    // LastDate 1 + 8 = 9.
    size_t first;  // the field's bytes
    size_t size;
  };
  // The numbers sit at the ends of their types: 4294967295 fills four unsigned bytes, -2147483648
  // is the lowest signed four-byte value and -32768 the lowest signed two-byte one. A wrong width
  // or signedness would therefore break the read-back.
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
    // SetNamedField takes only entries that this check accepted, so a refusal has to end the test
    // before the store.
    ASSERT_EQ(CheckNamedFieldEntry(*field, c.entry), std::nullopt);
    const UserRecord before = Sample();
    UserRecord after = before;
    SetNamedField(after, *field, c.entry);
    for (size_t offset : ChangedBytes(before, after)) {
      EXPECT_GE(offset, c.first);
      EXPECT_LT(offset, c.first + c.size);
    }
    // Compared with the stored form because some entries change on the way in: "x" for Protocol
    // reads back as "X", and the empty SubDate as "  -  -  ".
    EXPECT_EQ(NamedFieldText(after, *field), StoredFormOf(*field, c.entry));
  }
}

TEST(NamedUserFieldsTest, EveryFieldOfTheLayoutHasItsName) {
  // Counts the listed fields only; listing another field or dropping one means changing this
  // number too.
  EXPECT_EQ(NamedUserFields().size(), 47u);
  EXPECT_NE(FindNamedUserField("numberofcalls"), nullptr);
  EXPECT_EQ(FindNamedUserField("Reserved968"), nullptr);
  // This is a published name in the table, but its field is not listed, so only
  // FindUserRecordField reaches it.
  EXPECT_EQ(FindNamedUserField("Password"), nullptr);
}

// The board's published names (RA 2.50's USERS.BBS structure) reach the
// same field as ours, in any case; the fields kept as read are found only
// over the whole table.
TEST(NamedUserFieldsTest, ThePublishedNamesAreOtherNamesOfTheirFields) {
  struct Case {
    const char* published;
    const char* ours;  // nullptr: not listed
    size_t offset;
  };
  const Case cases[] = {
      {"Organisation", "Org", 62},
      {"VoicePhone", "HomePhone", 403},
      {"Attribute", "Options1", 434},
      {"Attribute2", "Options2", 435},
      {"NoCalls", "NumberOfCalls", 456},
      {"Elapsed", "TimeUsedToday", 480},
      {"PasswordCRC", "PasswordCrc", 383},
      {"BirthDate", "Birthdate", 896},
      {"LastDOBCheck", "LastDobCheck", 960},
      {"MsgsPosted", "Msgs", 448},
      {"LastRead", "Read", 452},
      {"UploadsK", "UploadK", 468},
      {"DownloadsK", "DownloadK", 472},
      {"DefaultProtocol", "Protocol", 957},
      {"ScreenWidth", nullptr, 914},
      {"XIrecord", nullptr, 962},
      {"Attribute3", nullptr, 968},
      {"Password", nullptr, 969},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.published);
    std::string lower = c.published;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& spelling :
         {std::string(c.published), UpperString(c.published), lower}) {
      const NamedUserField* field = FindUserRecordField(spelling);
      ASSERT_NE(field, nullptr) << spelling;
      EXPECT_EQ(field->offset, c.offset);
      // Compares pointers, not contents: both lookups must hand out the very same entry, which
      // works because the listed fields are the head of the whole table.
      EXPECT_EQ(FindNamedUserField(spelling), c.ours == nullptr ? nullptr : field) << spelling;
      if (c.ours != nullptr) {
        EXPECT_STREQ(field->name, c.ours);
        EXPECT_TRUE(field->listed);
      } else {
        EXPECT_FALSE(field->listed);
      }
    }
  }
}

// One place per field: the table's offsets and sizes are the layout's, no
// two fields share a byte, and no two names (ours or published) are alike.
TEST(NamedUserFieldsTest, TheTableMirrorsTheLayout) {
  // Maps each byte of the record to the index of the field that claims it; -1 means no field has
  // claimed it yet.
  std::vector<int> owner(kUserRecordSize, -1);
  std::vector<std::string> names;
  for (const NamedUserField& field : UserRecordFields()) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(&UserRecordFields()[field.index], &field);
    // Must stop the test here, as the loop below would otherwise write past the end of the owner
    // map.
    ASSERT_LE(field.offset + field.size, kUserRecordSize);
    for (size_t at = field.offset; at < field.offset + field.size; ++at) {
      EXPECT_EQ(owner[at], -1) << "byte " << at;
      owner[at] = static_cast<int>(field.index);
    }
    names.push_back(UpperString(field.name));
    // A published name that differs from ours only in case, as BirthDate does from Birthdate, is
    // one name and goes in once; otherwise the search for duplicates would report it against
    // itself.
    if (field.published_name != nullptr && UpperString(field.published_name) != names.back()) {
      names.push_back(UpperString(field.published_name));
    }
    // Bit names share the pool with the field names, so a bit may not be called like a field
    // either.
    for (const FieldBit& bit : field.bits) names.push_back(UpperString(bit.name));
  }
  for (size_t i = 1; i < UserRecordFields().size(); ++i) {
    const NamedUserField& a = UserRecordFields()[i - 1];
    const NamedUserField& b = UserRecordFields()[i];
    // Offsets rise only within each group. Where the listed fields end the offset may fall back,
    // as ScreenWidth at 914 follows listed fields that reach 966.
    if (a.listed == b.listed) {
      EXPECT_LT(a.offset, b.offset) << b.name;
    }
    // As bools, true >= false passes and false >= true fails, so once an unlisted field has
    // appeared no listed one may follow.
    EXPECT_GE(a.listed, b.listed) << "the listed fields come first: " << b.name;
  }
  EXPECT_EQ(NamedUserFields().data(), UserRecordFields().data());
  // Sorting brings equal names side by side, which is all that adjacent_find looks at.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  // What the table leaves out is kept as read: the combined areas, 914's
  // neighbours, the tail.
  EXPECT_EQ(owner[487], -1);
  EXPECT_EQ(owner[886], -1);
  EXPECT_EQ(owner[997], -1);
  // The century texts take three bytes each, a length byte and two characters, starting at 985:
  // the third stands at 985 + 2 * 3 = 991 and the fourth at 985 + 3 * 3 = 994.
  EXPECT_EQ(FindUserRecordField("SubDateCentury")->offset, 994u);
  EXPECT_EQ(CenturyTextOffset(*FindNamedUserField("LastDate")), 985u);
  EXPECT_EQ(CenturyTextOffset(*FindNamedUserField("BirthDate")), 991u);
  // Zero can mean "no date" because byte 0 belongs to Name, so no century text can stand there.
  EXPECT_EQ(CenturyTextOffset(*FindNamedUserField("Security")), 0u);
}

// Each bit by the board's name: its field, its bit, and a change of that
// bit alone.
TEST(NamedUserFieldsTest, TheBitsAreFoundAndChangedByTheirNames) {
  struct Case {
    const char* bit;
    size_t offset;
    int number;
  };
  const Case cases[] = {
      {"Deleted", 434, 0},
      {"ClearScreen", 434, 1},
      {"MorePrompt", 434, 2},
      {"ansi", 434, 3},
      {"NoKill", 434, 4},
      {"XferPriority", 434, 5},
      {"FullScreenEd", 434, 6},
      {"QUIETMODE", 434, 7},
      {"HotKeys", 435, 0},
      {"AVT0", 435, 1},
      {"FullScreenViewer", 435, 2},
      {"HiddenFromUserlist", 435, 3},
      {"PagePriority", 435, 4},
      {"NoEchomailScan", 435, 5},
      {"GuestAccount", 435, 6},
      {"PostBill", 435, 7},
      {"MailboxSelectedOnly", 968, 0},
      {"A1", 436, 0},
      {"b8", 437, 7},
      {"C3", 438, 2},
      {"D8", 439, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    const std::optional<NamedUserBit> bit = FindNamedUserBit(c.bit);
    ASSERT_TRUE(bit.has_value());
    EXPECT_EQ(bit->field->offset, c.offset);
    EXPECT_EQ(bit->bit.bit, c.number);
    // The sample may hold the bit in either state, so one of the two rounds may change nothing;
    // doing both makes sure the bit is really turned over once.
    for (const bool set : {true, false}) {
      const UserRecord before = Sample();
      UserRecord after = before;
      SetUserBit(after, *bit, set);
      EXPECT_EQ(UserBitIsSet(after, *bit), set);
      const std::string a = EncodeUserRecord(before);
      const std::string b = EncodeUserRecord(after);
      for (size_t i = 0; i < a.size(); ++i) {
        if (i == c.offset) {
          // The XOR leaves the bits that changed, and the mask drops the named one: for bit 3, 1
          // << 3 is 8, so a difference of 8 gives 0 while 9 would leave 1 and fail.
          EXPECT_EQ(static_cast<uint8_t>(a[i] ^ b[i]) & ~(1 << c.number), 0);
        } else {
          EXPECT_EQ(a[i], b[i]) << "byte " << i;
        }
      }
    }
  }
  // Each flag group ends at 8, and a field's name is not a bit's name.
  EXPECT_FALSE(FindNamedUserBit("A9").has_value());
  EXPECT_FALSE(FindNamedUserBit("Security").has_value());
}

// Sex takes what the board sets; DateFormat the formats of the board's
// release.
TEST(NamedUserFieldsTest, SexAndDateFormatTakeWhatTheBoardTakes) {
  struct Case {
    const char* field;
    const char* entry;
    BoardRelease release;
    bool taken;
  };
  // Sex 255 fits its byte and is still refused, so the rule is tighter than the type. Sex is also
  // bound to 0 to 2 on either release, while DateFormat 5 changes from refused to taken.
  const Case cases[] = {
      {"Sex", "0", BoardRelease::k250, true},
      {"Sex", "2", BoardRelease::k250, true},
      {"Sex", "3", BoardRelease::k26x, false},
      {"Sex", "255", BoardRelease::k250, false},
      {"DateFormat", "0", BoardRelease::k26x, false},
      {"DateFormat", "1", BoardRelease::k250, true},
      {"DateFormat", "4", BoardRelease::k250, true},
      {"DateFormat", "5", BoardRelease::k250, false},
      {"DateFormat", "5", BoardRelease::k26x, true},
      {"DateFormat", "8", BoardRelease::k26x, true},
      {"DateFormat", "9", BoardRelease::k26x, false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> why =
        CheckNamedFieldEntry(*FindNamedUserField(c.field), c.entry, c.release);
    EXPECT_EQ(!why.has_value(), c.taken) << c.field << "=" << c.entry;
  }
  // No release is passed here or in the next check, so both texts show the 2.50 ranges; the upper
  // limit in the DateFormat message has to follow the release.
  EXPECT_EQ(*CheckNamedFieldEntry(*FindNamedUserField("Sex"), "3"), "Sex: a number from 0 to 2");
  EXPECT_EQ(*CheckNamedFieldEntry(*FindNamedUserField("DateFormat"), "5"),
            "DateFormat: a number from 1 to 4");
  EXPECT_EQ(*CheckNamedFieldEntry(*FindNamedUserField("DateFormat"), "9", BoardRelease::k26x),
            "DateFormat: a number from 1 to 8");
}

// An edited date brings its century text along where the record keeps one;
// any other field leaves the century texts as they are.
TEST(NamedUserFieldsTest, AnEditedDateBringsItsCenturyTextAlong) {
  UserRecord record = Sample();
  // The random record need not hold usable century texts. Giving all four "19" makes the record
  // one that keeps them, and makes any later change visible.
  for (FixedText<2>* text : {&record.LastDateCentury, &record.FirstDateCentury,
                             &record.BirthdateCentury, &record.SubDateCentury}) {
    text->Set("19");
  }
  // With 26 as the current year, the birth year 07 is taken as 2007, so the text turns from "19"
  // to "20".
  SetEditedNamedField(record, *FindNamedUserField("BirthDate"), "05-06-07", 26);
  // The same characters in a plain text field: what brings a century along is the field being a
  // date, not the look of the entry.
  SetEditedNamedField(record, *FindNamedUserField("Comment"), "05-06-07", 26);
  EXPECT_EQ(record.Birthdate.text(), "05-06-07");
  EXPECT_EQ(record.BirthdateCentury.text(), "20");
  EXPECT_EQ(record.LastDateCentury.text(), "19");
  EXPECT_EQ(record.FirstDateCentury.text(), "19");
  EXPECT_EQ(record.SubDateCentury.text(), "19");
}

TEST(NamedUserFieldsTest, EntriesOutsideTheRulesAreRefusedWithTheFieldAndTheRule) {
  // Most entries miss by one step: Location gets 26 characters for its 25, Security 65536, Credit
  // one above the signed four-byte maximum, FlagsA nine characters. Others have the wrong form,
  // such as a lower-case flag or a date without leading zeros.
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
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // reason begins with the field's name and a colon.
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
  // No protocol is the byte 0, which must read back as an empty text and not as a one-character
  // text holding that byte.
  EXPECT_EQ(record.Protocol, '\0');
  EXPECT_EQ(NamedFieldText(record, *FindNamedUserField("Protocol")), "");
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Random images hold length bytes beyond a text's capacity, and both ways of reading must cut them
// alike: a Name length byte of 200 gives 35 characters. Several seeds also vary the signs of the
// numbers.
TEST(NamedUserFieldsTest, TheImageGivesTheSameValuesAsTheRecord) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string image = testing::RandomImage(kUserRecordSize, seed);
    const UserRecord record = DecodeUserRecord(image);
    for (const NamedUserField& field : NamedUserFields()) {
      if (field.kind == NamedFieldKind::kNumber || field.kind == NamedFieldKind::kFlags) {
        EXPECT_EQ(NamedFieldNumberIn(image, field), NamedFieldNumber(record, field)) << field.name;
      } else if (field.kind != NamedFieldKind::kProtocol) {
        // Protocol reaches neither comparison; dates and times are compared here as stored texts,
        // whether or not they form a valid date or time.
        EXPECT_EQ(NamedFieldViewIn(image, field), NamedFieldView(record, field)) << field.name;
      }
    }
  }
}

}  // namespace
}  // namespace kav
