// kavuser on boards that differ in how they upper-case names and whether
// they keep passwords: the keys an add writes, one name whatever the case
// of its national letters, the kept password, the check of the index and
// its repair beside another process's add or save; the files compared byte
// for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/fake_shell_io_test.h"
#include "companions/kavuser/kavuser.h"
#include "companions/kavuser/shell_io.h"
#include "platform/file_layer.h"
#include "records/board_user_rules.h"
#include "records/name_case.h"
#include "records/user_addition.h"
#include "records/user_files.h"
#include "records/user_record.h"
#include "testing/other_process.h"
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

// Runs whole kavuser commands on a small test board and compares USERS.BBS and USERSIDX.BBS byte
// for byte with what the test builds itself. The fixture writes three users and their index; a
// test then adds CONFIG.RA, CONFIG.ELE, a setting or index entries, because these decide how names
// and passwords are upper-cased. Later tests hook the file layer to let another writer act in the
// middle of an index repair, or hold a lock while it starts. Texts go in and come out as UTF-8,
// while the expected records hold CP437 bytes.
const std::string kConfigRa = "drive_c/RA/CONFIG.RA";
const std::string kConfigEle = "drive_c/RA/CONFIG.ELE";
constexpr char kBoardFolder[] = "C:\\RA\\";

// "Jürgen Müller" as the shell types it and as the board stores it.
const std::string kJurgenUtf8 = "J\xC3\xBCrgen M\xC3\xBCller";
// In CP437 0x81 is the small ü and 0x9A the capital one, a single byte each where UTF-8 takes two.
const std::string kJurgen = "J\x81rgen M\x81ller";

// What one run gave back. The code starts at -1 so that a result never filled in is not taken for
// success.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Builds the expected index: one entry per user in record order, with the keys upper-cased by the
// given rule.
std::string IndexOf(const std::vector<UserRecord>& users, NameCase rule) {
  std::string index;
  for (const UserRecord& user : users) index += EncodeIndexRecord(IndexRecordFor(user, rule));
  return index;
}

// A CONFIG.RA of the full size, zero except for the byte that says whether the board keeps
// passwords.
std::string ConfigRa(char save_passwords) {
  std::string config(kConfigRaSize, '\0');
  config[kSavePasswordsOffset] = save_passwords;
  return config;
}

// A board with three users whose names hold only the letters a to z, so both upper-casing rules
// give them the same keys and their entries do not tell which rule the board follows.
class KavuserNamesTest : public ::testing::Test {
 protected:
  KavuserNamesTest() {
    testing::WriteEditorConfig(board_);
    users_ = {TestUser(1, "Sysop Sam"), TestUser(2, "Ann Lee"), TestUser(3, "Bob Ray")};
    // Only record 1 has a kept password. The password tests use it against record 2, which has
    // none.
    users_[1].KeptPassword.Set("SECRET");
    WriteBoard(NameCase::kAsciiOnly);
  }

  // Writes both files from users_, so a test that changes users_ calls this again to bring the
  // board in step.
  void WriteBoard(NameCase rule) {
    board_.Write(kUsersFile, EncodeUsers(users_));
    board_.Write(kIndexFile, IndexOf(users_, rule));
  }

  // Runs one command in a new Session on the same board, so files carry over from run to run,
  // while the environment and hooks are set afresh by prepare. That is called before the command
  // starts. The input stands for standard input, and nullopt for none.
  Result Run(const std::vector<std::string>& arguments,
             const std::function<void(Session&)>& prepare = nullptr,
             std::optional<std::string> input = std::nullopt) {
    Session session(board_);
    if (prepare) prepare(session);
    FakeShellIo io;
    io.input = std::move(input);
    Result result;
    result.code = RunKavuser(session.platform(), io, arguments);
    result.out = io.out;
    result.err = io.err;
    return result;
  }

  // Compares both files whole, so a stray byte written to a record the command had no business
  // with fails the test too.
  void ExpectBoard(const std::vector<UserRecord>& users, const std::string& index) {
    EXPECT_EQ(board_.Read(kUsersFile), EncodeUsers(users));
    EXPECT_EQ(board_.Read(kIndexFile), index);
  }

  // The record an add should write: zeroed, then the new user's default values, then the name in
  // CP437.
  static UserRecord NewUser(const std::string& name) {
    UserRecord user{};
    SetNewUserValues(user);
    user.Name.Set(name);
    return user;
  }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

// Adds Jürgen Müller to boards with different hints and checks which rule made his key. The cases
// show the order: the setting comes first, then an entry of the board that tells, then CONFIG.ELE,
// and without any of them the a-z rule.
TEST_F(KavuserNamesTest, AnAddedUsersKeyIsMadeByTheBoardsUpperCasing) {
  constexpr auto kAscii = NameCase::kAsciiOnly;
  constexpr auto kCp437 = NameCase::kCp437;
  struct Case {
    const char* what;
    const char* setting;                 // nullptr: not set
    bool config_ele;                     // CONFIG.ELE beside CONFIG.RA
    // François has a ç, which the two rules treat differently, so his entry shows which rule wrote
    // it.
    std::optional<NameCase> written_by;  // the board's "François", when it has him
    NameCase rule;
  };
  const Case cases[] = {
      {"a board of nothing that tells", nullptr, false, std::nullopt, kAscii},
      {"EleBBS's files", nullptr, true, std::nullopt, kCp437},
      {"the board's own entry of the code page rule", nullptr, false, kCp437, kCp437},
      {"the board's own a-z entry before its files", nullptr, true, kAscii, kAscii},
      {"the setting before everything", "ascii", true, kCp437, kAscii},
      {"the setting, the other way", "cp437", false, kAscii, kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UserRecord> users = {TestUser(1, "Sysop Sam"), TestUser(2, "Ann Lee")};
    std::string index = IndexOf(users, kAscii);
    if (c.written_by) {
      users.push_back(TestUser(3, "Fran\x87ois"));
      index += EncodeIndexRecord(IndexRecordFor(users.back(), *c.written_by));
    }
    board_.Write(kUsersFile, EncodeUsers(users));
    board_.Write(kIndexFile, index);
    board_.Write(kConfigRa, ConfigRa(0));
    // The cases share one board, so a CONFIG.ELE left by the case before has to go when this one
    // wants none.
    if (c.config_ele) {
      board_.Write(kConfigEle, "");
    } else if (board_.Has(kConfigEle)) {
      board_.Remove(kConfigEle);
    }
    const Result result = Run({"add", kJurgenUtf8}, [&](Session& session) {
      if (c.setting != nullptr) session.environment().Set(kNameCaseVariable, c.setting);
    });
    EXPECT_EQ(result.code, 0) << result.err;
    // The size is taken before the new user is pushed, so it is the new record's number: 2 on the
    // plain board, 3 when François is there.
    EXPECT_EQ(result.out,
              "add " + std::to_string(users.size()) + " " + kJurgenUtf8 + ": new user\n");
    const UserRecord added = NewUser(kJurgen);
    users.push_back(added);
    // The old entries must stay as they were, even where they follow another rule than the new
    // one. Only one entry is appended.
    ExpectBoard(users, index + EncodeIndexRecord(IndexRecordFor(added, c.rule)));
  }
  // EleBBS's log-on looks him up by the checksum of his name upper-cased
  // with the national letters: the key the EleBBS board got.
  EXPECT_EQ(NameKey(kJurgen, kCp437), NameChecksum("J\x9ARGEN M\x9ALLER"));
}

// Looks up, adds and renames with the ü in either case on a board keyed by the a-z rule. There ü
// and Ü give different keys, so a match on the key alone would miss that the names are one.
TEST_F(KavuserNamesTest, NamesThatDifferOnlyByTheCaseOfANationalLetterAreOneName) {
  users_.push_back(TestUser(4, kJurgen));
  WriteBoard(NameCase::kAsciiOnly);
  const std::string index = board_.Read(kIndexFile);
  const std::string capitals = "J\xC3\x9CRGEN M\xC3\x9CLLER";  // JÜRGEN MÜLLER
  Result result = Run({"show", capitals});
  EXPECT_EQ(result.code, 0) << result.err;
  // Only the lines before Location are compared, which keeps the test apart from the values of the
  // other fields.
  EXPECT_EQ(result.out.substr(0, result.out.find("Location")),
            "Record: 3\nName: " + kJurgenUtf8 + "\n");
  result = Run({"add", "j\xC3\xBCrgen m\xC3\xBCller"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "kavuser: record 3 is named j\xC3\xBCrgen m\xC3\xBCller already: nothing written\n");
  result = Run({"set", "2", "Name=" + capitals});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "kavuser: record 3 is named " + capitals + " already: nothing written\n");
  // Neither refused command may have touched a byte of the two files.
  ExpectBoard(users_, index);
  // His own record may take the other case.
  result = Run({"set", "3", "Name=" + capitals});
  EXPECT_EQ(result.code, 0) << result.err;
  users_[3].Name.Set("J\x9ARGEN M\x9ALLER");
  // The a-z rule leaves 0x81 and 0x9A as they are, so the new spelling has a new key and entry 3
  // must change with the record.
  ExpectBoard(users_, IndexOf(users_, NameCase::kAsciiOnly));
  // Two such records are reported by the check.
  users_[2].Name.Set("j\x81rgen m\x81ller");
  WriteBoard(NameCase::kAsciiOnly);
  result = Run({"check"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "records 2 and 3 have the same Name: j\xC3\xBCrgen m\xC3\xBCller\n");
}

// Gives the password möp! under different board settings and checks the checksum and the kept
// copy. Without CONFIG.RA a copy is updated only where one exists; with it, the SavePasswords byte
// decides.
TEST_F(KavuserNamesTest, APasswordChangeKeepsThePasswordAsTheBoardIsSetTo) {
  struct Case {
    const char* what;
    std::optional<char> save_passwords;  // nullopt: no CONFIG.RA
    bool config_ele;
    int record;
    // The kept password is a length byte and room for 15 characters. For möp! that is 0x04, four
    // characters and 11 zeros. They are compared as raw bytes so that leftovers behind a shorter
    // password would show.
    std::string kept_after;  // the 16 bytes at 969
    std::string checksum_of;
  };
  const std::string kept = std::string("\x04") + "M\x94P!" + std::string(11, '\0');
  const Case cases[] = {
      {"no CONFIG.RA: a kept copy follows", std::nullopt, false, 1,
       std::string("\x04") + "M\x94P!" + std::string(11, '\0'), "M\x94P!"},
      {"no CONFIG.RA: none is started", std::nullopt, false, 2,
       EncodeUserRecord(TestUser(3, "Bob Ray")).substr(969, 16), "M\x94P!"},
      {"SavePasswords off: the kept copy is emptied", 0, false, 1, std::string(16, '\0'),
       "M\x94P!"},
      {"SavePasswords on: a copy is started", 1, false, 2, kept, "M\x94P!"},
      {"an EleBBS board upper-cases the national letter", 1, true, 2,
       std::string("\x04") + "M\x99P!" + std::string(11, '\0'), "M\x99P!"},
  };
  const std::vector<UserRecord> original = users_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    users_ = original;
    WriteBoard(NameCase::kAsciiOnly);
    // A value of 0 still writes the file. An empty optional means no CONFIG.RA at all, which has a
    // different result for record 1.
    if (c.save_passwords) {
      board_.Write(kConfigRa, ConfigRa(*c.save_passwords));
    } else if (board_.Has(kConfigRa)) {
      board_.Remove(kConfigRa);
    }
    // The one case with CONFIG.ELE comes last because the loop does not remove the file; a case
    // put after it would find it as well.
    if (c.config_ele) board_.Write(kConfigEle, "");
    const Result result = Run({"passwd", std::to_string(c.record)}, nullptr, "m\xC3\xB6p!");
    EXPECT_EQ(result.code, 0) << result.err;
    std::vector<UserRecord> expected = original;
    // The checksum is of the upper-cased text. The a-z rule leaves ö as 0x94 and gives M\x94P!,
    // while the code page rule turns it into 0x99.
    expected[c.record].PasswordCrc = NameChecksum(c.checksum_of);
    std::string image = EncodeUserRecord(expected[c.record]);
    // The 16 bytes are replaced in the encoded record and decoded again, so the expected record
    // holds exactly those bytes, padding included.
    image.replace(969, 16, c.kept_after);
    expected[c.record] = DecodeUserRecord(image);
    // The index holds checksums of names and handles only, so a new password leaves it unchanged.
    ExpectBoard(expected, IndexOf(original, NameCase::kAsciiOnly));
  }
}

// A checksum given directly comes without the password's text, so an old kept copy would no longer
// match it. It must be emptied even though this board is set to keep passwords.
TEST_F(KavuserNamesTest, AChecksumSetOrImportedEmptiesTheKeptCopy) {
  board_.Write(kConfigRa, ConfigRa(1));
  Result result = Run({"set", "1", "PasswordCrc=12345"});
  EXPECT_EQ(result.code, 0) << result.err;
  // The line names the field but neither value, since a password's checksum is not shown.
  EXPECT_EQ(result.out, "set 1 Ann Lee: PasswordCrc changed\n");
  std::vector<UserRecord> expected = users_;
  expected[1].PasswordCrc = 12345;
  expected[1].KeptPassword.bytes.fill('\0');
  ExpectBoard(expected, IndexOf(users_, NameCase::kAsciiOnly));

  // An import of a changed checksum, from a document of the board as it was.
  WriteBoard(NameCase::kAsciiOnly);
  // The document is exported after the board was put back, so the changed checksum and the changed
  // Security are the only differences the import finds.
  nlohmann::json document = nlohmann::json::parse(Run({"export"}).out);
  document["users"][1]["PasswordCrc"] = 777;
  document["users"][2]["Security"] = 99;
  board_.Write("system/changed.json", document.dump());
  result = Run({"import", "changed.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  // expected[1] still has the emptied kept copy from the first half, which the import must bring
  // about again from a board that holds SECRET.
  expected[1].PasswordCrc = 777;
  expected[2].Security = 99;
  ExpectBoard(expected, IndexOf(users_, NameCase::kAsciiOnly));
  // A restore of the same document leaves the kept copy of the record it restores.
  WriteBoard(NameCase::kAsciiOnly);
  board_.Write("system/backup.json", Run({"export"}).out);
  // Only Security moves away from the backup. The checksum in the document equals the one on the
  // board, so the restore has no reason to empty the kept copy.
  users_[1].Security = 1;
  WriteBoard(NameCase::kAsciiOnly);
  result = Run({"import", "backup.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  users_[1].Security = TestUser(2, "Ann Lee").Security;
  ExpectBoard(users_, IndexOf(users_, NameCase::kAsciiOnly));
}

// Uses --users on a folder one level below the configuration files. The added user's key and
// password show that CONFIG.ELE (the code page rule) and CONFIG.RA (passwords kept) were both
// found above it.
TEST_F(KavuserNamesTest, WithUsersTheBoardsFilesAreLookedForBesideAndAboveTheFolder) {
  // EleBBS's layout: the users in a folder below CONFIG.RA and CONFIG.ELE.
  const std::string users = "drive_c/RA/MSGBASE/";
  board_.Write(users + "USERS.BBS", EncodeUsers(users_));
  board_.Write(users + "USERSIDX.BBS", IndexOf(users_, NameCase::kAsciiOnly));
  board_.Write(kConfigRa, ConfigRa(1));
  board_.Write(kConfigEle, "");
  Result result = Run({"--users", board_.Path(users), "add", kJurgenUtf8});
  EXPECT_EQ(result.code, 0) << result.err;
  // The added user is record 3, behind the three of the fixture.
  result = Run({"--users", board_.Path(users), "passwd", "3"}, nullptr, "gr\xC3\xBCn");
  EXPECT_EQ(result.code, 0) << result.err;
  UserRecord added = NewUser(kJurgen);
  added.PasswordCrc = NameChecksum("GR\x9AN");
  // Upper-cased by the code page rule, ü becomes 0x9A both in the checksum and in the kept copy.
  added.KeptPassword.Set("GR\x9AN");
  std::vector<UserRecord> expected = users_;
  expected.push_back(added);
  EXPECT_EQ(board_.Read(users + "USERS.BBS"), EncodeUsers(expected));
  EXPECT_EQ(board_.Read(users + "USERSIDX.BBS"),
            IndexOf(users_, NameCase::kAsciiOnly) +
                EncodeIndexRecord(IndexRecordFor(added, NameCase::kCp437)));
}

// --- The check of the index and its repair ---

TEST_F(KavuserNamesTest, TheCheckJudgesEachEntryByTheBoardsRuleAndTheRepairKeepsTheBoards) {
  constexpr auto kAscii = NameCase::kAsciiOnly;
  constexpr auto kCp437 = NameCase::kCp437;
  // Record 3 "Jürgen Müller", record 4 "Françoise" (a handle "Ö"): their
  // entries as each case leaves them.
  struct Case {
    // Two entries vary from case to case, each written by one of the rules or stale. The fields
    // ending in _after say by which rule each must be written once the check with --repair-index
    // has run.
    const char* what;
    const char* setting;
    bool config_ele;
    std::optional<NameCase> jurgen;  // nullopt: a stale entry
    std::optional<NameCase> francoise;
    std::string out;
    int code;
    // After the repair: the rule of each entry.
    NameCase jurgen_after;
    NameCase francoise_after;
  };
  // The closing line of a repair: three users of the fixture and the two added below make 5
  // entries.
  const std::string rest = "USERSIDX.BBS rebuilt: 5 entries\n";
  const Case cases[] = {
      {"a board that keys as EleBBS: an older a-z key is the board's no more", nullptr, false,
       kAscii, kCp437,
       "USERSIDX.BBS entry 3: the checksums of the Name and Handle of record 3 upper-cased by "
       "the ascii rule, not the board's cp437 rule\n" +
           rest,
       0, kCp437, kCp437},
      {"a-z entries alone are the board's", nullptr, true, kAscii, kAscii, "", 0, kAscii, kAscii},
      {"a stale entry is made by the board's rule", nullptr, true, std::nullopt, kCp437,
       "USERSIDX.BBS entry 3: not the checksums of the Name and Handle of record 3\n" + rest, 0,
       kCp437, kCp437},
      {"with no entry that tells, the board's files decide", nullptr, true, std::nullopt,
       std::nullopt,
       "USERSIDX.BBS entry 3: not the checksums of the Name and Handle of record 3\n"
       "USERSIDX.BBS entry 4: not the checksums of the Name and Handle of record 4\n" +
           rest,
       0, kCp437, kCp437},
      {"a setting at odds with the board's own entries: they are kept", "ascii", false,
       std::nullopt, kCp437,
       "USERSIDX.BBS entry 3: not the checksums of the Name and Handle of record 3\n"
       "USERSIDX.BBS entry 4: the checksums of the Name and Handle of record 4 upper-cased by "
       "the cp437 rule, not the board's ascii rule (KAVEDIT_NAME_CASE; the board's own entries "
       "are of the cp437 rule, which --repair-index keeps)\n" +
           rest,
       1, kAscii, kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UserRecord> users = users_;
    users.push_back(TestUser(4, kJurgen));
    users.push_back(TestUser(5, "Fran\x87oise"));
    // 0x94 is the small ö, which the code page rule turns into 0x99 and the a-z rule leaves alone.
    // Both checksums of entry 4 therefore depend on the rule.
    users.back().Handle.Set("\x94");
    std::string index = IndexOf(std::vector<UserRecord>(users.begin(), users.begin() + 3), kAscii);
    // Makes an entry by the rule given or, without one, eight bytes that stand for a stale entry
    // matching neither rule.
    auto entry = [](const UserRecord& user, std::optional<NameCase> rule) {
      return rule ? EncodeIndexRecord(IndexRecordFor(user, *rule))
                  : std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF", 8);
    };
    index += entry(users[3], c.jurgen) + entry(users[4], c.francoise);
    board_.Write(kUsersFile, EncodeUsers(users));
    board_.Write(kIndexFile, index);
    board_.Write(kConfigRa, ConfigRa(0));
    if (c.config_ele) {
      board_.Write(kConfigEle, "");
    } else if (board_.Has(kConfigEle)) {
      board_.Remove(kConfigEle);
    }
    auto setting = [&](Session& session) {
      if (c.setting != nullptr) session.environment().Set(kNameCaseVariable, c.setting);
    };
    const Result result = Run({"check", "--repair-index"}, setting);
    // Whether a repair is expected is read from the case's own text. An empty text means the check
    // finds nothing, even with --repair-index given.
    const bool repaired = c.out.find("rebuilt") != std::string::npos;
    EXPECT_EQ(result.out, repaired ? c.out : "no problems: 5 users\n");
    // Code 1 comes from the case with a setting at odds with the board: entry 4 keeps the cp437
    // rule through the repair, so it still disagrees with the setting afterwards.
    EXPECT_EQ(result.code, c.code);
    const std::string after =
        IndexOf(std::vector<UserRecord>(users.begin(), users.begin() + 3), kAscii) +
        entry(users[3], c.jurgen_after) + entry(users[4], c.francoise_after);
    // The repair rewrites the index by the expected rules; without one the file must keep its old
    // bytes.
    EXPECT_EQ(board_.Read(kIndexFile), repaired ? after : index);
  }
}

// Another process on the board while the repair runs: it is forked at the
// moment named, does one add (or one save) through the file layer with its
// lock waits, and says how it went.
enum class OtherOutcome { kDone = 0, kBusy = 1, kFailed = 2 };

// Forks a child that does the write, so that locks held by the parent count against it as another
// program's. The parent waits for the child to end and reads the outcome from its exit status,
// which is why the enum has fixed numbers.
OtherOutcome InAnotherProcess(FileLayer& files, const std::function<bool(FileLayer&)>& write) {
  const pid_t child = fork();
  if (child == 0) {
    // The hook was copied with the rest of the process; cleared, it does not act on the child's
    // own file operations.
    files.set_fault_hook(nullptr);
    // Failed until the write returns, so an exception caught below leaves 2 as the exit code.
    int code = static_cast<int>(OtherOutcome::kFailed);
    try {
      code = static_cast<int>(write(files) ? OtherOutcome::kDone : OtherOutcome::kBusy);
    } catch (...) {
    }
    // Ends the child at once, without the exit handlers or buffered output it shares with the test
    // program.
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and counts as failed.
  return WIFEXITED(status) ? static_cast<OtherOutcome>(WEXITSTATUS(status)) : OtherOutcome::kFailed;
}

// Stops the repair just before the new index replaces the old one and lets another process try an
// add and a rename there. Both must find the files locked, or their entries would be lost with the
// index about to be replaced.
TEST_F(KavuserNamesTest, TheRepairHoldsTheLocksOfAnAddAndASaveFromItsReadToItsRename) {
  // Sixteen bytes are two entries for three users, so the repair has something to do.
  board_.Write(kIndexFile, IndexOf(users_, NameCase::kAsciiOnly).substr(0, 16));
  std::vector<OtherOutcome> outcomes;
  bool locked_at_rename = false;
  const std::string index_path = board_.Path(kIndexFile);
  const std::string users_path = board_.Path(kUsersFile);
  Result result = Run({"check", "--repair-index"}, [&](Session& session) {
    FileLayer& files = session.files();
    files.set_fault_hook([&](FileOp op, const std::string& path) {
      // Other operations pass untouched. At the rename, three ranges are probed: the place behind
      // the last record, at 3 * 1016 = 3048, where an add writes; record 0; and the first index
      // entry.
      if (op != FileOp::kRename || path != index_path) return 0;
      // The new index is written, the old one not yet replaced.
      locked_at_rename = testing::LockedForOthers(users_path, 3 * 1016, 1016) &&
                         testing::LockedForOthers(users_path, 0, 1016) &&
                         testing::LockedForOthers(index_path, 0, 8);
      outcomes.push_back(InAnotherProcess(files, [](FileLayer& other) {
        UsersFile users(other, kBoardFolder);
        UserRecord hal = NewUser("Hal");
        return AddUserRecord(other, users, kBoardFolder, hal, NameCase::kAsciiOnly, 94).outcome ==
               AddOutcome::kAdded;
      }));
      // The rename would change the name's key, so this save needs the index entry as well as the
      // record.
      outcomes.push_back(InAnotherProcess(files, [](FileLayer& other) {
        UsersFile users(other, kBoardFolder);
        UserRecord renamed = users.Load(1);
        renamed.Name.Set("Ann Newname");
        std::string exchange;
        SaveTarget target{users, kBoardFolder, kBoardFolder, false, exchange, NameCase::kAsciiOnly};
        return SaveUserRecord(other, target, 1, renamed) == SaveOutcome::kSaved;
      }));
      return 0;
    });
  });
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_TRUE(locked_at_rename);
  // Busy rather than failed: the writers met a lock and gave up, with no exception and no crash.
  EXPECT_EQ(outcomes, (std::vector<OtherOutcome>{OtherOutcome::kBusy, OtherOutcome::kBusy}));
  // Neither blocked write left a trace, and the index has its third entry back.
  ExpectBoard(users_, IndexOf(users_, NameCase::kAsciiOnly));
  // Once it is done, the add and the rename go through, each with its entry.
  EXPECT_EQ(Run({"add", "Hal"}).code, 0);
  EXPECT_EQ(Run({"set", "1", "Name=Ann Newname"}).code, 0);
  users_.push_back(NewUser("Hal"));
  users_[1].Name.Set("Ann Newname");
  ExpectBoard(users_, IndexOf(users_, NameCase::kAsciiOnly));
  EXPECT_EQ(Run({"check"}).out, "no problems: 4 users\n");
}

// Changes the users after the check has counted them but before the repair has its lock. The
// repair must read the records again under the lock; an index built from the first pass would miss
// Ida and hold Bob Ray's old key.
TEST_F(KavuserNamesTest, TheRepairReadsWhatAnAddOrARenameBeforeItsLockWrote) {
  board_.Write(kIndexFile, "short");
  const std::string users_path = board_.Path(kUsersFile);
  bool done = false;
  const Result result = Run({"check", "--repair-index"}, [&](Session& session) {
    FileLayer& files = session.files();
    files.set_fault_hook([&](FileOp op, const std::string& path) {
      // Between the check's pass and the repair's lock on USERS.BBS.
      if (op != FileOp::kLock || path != users_path || done) return 0;
      // Set before the writes, so that a lock they take on the same file does not start them a
      // second time.
      done = true;
      UsersFile users(files, kBoardFolder);
      UserRecord renamed = users.Load(2);
      renamed.Name.Set("Robert Ray");
      users.Write(2, renamed);
      // Ida is appended to USERS.BBS alone, without an index entry, so her entry can come only
      // from the repair's own reading.
      board_.Write(kUsersFile, board_.Read(kUsersFile) + EncodeUserRecord(NewUser("Ida")));
      return 0;
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(result.code, 0) << result.err;
  // The two lines differ on purpose: the check counted 3 users, and the repair found 4 once it
  // held the lock.
  EXPECT_EQ(result.out,
            "USERSIDX.BBS: 5 bytes, not one 8-byte entry for each of the 3 users\n"
            "USERSIDX.BBS rebuilt: 4 entries\n");
  users_[2].Name.Set("Robert Ray");
  users_.push_back(NewUser("Ida"));
  ExpectBoard(users_, IndexOf(users_, NameCase::kAsciiOnly));
}

// Holds one range at a time, as an add or a save would, and expects the repair to give up with
// both files unchanged.
TEST_F(KavuserNamesTest, ARepairBesideAnAddInProgressWritesNothing) {
  board_.Write(kIndexFile, "short");
  struct Case {
    const char* what;
    std::string file;
    off_t start;
    off_t length;
  };
  // The first range starts behind the third record, at byte 3048, and runs for 1 MiB. The last
  // covers the 5 bytes that the index file has here.
  const Case cases[] = {
      {"an add holds the end of USERS.BBS", kUsersFile, 3 * 1016, 1 << 20},
      {"a save holds a record", kUsersFile, 1016, 1016},
      {"a save holds an index entry", kIndexFile, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that the holder lives through this case's run and checks and is
    // gone before the next case.
    testing::LockHolder other(board_.Path(c.file), c.start, c.length);
    const Result result = Run({"check", "--repair-index"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              "kavuser: the user files are locked by another program: USERSIDX.BBS not "
              "rebuilt\n");
    // The damaged index must still be there: a half-done repair would leave something other than
    // these five bytes.
    EXPECT_EQ(board_.Read(kIndexFile), "short");
    EXPECT_EQ(board_.Read(kUsersFile), EncodeUsers(users_));
  }
}

}  // namespace
}  // namespace kav
