/*
 * Checks DOS name handling from the splitting of a name up to whole paths resolved on a host tree
 * held in memory. The early tests call the pure helpers with tables of inputs. The resolver tests
 * share a fixture whose lister answers from a map and records each folder asked for, so they can
 * check which folders were read as well as the path that came out. The fixture is built anew for
 * each test, so a test may change its drives and folders freely.
 */
#include "platform/dos_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/system_services.h"
#include "testing/map_environment.h"

namespace kav {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using testing::MapEnvironment;

// "■" and "·" as the host spells them.
const std::string kBlockUtf8 = "\xE2\x96\xA0";
const std::string kDotUtf8 = "\xC2\xB7";

// The rows cover both separators, doubled and trailing ones, and a drive with and without a root.
// "C:" alone is a drive with no parts, and bytes past ASCII stay whole within a part.
TEST(SplitDosNameTest, DrivesRootsAndSeparators) {
  struct Case {
    std::string name;
    char drive;
    bool rooted;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"C:\\RA\\USERS.BBS", 'C', true, {"RA", "USERS.BBS"}},
      {"c:/ra/users.bbs", 'C', true, {"ra", "users.bbs"}},
      {"d:RA\\X", 'D', false, {"RA", "X"}},
      {"C:", 'C', false, {}},
      {"\\RA\\\\MENUS\\", 0, true, {"RA", "MENUS"}},
      {"RA/MENUS\\MAIN.MNU", 0, false, {"RA", "MENUS", "MAIN.MNU"}},
      {"USERS.BBS", 0, false, {"USERS.BBS"}},
      {"", 0, false, {}},
      {"1:X", 0, false, {"1:X"}},  // no letter, no drive
      {"\xFE\xFA.\xFE", 0, false, {"\xFE\xFA.\xFE"}},
  };
  for (const Case& c : cases) {
    DosName split = SplitDosName(c.name);
    EXPECT_EQ(split.drive, c.drive) << c.name;
    EXPECT_EQ(split.rooted, c.rooted) << c.name;
    EXPECT_EQ(split.parts, c.parts) << c.name;
  }
}

TEST(DriveTest, VariableUsesTheUpperCaseLetter) {
  EXPECT_EQ(DriveVariable('c'), "KAVEDIT_DRIVE_C");
  EXPECT_EQ(DriveVariable('C'), "KAVEDIT_DRIVE_C");
  EXPECT_EQ(DriveVariable('1'), "");

  MapEnvironment env;
  env.values["KAVEDIT_DRIVE_C"] = "/srv/bbs";
  // Set but empty, unlike D, which is not set at all; both have to come out as unmapped.
  env.values["KAVEDIT_DRIVE_E"] = "";
  EXPECT_EQ(DriveFolder('c', env), "/srv/bbs");
  EXPECT_EQ(DriveFolder('D', env), std::nullopt);
  EXPECT_EQ(DriveFolder('E', env), std::nullopt);  // empty is no mapping
}

TEST(DosNamesEqualTest, OnlyAsciiLettersFold) {
  EXPECT_TRUE(DosNamesEqual("Users.Bbs", "USERS.BBS"));
  EXPECT_FALSE(DosNamesEqual("USERS.BBS", "USERS.BB"));
  EXPECT_FALSE(DosNamesEqual("USERS.BBS", "USERS_BBS"));
  EXPECT_FALSE(DosNamesEqual("\x82", "\x90"));  // é and É stay apart
  // "@" and "`", like "[" and "{" below, differ by 0x20 just as "A" and "a" do, so folding by that
  // bit alone would wrongly make them equal.
  EXPECT_FALSE(DosNamesEqual("@", "`"));        // neighbours of the letter ranges
  EXPECT_FALSE(DosNamesEqual("[", "{"));
}

// "*A*A*" makes the matcher go back to a star, and "BANN" fails because it has one A. "READ.*"
// against README guards the rule for names without an extension from turning into a prefix match.
TEST(MatchDosPatternTest, StarsQuestionMarksAndCase) {
  struct Case {
    std::string pattern, name;
    bool match;
  };
  const Case cases[] = {
      {"*.MNU", "MAIN.MNU", true},
      {"*.MNU", "main.mnu", true},
      {"*.mnu", "MAIN.MNU", true},
      {"*.MNU", "MAIN.MNUX", false},
      {"*.MNU", "MAIN.TXT", false},
      {"*.MNU", ".MNU", true},
      {"?????.MNU", "LOGON.MNU", true},
      {"?????.MNU", "MAIN.MNU", false},
      {"M*N.*", "MAIN.MNU", true},
      {"*", "ANYTHING", true},
      {"*.*", "README", true},
      {"README.*", "README", true},
      {"README.*", "README.TXT", true},
      {"READ.*", "README", false},
      {"*A*A*", "BANANA", true},
      {"*A*A*", "BANN", false},
      {"MAIN.MNU", "MAIN.MNU", true},
      {"", "", true},
      {"", "X", false},
      {"?", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchDosPattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  }
}

TEST(MatchDosPartTest, PrefersTheExactSpellingThenTheFirstInByteOrder) {
  // "U" (55) sorts before "u" (75), so "Users.bbs" wins although it is listed last.
  EXPECT_EQ(MatchDosPart("USERS.BBS", {".", "..", "users.bbs", "Users.bbs"}), "Users.bbs");
  // Here the exact spelling wins over "Users.bbs", which comes first both in the list and in byte
  // order.
  EXPECT_EQ(MatchDosPart("users.bbs", {"Users.bbs", "users.bbs"}), "users.bbs");
  EXPECT_EQ(MatchDosPart("USERS.BBS", {"USERS.BAK"}), std::nullopt);
  // The entry is in the list and is still refused, because dot parts are not looked up.
  EXPECT_EQ(MatchDosPart(".", {".", ".."}), std::nullopt);
  EXPECT_EQ(MatchDosPart("..", {".", ".."}), std::nullopt);
}

TEST(MatchDosPartTest, ComparesTheCp437FormOfHostNames) {
  // é is byte 82 in CP437 and two bytes in UTF-8.
  EXPECT_EQ(MatchDosPart("CAF\x82.TXT", {"caf\xC3\xA9.txt"}), "caf\xC3\xA9.txt");
  // A host name with a character outside the code page cannot be named:
  // dropping the € would make it look like X.TXT.
  EXPECT_EQ(MatchDosPart("X.TXT", {"X\xE2\x82\xAC.TXT"}), std::nullopt);
  // Nor can one that is not UTF-8 at all.
  EXPECT_EQ(MatchDosPart("X.TXT", {"X\xFF.TXT"}), std::nullopt);
}

// A host tree held in memory; records which directories were listed.
class ResolveTest : public ::testing::Test {
 protected:
  // Uses the defaults of the resolver: no twins are asked for, and a new name follows the case of
  // its folder. The fixed working directory is where names without drive or root start.
  std::optional<std::string> Resolve(std::string_view name) {
    return ResolveDosName(name, "/home/bbs/work", env_, [this](const std::string& dir) {
      listed_.push_back(dir);
      auto it = tree_.find(dir);
      // A folder the tree does not hold lists as empty, as the lister's contract says of one that
      // cannot be read.
      return it == tree_.end() ? std::vector<std::string>{} : it->second;
    });
  }

  // Holds no drive at first; a test that uses "C:" maps it itself.
  MapEnvironment env_;
  std::map<std::string, std::vector<std::string>> tree_ = {
      {"/mnt/c", {"RA", "Tools"}},
      {"/mnt/c/RA", {"users.BBS", "Menus"}},
      {"/mnt/c/RA/Menus", {"Main.mnu"}},
      {"/home/bbs/work", {"Kav-Edit.cfg"}},
      {"/", {"home", "mnt"}},
      {"/home", {"bbs"}},
      {"/home/bbs", {"work"}},
  };
  // In order of the calls, with repeats kept, so a folder read twice would show.
  std::vector<std::string> listed_;
};

TEST_F(ResolveTest, EachPartTakesTheHostSpelling) {
  env_.values["KAVEDIT_DRIVE_C"] = "/mnt/c";
  EXPECT_EQ(Resolve("c:\\ra\\USERS.bbs"), "/mnt/c/RA/users.BBS");
  EXPECT_EQ(Resolve("C:/RA/menus\\MAIN.MNU"), "/mnt/c/RA/Menus/Main.mnu");
  // Without a separator after the drive the path still starts in the drive's folder, and the
  // doubled separator adds no empty part.
  EXPECT_EQ(Resolve("C:RA\\\\USERS.BBS"), "/mnt/c/RA/users.BBS");
  EXPECT_EQ(Resolve("C:\\"), "/mnt/c");
  EXPECT_EQ(Resolve("KAV-EDIT.CFG"), "/home/bbs/work/Kav-Edit.cfg");
  // A rooted name without a drive walks down from "/", so each folder on the way needs an entry in
  // the tree.
  EXPECT_EQ(Resolve("\\HOME\\BBS\\WORK\\kav-edit.cfg"), "/home/bbs/work/Kav-Edit.cfg");
  // No parts means no lookups: the start folder itself is the answer.
  EXPECT_EQ(Resolve(""), "/home/bbs/work");
}

TEST_F(ResolveTest, AMissingPartKeepsItsSpellingAndEndsTheLookup) {
  env_.values["KAVEDIT_DRIVE_C"] = "/mnt/c";
  // "NEW" is the first part without a match. Its folder holds names with capitals, so the spelling
  // stays, and "tools" and "X.BBS" are joined as given.
  EXPECT_EQ(Resolve("C:\\RA\\NEW\\tools\\X.BBS"), "/mnt/c/RA/NEW/tools/X.BBS");
  // The new folder itself is not listed, since nothing in it could match.
  EXPECT_THAT(listed_, ElementsAre("/mnt/c", "/mnt/c/RA"));
}

TEST_F(ResolveTest, ANewNameTakesTheCaseOfAFolderOfLowerCaseNames) {
  env_.values["KAVEDIT_DRIVE_C"] = "/mnt/c";
  // "Ä" in CP437 and as the host spells it.
  const std::string kCapitalAUmlaut = "\x8E", kCapitalAUmlautUtf8 = "\xC3\x84";
  struct Case {
    // Goes into the failure message and has no part in the check.
    const char* folder_kind;
    std::vector<std::string> entries;  // of /mnt/c/RA
    std::string name;
    std::string host;
  };
  const Case cases[] = {
      // A Linux board's folder: the new file is where the board looks.
      {"all lower case",
       {".", "..", "users.bbs", "msgbase", "lastread.bbs"},
       "C:\\RA\\USERSIDX.BBS",
       "/mnt/c/RA/usersidx.bbs"},
      {"all lower case", {"users.bbs"}, "c:\\ra\\UsersIdx.Bbs", "/mnt/c/RA/usersidx.bbs"},
      {"lower case and digits", {"users.bbs", "1.txt"}, "C:\\RA\\LOG2.TXT", "/mnt/c/RA/log2.txt"},
      // Only letters A-Z are lower-cased; the marker's and national letters stay.
      {"all lower case",
       {"users.bbs"},
       "C:\\RA\\" + kCapitalAUmlaut + "\xFE.BBS",
       "/mnt/c/RA/" + kCapitalAUmlautUtf8 + kBlockUtf8 + ".bbs"},
      {"all upper case",
       {"USERS.BBS", "MSGBASE"},
       "C:\\RA\\usersidx.bbs",
       "/mnt/c/RA/usersidx.bbs"},
      {"all upper case",
       {"USERS.BBS", "MSGBASE"},
       "C:\\RA\\USERSIDX.BBS",
       "/mnt/c/RA/USERSIDX.BBS"},
      {"mixed", {"users.bbs", "USERSIDX.BBS"}, "C:\\RA\\LASTREAD.BBS", "/mnt/c/RA/LASTREAD.BBS"},
      {"one name of mixed case",
       {"users.bbs", "Menus"},
       "C:\\RA\\LASTREAD.BBS",
       "/mnt/c/RA/LASTREAD.BBS"},
      {"empty", {".", ".."}, "C:\\RA\\USERSIDX.BBS", "/mnt/c/RA/USERSIDX.BBS"},
      {"empty", {".", ".."}, "C:\\RA\\usersidx.bbs", "/mnt/c/RA/usersidx.bbs"},
      {"names without letters",
       {"1", "2.000", "_"},
       "C:\\RA\\USERSIDX.BBS",
       "/mnt/c/RA/USERSIDX.BBS"},
      // An existing file keeps its own spelling whatever the folder's.
      {"all lower case but one",
       {"users.bbs", "USERSIDX.BBS"},
       "C:\\RA\\usersidx.bbs",
       "/mnt/c/RA/USERSIDX.BBS"},
      // A missing folder takes the rule; what is after it stays as given.
      {"all lower case",
       {"users.bbs"},
       "C:\\RA\\MSGBASE\\USERS.BBS",
       "/mnt/c/RA/msgbase/USERS.BBS"},
  };
  for (const Case& c : cases) {
    // Replaces the whole listing, so no case sees the entries of the one before.
    tree_["/mnt/c/RA"] = c.entries;
    EXPECT_EQ(Resolve(c.name), c.host) << c.folder_kind << ": " << c.name;
  }
  // Only the folder of the new name counts, not the folders above it.
  tree_["/mnt/c"] = {"ra"};
  // The folder above is all lower case and this one all upper case; the new name keeps its
  // capitals, so the case was taken from the folder it goes into.
  tree_["/mnt/c/ra"] = {"USERS.BBS"};
  EXPECT_EQ(Resolve("C:\\RA\\USERSIDX.BBS"), "/mnt/c/ra/USERSIDX.BBS");
}

TEST_F(ResolveTest, UnmappedDriveStandsForNothing) {
  EXPECT_EQ(Resolve("D:\\RA\\USERS.BBS"), std::nullopt);
  // The unmapped drive ends the resolution before the lister is called.
  EXPECT_THAT(listed_, IsEmpty());
}

TEST_F(ResolveTest, DotPartsPassThrough) {
  env_.values["KAVEDIT_DRIVE_C"] = "/mnt/c";
  // The host lists "." and ".." like any other directory.
  tree_["/mnt/c/RA/.."] = tree_["/mnt/c"];
  // The resolver does not collapse dot parts, so the tree needs this folder under the very
  // spelling that reaches the lister.
  tree_["/mnt/c/RA/../RA/."] = tree_["/mnt/c/RA"];
  EXPECT_EQ(Resolve("C:\\RA\\..\\ra\\.\\users.bbs"), "/mnt/c/RA/../RA/./users.BBS");
}

TEST_F(ResolveTest, ANewNameIsWrittenInUtf8) {
  // The users-unlocked marker: ■·■·■·■·.■·■
  std::string marker = "\xFE\xFA\xFE\xFA\xFE\xFA\xFE\xFA.\xFE\xFA\xFE";
  // FE stands for the block and FA for the dot, so the marker is four such pairs, a full stop, one
  // more pair and a closing block.
  std::string pair = kBlockUtf8 + kDotUtf8;
  EXPECT_EQ(Resolve(marker),
            "/home/bbs/work/" + pair + pair + pair + pair + "." + pair + kBlockUtf8);
}

// Checks three things for each name: the path, the pair reported, and that asking for the pair
// costs no extra listing.
TEST_F(ResolveTest, TwinsAreTheFirstPartThatNamesTwoEntriesOfItsFolder) {
  env_.values["KAVEDIT_DRIVE_C"] = "/mnt/c";
  // "TOOLS" matches both entries by case folding alone, and "Tools" is chosen because it comes
  // first in byte order.
  tree_["/mnt/c"] = {"RA", "Tools", "tools"};
  tree_["/mnt/c/RA"] = {"users.BBS", "USERS.BBS", "Users.bbs", "Menus", "LASTREAD.BBS"};
  // This folder is the twin that is not chosen. "/mnt/c/Tools" is not in the tree and lists as
  // empty, so "X.BBS" keeps its capitals instead of becoming "x.bbs".
  tree_["/mnt/c/tools"] = {"x.bbs"};
  struct Case {
    std::string name;
    std::string host;
    std::optional<CaseTwins> twins;
  };
  const Case cases[] = {
      // The exact spelling is chosen, else the first in byte order; the
      // other is the first other one in byte order.
      {"C:\\RA\\USERS.BBS", "/mnt/c/RA/USERS.BBS",
       CaseTwins{"/mnt/c/RA/USERS.BBS", "/mnt/c/RA/Users.bbs"}},
      {"c:\\ra\\users.bbs", "/mnt/c/RA/USERS.BBS",
       CaseTwins{"/mnt/c/RA/USERS.BBS", "/mnt/c/RA/Users.bbs"}},
      {"C:\\RA\\LASTREAD.BBS", "/mnt/c/RA/LASTREAD.BBS", std::nullopt},
      // A folder of two names: the first part that has twins is told.
      {"C:\\TOOLS\\X.BBS", "/mnt/c/Tools/X.BBS", CaseTwins{"/mnt/c/Tools", "/mnt/c/tools"}},
      // A new name has no twins.
      {"C:\\RA\\NEW.BBS", "/mnt/c/RA/NEW.BBS", std::nullopt},
  };
  for (const Case& c : cases) {
    // Starts with a value on purpose, so the cases that expect no twins also prove that the
    // resolver clears it.
    std::optional<CaseTwins> twins = CaseTwins{"stale", "stale"};
    listed_.clear();
    // Called directly because the fixture's helper passes no twins. The lister does the same as
    // the helper's, so the counts below can be compared.
    EXPECT_EQ(ResolveDosName(
                  c.name, "/home/bbs/work", env_,
                  [this](const std::string& dir) {
                    listed_.push_back(dir);
                    auto it = tree_.find(dir);
                    return it == tree_.end() ? std::vector<std::string>{} : it->second;
                  },
                  &twins),
              c.host)
        << c.name;
    // Taken before the helper runs, which adds its own listings to the same record; an equal
    // number from each call gives exactly twice this count.
    const size_t listings = listed_.size();
    EXPECT_EQ(Resolve(c.name), c.host) << c.name;
    EXPECT_EQ(listed_.size(), 2 * listings) << c.name << ": each folder listed once either way";
    // Ends the test on a mismatch, since the lines below read both values and need both to be
    // there.
    ASSERT_EQ(twins.has_value(), c.twins.has_value()) << c.name;
    if (!twins) continue;
    EXPECT_EQ(twins->chosen, c.twins->chosen) << c.name;
    EXPECT_EQ(twins->other, c.twins->other) << c.name;
  }
}

TEST(JoinHostPathTest, NoDoubledSlash) {
  EXPECT_EQ(JoinHostPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinHostPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinHostPath("/", "b"), "/b");
  // An empty directory adds no slash, so the name stays relative.
  EXPECT_EQ(JoinHostPath("", "b"), "b");
}

}  // namespace
}  // namespace kav
