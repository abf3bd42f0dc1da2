// The two upper-casings of a name, byte by byte, and the keys and name
// comparisons made of them.
#include "records/name_case.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

TEST(NameCaseTest, EachRuleUpperCasesItsLettersAndNothingElse) {
  // The eight letters and their capitals; 0x83 (a circumflex) has none.
  const std::string lower = "\x81\x82\x84\x86\x87\x91\x94\xA4";
  // In the same order as `lower`, so the whole strings can be compared in one step.
  const std::string upper = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5";
  EXPECT_EQ(UpperName("az" + lower + "\x83", NameCase::kCp437), "AZ" + upper + "\x83");
  EXPECT_EQ(UpperName("az" + lower + "\x83", NameCase::kAsciiOnly), "AZ" + lower + "\x83");
  // No other byte moves under either rule.
  for (int c = 0; c < 256; ++c) {
    // The counter is an int so that it can pass 255 and end the loop; the byte itself may be
    // negative as a char, which is why the table's value is compared through a cast to unsigned
    // char below.
    const char byte = static_cast<char>(c);
    const bool ascii_letter = c >= 'a' && c <= 'z';
    const bool national = lower.find(byte) != std::string::npos;
    SCOPED_TRACE(c);
    EXPECT_EQ(UpperNameChar(byte, NameCase::kAsciiOnly) != byte, ascii_letter);
    EXPECT_EQ(UpperNameChar(byte, NameCase::kCp437) != byte, ascii_letter || national);
    // The rules part only at the eight letters; plain a to z moves under both and so does not
    // count as a difference.
    EXPECT_EQ(RulesDifferFor(std::string(1, byte)), national);
    EXPECT_EQ(UpperNameTable(NameCase::kCp437)[c],
              static_cast<unsigned char>(UpperNameChar(byte, NameCase::kCp437)));
  }
}

TEST(NameCaseTest, TheSettingsNames) {
  EXPECT_EQ(NameCaseNamed("ascii"), NameCase::kAsciiOnly);
  EXPECT_EQ(NameCaseNamed("CP437"), NameCase::kCp437);
  EXPECT_EQ(NameCaseNamed("latin1"), std::nullopt);
  // An empty setting is no rule at all, not a default; choosing one is left to the caller.
  EXPECT_EQ(NameCaseNamed(""), std::nullopt);
  EXPECT_STREQ(NameCaseName(NameCase::kCp437), "cp437");
  EXPECT_STREQ(NameCaseName(NameCase::kAsciiOnly), "ascii");
}

// The expected side runs NameChecksum over the text written out by hand, so these cases test the
// trimming, cutting and upper-casing, not the checksum itself.
TEST(NameCaseTest, KeysAreTakenOfTheTrimmedNameUpperCasedByTheRule) {
  struct Case {
    const char* what;
    std::string text;
    NameCase rule;
    std::string checksum_of;
  };
  // A hex escape takes in all hex digits that follow it, so these texts work because the next
  // letter is none, such as "r" or "L". A name with a to f right after the escape needs its
  // literal split.
  const Case cases[] = {
      {"a to z", "j\x81rgen m\x81ller", NameCase::kAsciiOnly, "J\x81RGEN M\x81LLER"},
      {"code page", "j\x81rgen m\x81ller", NameCase::kCp437, "J\x9ARGEN M\x9ALLER"},
      {"blanks at both ends left out", "  ann lee   ", NameCase::kAsciiOnly, "ANN LEE"},
      {"blanks inside stay", "ann  lee", NameCase::kCp437, "ANN  LEE"},
      {"all blanks: the empty text", "   ", NameCase::kCp437, ""},
      {"at most 50 characters after the trim", "  " + std::string(60, 'x'), NameCase::kAsciiOnly,
       std::string(50, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NameKey(c.text, c.rule), NameChecksum(c.checksum_of));
  }
  // EleBBS's key of "Jürgen Müller", as its log-on looks it up.
  EXPECT_EQ(NameKey("J\x81rgen M\x81ller", NameCase::kCp437), NameChecksum("J\x9ARGEN M\x9ALLER"));
  // The same name has two keys, so a key written by one rule is not found by a lookup with the
  // other.
  EXPECT_NE(NameKey("J\x81rgen M\x81ller", NameCase::kCp437),
            NameKey("J\x81rgen M\x81ller", NameCase::kAsciiOnly));
}

TEST(NameCaseTest, APasswordIsNotTrimmedAndHasFifteenCharacters) {
  EXPECT_EQ(PasswordKey(" pw ", NameCase::kAsciiOnly), NameChecksum(" PW "));
  EXPECT_EQ(PasswordKey("\x94l", NameCase::kCp437), NameChecksum("\x99L"));
  EXPECT_EQ(PasswordKey("\x94l", NameCase::kAsciiOnly), NameChecksum("\x94L"));
  // Of 17 letters the first 15 count, so the key ends with "O", and the "p" and "q" have no
  // effect.
  EXPECT_EQ(PasswordKey("abcdefghijklmnopq", NameCase::kAsciiOnly),
            NameChecksum("ABCDEFGHIJKLMNO"));
}

TEST(NameCaseTest, TheIndexEntryOfARecordByEachRule) {
  UserRecord user;
  // The blank behind the name and the one before the handle must both vanish from the keys.
  user.Name.Set("J\x81rgen M\x81ller ");
  user.Handle.Set(" \x84rger");
  EXPECT_EQ(IndexRecordFor(user, NameCase::kCp437),
            (IndexRecord{NameChecksum("J\x9ARGEN M\x9ALLER"), NameChecksum("\x8ERGER")}));
  EXPECT_EQ(IndexRecordFor(user, NameCase::kAsciiOnly),
            (IndexRecord{NameChecksum("J\x81RGEN M\x81LLER"), NameChecksum("\x84RGER")}));
  // Without a rule the entry is the a to z one, so a caller on a code page board has to pass its
  // rule.
  EXPECT_EQ(IndexRecordFor(user), IndexRecordFor(user, NameCase::kAsciiOnly));
}

TEST(NameCaseTest, NamesThatDifferByTheCaseOfANationalLetterAreOneName) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // The unequal pairs fail in different ways: "Ann Le" by its length, "Muller" and the circumflex
  // by a single byte at equal length. The empty and the all-blank name are one, since both trim to
  // nothing.
  const Case cases[] = {
      {"J\x81rgen M\x81ller", "J\x9ARGEN M\x9ALLER", true},
      {"j\x81rgen m\x81ller", "J\x81RGEN M\x81LLER", true},
      {"Ann Lee", "ann lee  ", true},
      {" Ann Lee", "ANN LEE", true},
      {"\x83ke", "\x8Eke", false},  // a circumflex is no a umlaut
      {"Ann Lee", "Ann Le", false},
      {"M\x81ller", "Muller", false},
      {"", "   ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(SameName(c.a, c.b), c.same);
    // Swapping the names must not change the answer, and the next check holds SameName to the
    // result of ComparedName, which gets there by a separate path.
    EXPECT_EQ(SameName(c.b, c.a), c.same);
    EXPECT_EQ(ComparedName(c.a) == ComparedName(c.b), c.same);
  }
  EXPECT_EQ(ComparedName("  j\x81rgen "), "J\x9ARGEN");
}

}  // namespace
}  // namespace kav
