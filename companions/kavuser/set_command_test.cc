// Changing users from the shell: a change of many users compared byte for
// byte with the same changes made one at a time, its refusals, the dry runs
// that write nothing (every file of the board before and after), the
// deleted mark set and taken away, bits by name, the empty password, the
// log that cannot be written, and an option given a value it takes none of.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "companions/kavuser/kavuser_rig_test.h"
#include "platform/file_layer.h"
#include "records/user_change_rules.h"
#include "testing/other_process.h"
#include "testing/record_images.h"

namespace kav {
namespace {

// Each test starts from a board whose users lack the deleted mark, so that setting it is a real
// change with a known line of output.
class ChangeUsersTest : public KavuserTest {
 protected:
  ChangeUsersTest() {
    // No user of the board is marked deleted.
    for (UserRecord& user : users_) user.Options1 &= static_cast<uint8_t>(~kOptDeleted);
    // Changing users_ alone reaches no file; the expected users and the board agree only after
    // this.
    WriteBoard();
  }

  // Every file of the board by its path, with its bytes.
  std::map<std::string, std::string> Files() {
    // Paths are relative to the board, so that a saved map can be given back to board_.Write. The
    // log is among the files, and comparing two maps compares the log lines too.
    std::map<std::string, std::string> files;
    const std::filesystem::path root = board_.Path(".");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = std::filesystem::relative(entry.path(), root).string();
      files[relative] = board_.Read(relative);
    }
    return files;
  }
};

// Runs the change of many, puts the board back, makes the same changes singly and expects the same
// files and the same report lines.
TEST_F(ChangeUsersTest, AChangeOfManyUsersIsTheSameChangesMadeOneAtATime) {
  // With 90 the last user fails Security<50, which leaves records 0, 1 and 2 to be chosen.
  users_[3].Security = 90;
  WriteBoard();
  const auto before = Files();
  Result many =
      Run({"set", "--where", "Security<50", "Security=60", "FlagsA=X-------", "Deleted=yes"});
  EXPECT_EQ(many.code, 0) << many.err;
  const auto after_many = Files();
  // The same board again, the same changes one record at a time.
  for (const auto& [path, bytes] : before) board_.Write(path, bytes);
  // Without this the single commands would add to the log lines of the first run, and the two logs
  // could not be equal.
  board_.Remove(kLogFile);
  std::string one_by_one;
  for (const char* user : {"0", "1", "2"}) {
    const Result one = Run({"set", user, "Security=60", "FlagsA=X-------", "Deleted=yes"});
    EXPECT_EQ(one.code, 0) << one.err;
    one_by_one += one.out;
  }
  EXPECT_EQ(Files(), after_many);
  EXPECT_EQ(many.out, one_by_one + "set: 3 chosen, 3 changed, 0 unchanged, 0 refused\n");
  // Deleted=yes shows twice, as the changed byte Options1 and as the bit by name. The order is not
  // that of the command line, where Security came first.
  EXPECT_EQ(many.out.substr(0, many.out.find('\n')),
            "set 0 Sysop Sam: Options1 " + std::to_string(users_[0].Options1) + " -> " +
                std::to_string(users_[0].Options1 | kOptDeleted) +
                ", Deleted no -> yes, FlagsA -------- -> X-------, Security 10 -> 60");
}

// Covers what four users cannot: chosen records spread over several blocks, and a refusal in the
// middle of one.
TEST_F(ChangeUsersTest, ABoardOfWholeBlocksIsChangedAsOneRecordAtATimeWouldChangeIt) {
  // 300 users: two whole blocks of 128 and a short one; every third chosen,
  // and one of them held locked by another program.
  users_.clear();
  for (unsigned n = 0; n < 300; ++n) {
    users_.push_back(testing::TestUser(n + 10, "User " + std::to_string(n)));
    // Records 0, 3, 6 up to 297 get Security 5, which makes 100 chosen.
    users_.back().Security = static_cast<uint16_t>(n % 3 == 0 ? 5 : 7);
    users_.back().Options1 &= static_cast<uint8_t>(~kOptDeleted);
  }
  WriteBoard();
  const auto before = Files();
  // Locks exactly the bytes of record 150. It is chosen, as 150 divides by 3, and lies in the
  // second block at place 22, so the records around it must still be written.
  testing::LockHolder held(board_.Path(kUsersFile), 150 * 1016, 1016);
  const Result many = Run({"set", "--where", "Security==5", "Security=6", "Handle=Chosen"});
  // One refused record makes the exit code 1 though the other 99 are written.
  EXPECT_EQ(many.code, 1);
  EXPECT_EQ(many.err, "kavuser: record 150 is locked by another program: not written\n");
  EXPECT_EQ(many.out.substr(many.out.rfind("set:")),
            "set: 100 chosen, 99 changed, 0 unchanged, 1 refused (150)\n");
  const auto after_many = Files();
  for (const auto& [path, bytes] : before) board_.Write(path, bytes);
  board_.Remove(kLogFile);
  for (unsigned n = 0; n < 300; n += 3) {
    // The lock is still held here, so record 150 is refused in the single run as well and both
    // ways end with the same bytes.
    const Result one = Run({"set", std::to_string(n), "Security=6", "Handle=Chosen"});
    EXPECT_EQ(one.code, n == 150 ? 1 : 0) << n;
  }
  EXPECT_EQ(Files(), after_many);
}

// A user on line costs only that user's change; a Name for several users ends the command before
// it writes.
TEST_F(ChangeUsersTest, AChangeOfManyUsersRefusesACallerOnLineAndChangesTheOthers) {
  board_.Write(kOnlineFile, EncodeOnlineRecord("Ann Lee"));
  const Result result = Run({"set", "--where", "Security==10", "--where", "!A1", "Security=11"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "kavuser: record 1 Ann Lee is on line (USERON.BBS names them): not written\n");
  EXPECT_EQ(result.out,
            "set 0 Sysop Sam: Security 10 -> 11\n"
            "set 2 Bob Ray: Security 10 -> 11\n"
            "set 3 Cy Dee: Security 10 -> 11\n"
            "set: 4 chosen, 3 changed, 0 unchanged, 1 refused (1)\n");
  // Record 1 keeps its 10, since Ann Lee was refused.
  for (size_t user : {0, 2, 3}) users_[user].Security = 11;
  ExpectBoard(users_);
  // One Name for several users is no change of many.
  const Result named = Run({"set", "--where", "Security==11", "Name=Same"});
  // Three users now have Security 11, so the rule chooses more than one and the new Name is a
  // usage error, exit code 2, not a refusal.
  EXPECT_EQ(named.code, 2);
  EXPECT_EQ(named.err,
            "kavuser: set --where would give several users one Name: give one USER (see kavuser "
            "--help)\n");
  ExpectBoard(users_);
}

// Covers one user, users chosen by rule and a new user; each shows its change with the note that
// nothing was written.
TEST_F(ChangeUsersTest, ADryRunShowsTheChangeAndWritesNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const Case cases[] = {
      {{"set", "1", "Security=20", "--dry-run"},
       "set 1 Ann Lee: Security 10 -> 20\ndry run: nothing written\n"},
      {{"set", "--dry-run", "--where", "Name<B", "Location=Here"},
       "set 1 Ann Lee: Location Town 2 -> Here\n"
       "set: 1 chosen, 1 would change, 0 unchanged, 0 refused: dry run: nothing written\n"},
      {{"add", "Dee Ann", "Security=5", "--dry-run"},
       "add 4 Dee Ann: Security " + std::to_string([] {
         // Takes the first value from the rule for new users, so the expected text follows that
         // rule if its Security changes.
         UserRecord fresh{};
         SetNewUserValues(fresh);
         return fresh.Security;
       }()) +
           " -> 5\ndry run: nothing written\n"},
  };
  const auto before = Files();
  for (const Case& test : cases) {
    const Result result = Run(test.arguments);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, test.out);
    // Compared with the one snapshot after each command, so a log line or an index entry written
    // by a dry run would fail here too.
    EXPECT_EQ(Files(), before) << test.arguments[0];
  }
}

// Follows the mark through delete, list and undelete, then sets it again by name; repeating a
// command reports that there is nothing to do.
TEST_F(ChangeUsersTest, DeleteMarksTheUserAndUndeleteTakesTheMarkAway) {
  const uint8_t options = users_[2].Options1;
  Result result = Run({"delete", "bob ray"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "delete 2 Bob Ray: Options1 " + std::to_string(options) + " -> " +
                            std::to_string(options | kOptDeleted) + ", Deleted no -> yes\n");
  // The log holds the line of standard output behind the time and program name; the substr takes
  // off the line end.
  EXPECT_EQ(LastLogLine(), "14:05 : kavuser: " + result.out.substr(0, result.out.size() - 1));
  std::vector<UserRecord> deleted = users_;
  deleted[2].Options1 = options | kOptDeleted;
  ExpectBoard(deleted);
  EXPECT_EQ(Run({"delete", "2"}).out, "delete 2 Bob Ray: marked deleted already\n");
  EXPECT_EQ(Run({"list", "--deleted"}).out.substr(0, 6), "Record");
  EXPECT_NE(Run({"list", "--deleted"}).out.find("Bob Ray"), std::string::npos);
  EXPECT_EQ(Run({"list", "--deleted"}).out.find("Ann Lee"), std::string::npos);
  result = Run({"undelete", "2"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "undelete 2 Bob Ray: Options1 " + std::to_string(options | kOptDeleted) +
                            " -> " + std::to_string(options) + ", Deleted yes -> no\n");
  // Undelete gives back the exact record, so the other bits of Options1 were left as they were.
  ExpectBoard(users_);
  EXPECT_EQ(Run({"undelete", "2"}).out, "undelete 2 Bob Ray: not marked deleted\n");
  // The bit by name through set writes the same bytes.
  EXPECT_EQ(Run({"set", "2", "deleted=YES"}).code, 0);
  ExpectBoard(deleted);
  // A caller on line is refused as set refuses.
  board_.Write(kOnlineFile, EncodeOnlineRecord("Bob Ray"));
  result = Run({"undelete", "2"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "kavuser: record 2 Bob Ray is on line (USERON.BBS names them): nothing written\n");
  ExpectBoard(deleted);
}

TEST_F(ChangeUsersTest, AnEmptyPasswordOnlyWithEmptyAndTheKeptCopyComesBack) {
  // Record 0 holds a kept copy, which marks the board as one that keeps passwords; the last step
  // depends on it.
  users_[0].KeptPassword.Set("ZED");
  WriteBoard();
  // The input stands for an empty line, not for input that ended: the message expected is the one
  // about an empty password.
  Result result = Run({"passwd", "1"}, "");
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.err,
            "kavuser: an empty password (give --empty for a user without one): nothing written\n");
  ExpectBoard(users_);
  result = Run({"passwd", "1", "--empty"}, "");
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "passwd 1 Ann Lee: password emptied\n");
  std::vector<UserRecord> expected = users_;
  SetUserPassword(expected[1], "", PasswordRules{});
  // The length must be 0 here, or the next password would be kept without the copy having to come
  // back.
  EXPECT_EQ(expected[1].KeptPassword.length_byte(), 0);
  ExpectBoard(expected);
  // The next password is kept again, as the board's other records keep theirs.
  result = Run({"passwd", "1"}, "Again9");
  EXPECT_EQ(result.code, 0) << result.err;
  // Typed as Again9 but stored in capitals, in the checksum and in the kept copy alike.
  expected[1].PasswordCrc = NameChecksum("AGAIN9");
  expected[1].KeptPassword.Set("AGAIN9");
  ExpectBoard(expected);
}

// Puts each changing command before a log that refuses writes and expects the same message and an
// untouched board.
TEST_F(ChangeUsersTest, ALogThatCannotBeWrittenRefusesBeforeAnyRecordIsWritten) {
  auto log_fails = [](Session& session) {
    // Only writes to the log fail. A write to the user file would succeed, so a command that wrote
    // its record first would be caught by ExpectBoard.
    session.files().set_fault_hook([](FileOp op, const std::string& path) {
      return op == FileOp::kWrite && path.find("KAVED.LOG") != std::string::npos ? EACCES : 0;
    });
  };
  const std::vector<std::vector<std::string>> commands = {
      {"set", "1", "Security=20"},
      {"set", "--where", "A1", "Security=20"},
      {"add", "Ed Fox"},
      {"delete", "1"},
      {"passwd", "1"},
  };
  users_[0].FlagsA = 1;
  WriteBoard();
  const std::string log_before = board_.Read(kLogFile);
  for (const auto& command : commands) {
    // Each command is given the input, though only passwd reads it.
    const Result result = Run(command, "secret", log_fails);
    EXPECT_EQ(result.code, 1) << command[0];
    EXPECT_EQ(result.err,
              "kavuser: KAVED.LOG cannot be written (Runtime error 13 at write KAVED.LOG): nothing "
              "written\n")
        << command[0];
    ExpectBoard(users_);
  }
  EXPECT_EQ(board_.Read(kLogFile), log_before);
}

// The message names the option without its value, cut at the equals sign.
TEST_F(ChangeUsersTest, AnOptionThatTakesNoValueSaysSo) {
  for (const char* option : {"--version=1", "--help=yes", "--json=1"}) {
    const Result result = Run({"list", option});
    EXPECT_EQ(result.code, 2) << option;
    const std::string name = std::string(option).substr(0, std::string(option).find('='));
    EXPECT_EQ(result.err, "kavuser: option " + name + " takes no value (see kavuser --help)\n");
  }
}

// Runs the real program through a pipe, where the other tests use the rig's own input.
TEST_F(ChangeUsersTest, TheBuiltProgramReadsNoMoreOfAPasswordLineThanItNeeds) {
  const std::string system = board_.Path("system");
  const std::string drive_c = board_.Path("drive_c");
  // Far longer than a password; less than a pipe holds, so that the test
  // can write it all before the program reads.
  ProgramRun run = RunBuilt(system, drive_c, {"passwd", "1"}, std::string(60000, 'x') + "\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "kavuser: a password is at most 15 characters\n");
  ExpectBoard(users_);
  // Fifteen characters but 17 bytes, since each accented letter takes two in UTF-8: the limit
  // counts characters, so this one is accepted.
  run = RunBuilt(system, drive_c, {"passwd", "1"}, "\xC3\xA9t\xC3\xA9-fifteen-chr\n");
  EXPECT_EQ(run.code, 0) << run.err;
  // No command is given here, so the option is refused by itself.
  run = RunBuilt(system, drive_c, {"--version=1"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "kavuser: option --version takes no value (see kavuser --help)\n");
}

}  // namespace
}  // namespace kav
