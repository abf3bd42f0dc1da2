// The kept password and the century texts, on whole record images: what a
// change carries along, and that no other byte moves.
#include "records/user_change_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/record_images.h"

namespace kav {
namespace {

using testing::RandomImage;

// The bytes of `before` and `after` differ only in [from, to).
void ExpectOnlyChanged(const std::string& before, const std::string& after, size_t from,
                       size_t to) {
  // ASSERT_EQ leaves only this helper, not the calling test, so the first differing byte is
  // reported and the test goes on. The size check comes first because the loop indexes `after` by
  // the length of `before`.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // `to` itself is compared: with [969, 985) the bytes 969 to 984 may differ, byte 985 may not.
    // A skipped byte need not differ, so callers check the new content separately.
    if (i >= from && i < to) continue;
    ASSERT_EQ(before[i], after[i]) << "byte " << i << " changed";
  }
}

// Rows go through decode, SetUserPassword and encode and are compared as bytes, so leftovers of an
// old password behind the length byte are caught too.
TEST(KeptPasswordTest, TheKeptCopyFollowsTheBoardsSettingAndNoOtherByteMoves) {
  constexpr PasswordRules kRecordShows{NameCase::kAsciiOnly, KeptPasswords::kAsRecordShows};
  constexpr PasswordRules kKept{NameCase::kAsciiOnly, KeptPasswords::kKept};
  constexpr PasswordRules kNotKept{NameCase::kAsciiOnly, KeptPasswords::kNotKept};
  constexpr PasswordRules kKeptCp437{NameCase::kCp437, KeptPasswords::kKept};
  struct Case {
    const char* what;
    PasswordRules rules;
    // A length byte and 15 places for characters. A row must fill exactly 16, or the replace below
    // would shift the rest of the image.
    std::string kept_field;  // the 16 bytes at 969 before
    std::string typed;
    std::string kept_after;  // the 16 bytes at 969 after
    std::string upper;       // the text PasswordCrc is the checksum of
  };
  // Length 11, the 11 letters, then four Z that lie behind the length: 1 + 11 + 4 = 16. The Z must
  // be gone once a new copy is written.
  const std::string old_kept = std::string("\x0B") + "OLDPASSWORD" + std::string(4, 'Z');
  // The count 1 is needed: built from the literal alone, the string would end at its zero byte and
  // hold nothing, leaving the field 15 bytes long.
  const std::string empty_kept = std::string("\x00", 1) + std::string(15, 'k');
  // Under kAsRecordShows the length byte decides: 1 to 15 is a copy and gets replaced, 0 or
  // anything above 15 leaves the 16 bytes as they were. "new1" becomes length 4, NEW1 and 11
  // zeros. Where a letter such as A follows a hex escape the string is split, since "\x01A" would
  // be read as one escape.
  const Case cases[] = {
      {"setting unknown: a kept copy gets the new one upper-cased, nothing of the old behind it",
       kRecordShows, old_kept, "new1", std::string("\x04") + "NEW1" + std::string(11, '\0'),
       "NEW1"},
      {"setting unknown: an empty entry empties it", kRecordShows, old_kept, "",
       std::string(16, '\0'), ""},
      {"setting unknown: a full 15", kRecordShows, std::string("\x01") + "A" + std::string(14, 'q'),
       "abcdefghijklmno", std::string("\x0F") + "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"setting unknown: length 0, no copy is started", kRecordShows, empty_kept, "secret",
       empty_kept, "SECRET"},
      {"setting unknown: length above 15, no kept copy", kRecordShows,
       std::string("\x10") + std::string(15, 'k'), "secret",
       std::string("\x10") + std::string(15, 'k'), "SECRET"},
      {"setting unknown: length 255, no kept copy", kRecordShows,
       std::string("\xFF") + std::string(15, 'k'), "secret",
       std::string("\xFF") + std::string(15, 'k'), "SECRET"},
      {"kept: a copy is written where it was empty", kKept, empty_kept, "secret",
       std::string("\x06") + "SECRET" + std::string(9, '\0'), "SECRET"},
      {"kept: over a length byte that was no copy", kKept,
       std::string("\xFF") + std::string(15, 'k'), "pw",
       std::string("\x02") + "PW" + std::string(13, '\0'), "PW"},
      {"kept: over the old copy", kKept, old_kept, "new1",
       std::string("\x04") + "NEW1" + std::string(11, '\0'), "NEW1"},
      {"not kept: the old copy is emptied, no byte of it left", kNotKept, old_kept, "new1",
       std::string(16, '\0'), "NEW1"},
      {"not kept: nothing is started", kNotKept, empty_kept, "new1", std::string(16, '\0'), "NEW1"},
      {"the board's rule upper-cases the national letters of copy and checksum", kKeptCp437,
       empty_kept, "m\x81ller\xA4", std::string("\x07") + "M\x9ALLER\xA5" + std::string(8, '\0'),
       "M\x9ALLER\xA5"},
      {"a to z only leaves them", kKept, empty_kept, "m\x81ller",
       std::string("\x06") + "M\x81LLER" + std::string(9, '\0'), "M\x81LLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = RandomImage(kUserRecordSize, 5);
    // Set before decoding, so that the rules see the row's length byte and not what RandomImage
    // put there.
    image.replace(969, 16, c.kept_field);
    UserRecord record = DecodeUserRecord(image);
    SetUserPassword(record, c.typed, c.rules);
    const std::string after = EncodeUserRecord(record);
    EXPECT_EQ(after.substr(969, 16), c.kept_after);
    // The checksum follows the upper-cased typed text even in rows where no copy is written.
    EXPECT_EQ(record.PasswordCrc, NameChecksum(c.upper));
    // Besides the kept copy, only the checksum moves.
    std::string without_checksum = after;
    // Bytes 383 to 386 hold PasswordCrc. Putting the old ones back lets a single range, the kept
    // field, stand for the permitted change.
    without_checksum.replace(383, 4, image.substr(383, 4));
    ExpectOnlyChanged(image, without_checksum, 969, 985);
  }
}

// The 19 typed characters are cut to a to o, and copy and checksum both come from those 15. A
// checksum over all 19 would not belong to the copy.
TEST(KeptPasswordTest, OnlyFifteenCharactersMakeThePassword) {
  UserRecord record;
  // Gives the record a copy of length 1. Under kAsRecordShows an empty one would stay empty.
  record.KeptPassword.Set("X");
  SetUserPassword(record, "abcdefghijklmnopqrs",
                  PasswordRules{NameCase::kAsciiOnly, KeptPasswords::kAsRecordShows});
  EXPECT_EQ(record.KeptPassword.text(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(record.PasswordCrc, NameChecksum("ABCDEFGHIJKLMNO"));
}

// PasswordCrc is not touched by the call: the last check covers its bytes too. The nine r behind
// SECRET must turn to zero with the text.
TEST(KeptPasswordTest, AChecksumSetDirectlyEmptiesTheKeptCopy) {
  std::string image = RandomImage(kUserRecordSize, 9);
  image.replace(969, 16, std::string("\x06") + "SECRET" + std::string(9, 'r'));
  UserRecord record = DecodeUserRecord(image);
  ForgetKeptPassword(record);
  const std::string after = EncodeUserRecord(record);
  EXPECT_EQ(after.substr(969, 16), std::string(16, '\0'));
  ExpectOnlyChanged(image, after, 969, 985);
}

TEST(DateCenturyTest, EachDatesCenturyAtTheYearBoundaries) {
  struct Case {
    UserDate which;
    const char* date;
    int this_year;
    const char* century;  // nullptr: none
  };
  // A past date gets "20" when its year is not above this year's, else "19": in 26, year 26 gives
  // "20" and 27 gives "19". The subscription may lie up to 50 years ahead: 26 + 50 = 76, so 76
  // gives "20" and 77 "19". In 60 the limit is 110 and does not wrap, so 99 gives "20". A blank,
  // short or non-digit year gives no century.
  const Case cases[] = {
      {UserDate::kLastDate, "01-01-26", 26, "20"},    {UserDate::kLastDate, "12-31-27", 26, "19"},
      {UserDate::kLastDate, "01-01-00", 26, "20"},    {UserDate::kLastDate, "01-01-99", 26, "19"},
      {UserDate::kFirstDate, "06-15-26", 26, "20"},   {UserDate::kFirstDate, "06-15-27", 26, "19"},
      {UserDate::kBirthdate, "03-04-26", 26, "20"},   {UserDate::kBirthdate, "03-04-65", 26, "19"},
      {UserDate::kBirthdate, "03-04-99", 99, "20"},   {UserDate::kBirthdate, "03-04-00", 0, "20"},
      {UserDate::kBirthdate, "03-04-01", 0, "19"},    {UserDate::kSubDate, "01-01-76", 26, "20"},
      {UserDate::kSubDate, "01-01-77", 26, "19"},     {UserDate::kSubDate, "01-01-99", 49, "20"},
      {UserDate::kSubDate, "01-01-99", 48, "19"},     {UserDate::kSubDate, "01-01-99", 60, "20"},
      {UserDate::kLastDate, "  -  -  ", 26, nullptr}, {UserDate::kLastDate, "", 26, nullptr},
      {UserDate::kLastDate, "01-01-2", 26, nullptr},  {UserDate::kSubDate, "01-01-X5", 26, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.date << " in " << c.this_year << ", date " << static_cast<int>(c.which));
    const std::optional<std::string> century = CenturyOfDate(c.which, c.date, c.this_year);
    if (c.century == nullptr) {
      EXPECT_FALSE(century.has_value());
    } else {
      // value_or turns a missing century into a plain mismatch; dereferencing an empty optional
      // would be undefined.
      EXPECT_EQ(century.value_or("none"), c.century);
    }
  }
}

// The three bytes of a century text: its length byte, then two characters.
std::string CenturyText(char length, const char* characters) {
  // The length is free to disagree with the characters, which is how the rows for length 1 and 3
  // are made. Pass exactly two characters, as the image offsets count on 3 bytes.
  return std::string(1, length) + characters;
}

TEST(DateCenturyTest, AnEditedDateSetsOnlyItsOwnCenturyTextWhenThatHoldsTwoDigits) {
  struct Case {
    const char* what;
    UserDate which;
    // Both offsets point at a length byte: eight characters follow it in the date, two in the
    // century text.
    size_t date_offset, century_offset;
    std::string century_before;  // the 3 bytes at the century text
    std::string century_after;
  };
  // The empty text is filled because the record's other three hold "19". The last three rows are
  // not a two-digit text of length 2 and must stay as found.
  const Case cases[] = {
      {"LastDate", UserDate::kLastDate, 425, 985, CenturyText(2, "19"), CenturyText(2, "20")},
      {"FirstDate", UserDate::kFirstDate, 887, 988, CenturyText(2, "19"), CenturyText(2, "20")},
      {"Birthdate", UserDate::kBirthdate, 896, 991, CenturyText(2, "20"), CenturyText(2, "19")},
      {"SubDate", UserDate::kSubDate, 905, 994, CenturyText(2, "19"), CenturyText(2, "20")},
      {"empty beside the record's other texts", UserDate::kLastDate, 425, 985, std::string(3, '\0'),
       CenturyText(2, "20")},
      {"not digits", UserDate::kFirstDate, 887, 988, CenturyText(2, "x9"), CenturyText(2, "x9")},
      {"length 1", UserDate::kSubDate, 905, 994, CenturyText(1, "19"), CenturyText(1, "19")},
      {"length 3", UserDate::kBirthdate, 896, 991, CenturyText(3, "19"), CenturyText(3, "19")},
  };
  // The dates: 24 gives "20" for each (this year 26), 70 gives "19" for the
  // past ones and "20" for the subscription.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = RandomImage(kUserRecordSize, 9);
    // The four texts start out valid and the row's own is overwritten afterwards; the reverse
    // order would wipe out the case under test.
    for (size_t at : {985u, 988u, 991u, 994u}) image.replace(at, 3, CenturyText(2, "19"));
    image.replace(c.century_offset, 3, c.century_before);
    // True for the Birthdate row only. The rows that must stay unchanged get the year 24, which
    // would give "20", so a text rewritten by mistake shows up.
    const bool past_wants_19 = c.century_after == CenturyText(2, "19");
    image.replace(c.date_offset, 9,
                  std::string("\x08") + (past_wants_19 ? "01-01-70" : "01-01-24"));
    UserRecord record = DecodeUserRecord(image);
    FollowDateCentury(record, c.which, 26);
    const std::string after = EncodeUserRecord(record);
    EXPECT_EQ(after.substr(c.century_offset, 3), c.century_after);
    ExpectOnlyChanged(image, after, c.century_offset, c.century_offset + 3);
  }
}

TEST(DateCenturyTest, AnEmptyCenturyTextIsStartedOnlyOnABoardThatKeepsThem) {
  // The record has no century text at all (an older board's zero bytes, or
  // a user added by a program that wrote none); the board's other records
  // say whether the board keeps them.
  struct Case {
    const char* what;
    std::optional<bool> board_keeps;  // nullopt: not known
    std::string century_after;
    int asked;  // how often the board was asked
  };
  // With a callback the board is asked once, and only a yes starts the text. Without one the
  // result is the same as for a no.
  const Case cases[] = {
      {"the board keeps them", true, CenturyText(2, "20"), 1},
      {"the board keeps none", false, std::string(3, '\0'), 1},
      {"not known", std::nullopt, std::string(3, '\0'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = RandomImage(kUserRecordSize, 11);
    // One filled text would let the record speak for itself, as in the test before, and the
    // board's answer would not decide.
    for (size_t at : {985u, 988u, 991u, 994u}) image.replace(at, 3, std::string(3, '\0'));
    image.replace(887, 9, std::string("\x08") + "01-02-24");
    UserRecord record = DecodeUserRecord(image);
    int asked = 0;
    // Left empty, it stands for "not known", and FollowDateCentury must cope with that.
    BoardKeepsCenturyTexts board_keeps;
    if (c.board_keeps) {
      board_keeps = [&] {
        ++asked;
        return *c.board_keeps;
      };
    }
    FollowDateCentury(record, UserDate::kFirstDate, 26, board_keeps);
    const std::string after = EncodeUserRecord(record);
    EXPECT_EQ(after.substr(988, 3), c.century_after);
    ExpectOnlyChanged(image, after, 988, 991);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(DateCenturyTest, ANewUserGetsTheCenturyOfEachDateWithAYearWhereTheBoardKeepsThem) {
  struct Case {
    const char* what;
    bool board_keeps;
    std::string first_date, sub_date;  // LastDate and Birthdate stay blank
    std::string texts_after;           // the 12 bytes at 985
    int asked;
  };
  const std::string none(3, '\0');
  // The 12 bytes are four texts of 3, for last, first, birth and subscription date in that order.
  // Year 70 gives "20" because the subscription limit in 26 is 76. Two dates still ask the board
  // only once.
  const Case cases[] = {
      {"blank dates: nothing to ask", true, "  -  -  ", "  -  -  ", none + none + none + none, 0},
      {"two dates on a board that keeps them", true, "01-02-26", "01-02-70",
       none + CenturyText(2, "20") + none + CenturyText(2, "20"), 1},
      {"two dates on a board that keeps none", false, "01-02-26", "01-02-70",
       none + none + none + none, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserRecord record;
    SetNewUserValues(record);
    record.FirstDate.Set(c.first_date);
    record.SubDate.Set(c.sub_date);
    // Taken after the dates are set, so that the comparison sees just what FollowNewUserCenturies
    // writes.
    const std::string before = EncodeUserRecord(record);
    int asked = 0;
    FollowNewUserCenturies(record, 26, [&] {
      ++asked;
      return c.board_keeps;
    });
    const std::string after = EncodeUserRecord(record);
    EXPECT_EQ(after.substr(985, 12), c.texts_after);
    ExpectOnlyChanged(before, after, 985, 997);
    EXPECT_EQ(asked, c.asked);
  }
  // A text the record holds already is its own: a restored record keeps it.
  UserRecord restored;
  SetNewUserValues(restored);
  restored.FirstDate.Set("01-02-26");
  // Year 26 would give "20", so a surviving "19" shows that a filled text is not computed again,
  // even when the board says yes.
  restored.FirstDateCentury.Set("19");
  FollowNewUserCenturies(restored, 26, [] { return true; });
  EXPECT_EQ(restored.FirstDateCentury.text(), "19");
}

// A blank year names no century, so the old "19" stays and is not cleared.
TEST(DateCenturyTest, ABlankDateLeavesItsCenturyText) {
  UserRecord record;
  record.SubDate.Set("  -  -  ");
  record.SubDateCentury.Set("19");
  FollowDateCentury(record, UserDate::kSubDate, 26);
  EXPECT_EQ(record.SubDateCentury.text(), "19");
}

}  // namespace
}  // namespace kav
