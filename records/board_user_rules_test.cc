// The board's rules decided from its setting, its own index entries and its
// files, on boards in a temporary folder: the decision table, the scan that
// settles it (only when a text needs it), and CONFIG.RA's SavePasswords.
#include "records/board_user_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace kav {
namespace {

using testing::EncodeUsers;
using testing::kIndexFile;
using testing::kUsersFile;
using testing::Session;
using testing::TestBoard;
using testing::TestUser;

// The rules are given the folder in this form, while the tests write the same folder as drive_c/RA
// below the temporary board.
constexpr char kBoardFolder[] = "C:\\RA\\";
const std::string kConfigRa = "drive_c/RA/CONFIG.RA";
const std::string kConfigEle = "drive_c/RA/CONFIG.ELE";

// A user and the rule its index entry was written by (nullopt: an entry
// that fits no rule).
struct Entry {
  std::string name;
  std::optional<NameCase> written_by;
};

void WriteBoard(const TestBoard& board, const std::vector<Entry>& entries) {
  std::vector<UserRecord> users;
  std::string index;
  for (size_t i = 0; i < entries.size(); ++i) {
    users.push_back(TestUser(static_cast<unsigned>(i + 1), entries[i].name));
    // Entry i must stand at the position of user i, since the scan pairs them by position. The
    // fixed eight bytes stand for two stored keys that match neither rule's key for the names used
    // here.
    index += entries[i].written_by
                 ? EncodeIndexRecord(IndexRecordFor(users.back(), *entries[i].written_by))
                 : std::string("\x12\x34\x56\x78\xFF\xFF\xFF\xFF", 8);
  }
  board.Write(kUsersFile, EncodeUsers(users));
  board.Write(kIndexFile, index);
}

BoardUserRules RulesOf(Session& session) {
  // The rules keep a pointer to the session's file layer, so the session has to outlive them.
  return BoardUserRules(session.files(), session.environment(),
                        BoardFolders{kBoardFolder, {kBoardFolder}});
}

// In code page 437, 0x81 is a small u with umlaut (capital 0x9A) and 0x87 a small c with cedilla
// (capital 0x80). The a-to-z rule leaves both bytes alone, so each name has a different key under
// each rule.
const std::string kJurgen = "J\x81rgen M\x81ller";
const std::string kFrancois = "Fran\x87ois";

TEST(BoardUserRulesTest, TheNameRuleIsTheSettingsThenTheIndexsThenTheFilesThenAToZ) {
  constexpr auto kAscii = NameCase::kAsciiOnly;
  constexpr auto kCp437 = NameCase::kCp437;
  struct Case {
    const char* what;
    const char* setting;  // nullptr: not set
    std::vector<Entry> entries;
    bool config_ele;
    NameCase rule;
    NameCaseSource source;
  };
  // "Ann Lee" has no letter the rules treat differently, and 0x9A is a capital already, so such
  // entries prove nothing whichever rule wrote them. In the case of four names, the first two set
  // the a-to-z flag, the third sets the code page flag and ends the scan, and the fourth is not
  // looked at.
  const Case cases[] = {
      {"the setting beats entries of the other rule",
       "cp437",
       {{kJurgen, kAscii}},
       false,
       kCp437,
       NameCaseSource::kSetting},
      {"the setting beats the board's files",
       "ASCII",
       {{"Ann Lee", kAscii}},
       true,
       kAscii,
       NameCaseSource::kSetting},
      {"a setting of another name counts as none",
       "latin1",
       {{kJurgen, kCp437}},
       false,
       kCp437,
       NameCaseSource::kIndex},
      {"an entry of the code page rule",
       nullptr,
       {{"Ann Lee", kAscii}, {kJurgen, kCp437}},
       false,
       kCp437,
       NameCaseSource::kIndex},
      {"entries of a to z beat the board's files",
       nullptr,
       {{kJurgen, kAscii}},
       true,
       kAscii,
       NameCaseSource::kIndex},
      {"one code page entry beats any number of a to z ones",
       nullptr,
       {{kJurgen, kAscii}, {kFrancois, kAscii}, {"M\x94nch", kCp437}, {"\x84sa", kAscii}},
       false,
       kCp437,
       NameCaseSource::kIndex},
      {"an entry that fits no rule tells nothing",
       nullptr,
       {{kJurgen, std::nullopt}},
       true,
       kCp437,
       NameCaseSource::kBoardFiles},
      {"names both rules key alike tell nothing",
       nullptr,
       {{"Ann Lee", kCp437}, {"J\x9ARGEN", kAscii}},
       false,
       kAscii,
       NameCaseSource::kNone},
      {"CONFIG.ELE beside CONFIG.RA",
       nullptr,
       {{"Ann Lee", kAscii}},
       true,
       kCp437,
       NameCaseSource::kBoardFiles},
      {"nothing tells", nullptr, {}, false, kAscii, NameCaseSource::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    WriteBoard(board, c.entries);
    // CONFIG.RA has to be there in every case: without it the constructor finds no board folder
    // and does not look for CONFIG.ELE.
    board.Write(kConfigRa, std::string(kConfigRaSize, '\0'));
    if (c.config_ele) board.Write(kConfigEle, "");
    Session session(board);
    // Has to come before RulesOf, because the constructor reads the variable once.
    if (c.setting != nullptr) session.environment().Set(kNameCaseVariable, c.setting);
    BoardUserRules rules = RulesOf(session);
    EXPECT_EQ(rules.Rule(), c.rule);
    EXPECT_EQ(rules.source(), c.source);
    EXPECT_EQ(rules.NameCaseFor(kJurgen), c.rule) << "decided once";
  }
}

TEST(BoardUserRulesTest, CONFIGELECountsOnlyBesideCONFIGRA) {
  TestBoard board;
  WriteBoard(board, {});
  // The first folder holds CONFIG.RA; CONFIG.ELE stands in the second.
  board.Write(kConfigRa, std::string(kConfigRaSize, '\0'));
  // Filled with 1, so its SavePasswords reads as on, while the first folder's file reads as off:
  // the kept_passwords checks show which of the two was used.
  board.Write("drive_c/ELE/CONFIG.RA", std::string(kConfigRaSize, '\1'));
  board.Write("drive_c/ELE/CONFIG.ELE", "");
  Session session(board);
  BoardUserRules rules(session.files(), session.environment(),
                       BoardFolders{kBoardFolder, {kBoardFolder, "C:\\ELE\\"}});
  EXPECT_EQ(rules.Rule(), NameCase::kAsciiOnly);
  EXPECT_EQ(rules.kept_passwords(), KeptPasswords::kNotKept) << "the first CONFIG.RA's";
  // The first folder here holds no CONFIG.RA, so the search goes on to the second, and CONFIG.ELE
  // beside that file now counts.
  BoardUserRules second(session.files(), session.environment(),
                        BoardFolders{kBoardFolder, {"C:\\NONE\\", "C:\\ELE\\"}});
  EXPECT_EQ(second.Rule(), NameCase::kCp437);
  EXPECT_EQ(second.kept_passwords(), KeptPasswords::kKept);
}

TEST(BoardUserRulesTest, TheIndexIsReadOnlyForATextTheRulesUpperCaseDifferently) {
  TestBoard board;
  WriteBoard(board, {{"Ann Lee", NameCase::kAsciiOnly}, {kJurgen, NameCase::kCp437}});
  board.Write(kConfigRa, std::string(kConfigRaSize, '\0'));
  Session session(board);
  int index_reads = 0;
  const std::string index_path = board.Path(kIndexFile);
  // Counts opens of the index alone; returning 0 lets the operation go ahead, as the scan further
  // down needs.
  session.files().set_fault_hook([&](FileOp op, const std::string& path) {
    if (op == FileOp::kOpen && path == index_path) ++index_reads;
    return 0;
  });
  BoardUserRules rules = RulesOf(session);
  EXPECT_EQ(rules.NameCaseFor("Bob Ray", "BOBBY"), NameCase::kAsciiOnly);
  // 0x99 is a capital o with umlaut, which neither rule changes, so the answer comes without a
  // scan.
  EXPECT_EQ(rules.PasswordRulesFor("\x99L").name_case, NameCase::kAsciiOnly) << "a capital alone";
  EXPECT_EQ(index_reads, 0);
  // 0x94 is the small letter of that capital. One differing text is enough, here the second
  // argument, and the entry for kJurgen settles the rule.
  EXPECT_EQ(rules.NameCaseFor("Bob", "\x94l"), NameCase::kCp437);
  EXPECT_EQ(index_reads, 1);
  // The same kind of text got the a-to-z answer before the scan; now the decided rule is returned
  // for it too.
  EXPECT_EQ(rules.PasswordRulesFor("abc").name_case, NameCase::kCp437) << "decided for good";
  EXPECT_EQ(index_reads, 1);
}

TEST(BoardUserRulesTest, ACodePageEntryAnywhereDecidesAcrossTheScansBlocks) {
  std::vector<Entry> entries;
  // These names are keyed alike by both rules, so they give no evidence. With blocks of 128, entry
  // 3 falls in the first block and entry 250 in the second (128 to 255): the scan must carry on
  // past the a-to-z evidence to find the entry that outweighs it.
  for (int i = 0; i < 300; ++i) entries.push_back({"User " + std::to_string(i), NameCase::kCp437});
  entries[3] = {kJurgen, NameCase::kAsciiOnly};
  entries[250] = {kFrancois, NameCase::kCp437};
  TestBoard board;
  WriteBoard(board, entries);
  Session session(board);
  EXPECT_EQ(NameCaseOfIndex(session.files(), kBoardFolder), NameCase::kCp437);
  // Without the code page entry, the a-z one decides at the end.
  entries[250] = {"User 250", NameCase::kCp437};
  WriteBoard(board, entries);
  EXPECT_EQ(NameCaseOfIndex(session.files(), kBoardFolder), NameCase::kAsciiOnly);
  // An index shorter than USERS.BBS: only the entries there count.
  board.Write(kIndexFile, board.Read(kIndexFile).substr(0, 3 * kIndexRecordSize));
  // The three entries left are 0 to 2; the one for kJurgen, at 3, was cut off with the rest, so
  // nothing tells.
  EXPECT_EQ(NameCaseOfIndex(session.files(), kBoardFolder), std::nullopt);
  board.Remove(kIndexFile);
  EXPECT_EQ(NameCaseOfIndex(session.files(), kBoardFolder), std::nullopt);
}

TEST(BoardUserRulesTest, SavePasswordsOfCONFIGRA) {
  struct Case {
    const char* what;
    std::optional<std::string> config;  // nullopt: no CONFIG.RA
    KeptPasswords kept;
  };
  // Each image holds the opposite value everywhere but at 5752, so a read at a wrong offset would
  // give the wrong answer. The short case keeps 5753 bytes: the byte set to 1 is still there, yet
  // the file is not whole and its setting does not count.
  std::string on(kConfigRaSize, '\0');
  on[5752] = 1;
  std::string off(kConfigRaSize, '\xFF');
  off[5752] = 0;
  const Case cases[] = {
      {"on", on, KeptPasswords::kKept},
      {"off", off, KeptPasswords::kNotKept},
      {"a short CONFIG.RA", on.substr(0, 5753), KeptPasswords::kAsRecordShows},
      {"no CONFIG.RA", std::nullopt, KeptPasswords::kAsRecordShows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    WriteBoard(board, {});
    if (c.config) board.Write(kConfigRa, *c.config);
    Session session(board);
    BoardUserRules rules = RulesOf(session);
    EXPECT_EQ(rules.kept_passwords(), c.kept);
    // "pw" has no differing letter, so this checks that the setting is passed on without a scan of
    // the index.
    EXPECT_EQ(rules.PasswordRulesFor("pw").kept, c.kept);
  }
}

TEST(BoardUserRulesTest, TheFolderAboveAPath) {
  EXPECT_EQ(ParentFolder("C:\\RA\\MSGBASE\\"), "C:\\RA\\");
  EXPECT_EQ(ParentFolder("/srv/bbs/msgbase/"), "/srv/bbs/");
  // Below the root the separator itself is the parent: "/srv" is cut right behind its first
  // character.
  EXPECT_EQ(ParentFolder("/srv/"), "/");
  EXPECT_EQ(ParentFolder("msgbase/"), "");
  // Without its trailing separator this is "C:", which has no separator left to cut at, so a
  // drive's root has no parent.
  EXPECT_EQ(ParentFolder("C:\\"), "");
}

}  // namespace
}  // namespace kav
