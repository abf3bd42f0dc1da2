// Imports that would break the board's rules or leave it half written: the
// Name rules (two records with one Name, none without one, no raw copy of
// another record) refusing the whole document with each entry's reason, a
// backup restored onto its own records, all or nothing about locks, the
// index rebuilt when missing, and members by any name of their field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "companions/kavuser/kavuser_rig_test.h"
#include "platform/base64.h"
#include "records/user_addition.h"
#include "testing/other_process.h"

namespace kav {
namespace {

class ImportRulesTest : public KavuserTest {
 protected:
  // A document of these user objects.
  void WriteDocument(const nlohmann::json& users) {
    board_.Write(
        "system/doc.json",
        nlohmann::json{{"format", "kavuser-users"}, {"version", 1}, {"users", users}}.dump());
  }
};

TEST_F(ImportRulesTest, ADocumentThatBreaksTheNameRulesIsRefusedWholeWithEachReason) {
  const std::string raw = EncodeBase64(EncodeUserRecord(users_[0]));
  UserRecord nameless = users_[2];
  nameless.Name.Set("");
  WriteDocument({
      {{"record", 2}, {"Name", "ANN LEE"}},  // renamed onto record 1's Name
      {{"Name", "Sysop Sam"}},               // an addition of record 0's Name
      {{"raw", raw}, {"Name", "Raw Copy"}},  // the sysop's bytes under a new Name
      {{"Name", "New Guy"}},                 // twice, the case aside
      {{"Name", "new guy"}},                 //
      {{"raw", EncodeBase64(EncodeUserRecord(nameless))}, {"Name", ""}},  // no Name
      {{"record", 3}, {"Security", 20}},                  // a change that breaks no rule
      {{"record", 1}, {"Security", users_[1].Security}},  // no change at all
  });
  for (const char* apply : {"--apply", ""}) {
    std::vector<std::string> arguments = {"import", "doc.json"};
    if (*apply != '\0') arguments.push_back(apply);
    const Result result = Run(arguments);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "kavuser: doc.json: user 1 (record 2): its Name would be record 1's too\n"
              "kavuser: doc.json: user 2: its Name would be record 0's too\n"
              "kavuser: doc.json: user 3: its raw bytes are record 0's\n"
              "kavuser: doc.json: user 4: its Name would be user 5's too\n"
              "kavuser: doc.json: user 5: its Name would be user 4's too\n"
              "kavuser: doc.json: user 6: no Name\n"
              "kavuser: doc.json: 6 entries break the Name rules: nothing written\n");
    ExpectBoard(users_);
  }
}

TEST_F(ImportRulesTest, ABackupRestoredOntoItsOwnRecordsStaysAsItIs) {
  // Two records with one Name already: the board's own, which a restore
  // leaves as it found it.
  users_[3].Name.Set("ann lee");
  WriteBoard();
  board_.Write("system/backup.json", Run({"export"}).out);
  ASSERT_EQ(Run({"set", "3", "Security=99", "Location=Elsewhere"}).code, 0);
  const Result result = Run({"import", "backup.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "import 3 ann lee: Location Elsewhere -> Town 4, Security 99 -> 10\n");
  ExpectBoard(users_);
  EXPECT_EQ(Run({"import", "backup.json", "--apply"}).out, "no changes\n");
}

TEST_F(ImportRulesTest, AnImportTakesEveryLockBeforeItsFirstWrite) {
  WriteDocument({{{"record", 1}, {"Security", 21}}, {{"record", 3}, {"Security", 23}}});
  {
    testing::LockHolder board(board_.Path(kUsersFile), 3 * 1016, 1016);
    const Result result = Run({"import", "doc.json", "--apply"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "kavuser: record 3 locked by another program: no user imported\n");
    EXPECT_EQ(result.out, "");
    ExpectBoard(users_);
  }
  {
    // The end of USERS.BBS, where an addition goes.
    WriteDocument({{{"record", 1}, {"Security", 21}}, {{"Name", "Eve New"}}});
    testing::LockHolder board(board_.Path(kUsersFile), 4 * 1016, 1016);
    const Result result = Run({"import", "doc.json", "--apply"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              "kavuser: the user files are locked by another program: no user imported\n");
    ExpectBoard(users_);
  }
  WriteDocument({{{"record", 1}, {"Security", 21}}, {{"record", 3}, {"Security", 23}}});
  EXPECT_EQ(Run({"import", "doc.json", "--apply"}).code, 0);
  users_[1].Security = 21;
  users_[3].Security = 23;
  ExpectBoard(users_);
}

TEST_F(ImportRulesTest, AnImportIntoABoardWithoutItsIndexRebuildsIt) {
  WriteDocument({{{"record", 2}, {"Handle", "Robert"}}});
  struct Case {
    const char* name;
    std::string index;  // "": missing
  };
  const Case cases[] = {{"missing", ""}, {"short", "12345"}, {"wrong", std::string(32, 'x')}};
  for (const Case& test : cases) {
    if (test.index.empty()) {
      board_.Remove(kIndexFile);
    } else {
      board_.Write(kIndexFile, test.index);
    }
    const Result result = Run({"import", "doc.json", "--apply"});
    EXPECT_EQ(result.code, 0) << test.name << result.err;
    EXPECT_EQ(result.out,
              "USERSIDX.BBS rebuilt: 4 entries\nimport 2 Bob Ray: Handle Bobby -> Robert\n")
        << test.name;
    std::vector<UserRecord> expected = users_;
    expected[2].Handle.Set("Robert");
    ExpectBoard(expected);
    EXPECT_EQ(LastLogLine(), "14:05 : kavuser: import 2 Bob Ray: Handle Bobby -> Robert");
    WriteBoard();
  }
  // With nothing to change, the index is rebuilt all the same.
  board_.Remove(kIndexFile);
  WriteDocument({{{"record", 2}, {"Handle", "Bobby"}}});
  const Result result = Run({"import", "doc.json", "--apply"});
  EXPECT_EQ(result.out, "USERSIDX.BBS rebuilt: 4 entries\nno changes\n");
  ExpectBoard(users_);
}

TEST_F(ImportRulesTest, AMemberIsFoundByAnyNameOfItsFieldInAnyCaseAndBitsByName) {
  WriteDocument(
      {{{"RECORD", 1}, {"organisation", "Acme"}, {"nocalls", 7}, {"Deleted", true}, {"a2", true}}});
  const Result result = Run({"import", "doc.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  users_[1].Org.Set("Acme");
  users_[1].NumberOfCalls = 7;
  users_[1].Options1 |= kOptDeleted;
  users_[1].FlagsA |= 0x02;
  ExpectBoard(users_);
  WriteDocument({{{"record", 1}, {"Deleted", "yes"}}});
  const Result refused = Run({"import", "doc.json", "--apply"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err,
            "kavuser: doc.json: user 1: Deleted: not true or false: nothing written\n");
}

}  // namespace
}  // namespace kav
