// Adding a user to the user files without a terminal: where the record
// goes when the board appends at the same moment, the companion files kept
// in step (or named when they are not), the order of the writes and what
// is refused with nothing written.
#include "records/user_addition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/user_files.h"
#include "testing/other_process.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::LockedForOthers;
using testing::LockHolder;
using testing::Session;
using testing::TestBoard;

constexpr char kUsersPath[] = "C:\\RA\\";
const std::string kUsers = "drive_c/RA/USERS.BBS";
const std::string kIndex = "drive_c/RA/USERSIDX.BBS";
const std::string kLastRead = "drive_c/RA/LASTREAD.BBS";
const std::string kUsersXi = "drive_c/RA/USERSXI.BBS";

UserRecord Named(const std::string& name) {
  UserRecord user;
  user.Name.Set(name);
  return user;
}

class UserAdditionTest : public ::testing::Test {
 protected:
  UserAdditionTest() : session_(board_) {
    for (const char* name : {"Anne Able", "Bob Baker", "Cy Cole"}) {
      users_ += EncodeUserRecord(Named(name));
    }
    board_.Write(kUsers, users_);
    board_.Write(kIndex, std::string(3 * kIndexRecordSize, 'i'));
  }
  FileLayer& files() { return session_.files(); }
  AddedUser Add(UserRecord& record) {
    UsersFile users(files(), kUsersPath);
    return AddUserRecord(files(), users, kUsersPath, record, NameCase::kAsciiOnly);
  }

  TestBoard board_;
  Session session_;
  std::string users_;
};

TEST_F(UserAdditionTest, CompanionFilesInStepGetAZeroedRecordAndTheOthersAreNamed) {
  struct Case {
    const char* what;
    std::optional<std::string> last_read;  // before; nullopt: missing
    std::optional<std::string> users_xi;
    bool last_read_extended, users_xi_extended;
    std::vector<std::string> notices;
  };
  const std::string last_read_in_step(3 * kLastReadRecordSize, 'L');
  const std::string users_xi_in_step(3 * kUsersXiRecordSize, 'X');
  const std::string lr_note = "LASTREAD.BBS not in step with USERS.BBS: not extended";
  const std::string xi_note = "USERSXI.BBS not in step with USERS.BBS: not extended";
  const Case cases[] = {
      {"both in step", last_read_in_step, users_xi_in_step, true, true, {}},
      {"both missing", std::nullopt, std::nullopt, false, false, {}},
      {"LASTREAD.BBS a record short",
       std::string(2 * kLastReadRecordSize, 'L'),
       users_xi_in_step,
       false,
       true,
       {lr_note}},
      {"USERSXI.BBS a byte long",
       last_read_in_step,
       users_xi_in_step + "x",
       true,
       false,
       {xi_note}},
      {"both out of step",
       std::string(4 * kLastReadRecordSize, 'L'),
       std::string(1, 'X'),
       false,
       false,
       {lr_note, xi_note}},
      {"empty files on a board of three",
       std::string(),
       std::string(),
       false,
       false,
       {lr_note, xi_note}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write(kUsers, users_);
    board_.Write(kIndex, std::string(3 * kIndexRecordSize, 'i'));
    for (const auto& [file, bytes] : {std::pair{kLastRead, c.last_read}, {kUsersXi, c.users_xi}}) {
      if (bytes) {
        board_.Write(file, *bytes);
      } else if (board_.Has(file)) {
        board_.Remove(file);
      }
    }
    UserRecord added = Named("New User");
    added.XiRecord = 77;
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, AddOutcome::kAdded);
    EXPECT_EQ(result.number, 3);
    EXPECT_EQ(result.notices, c.notices);
    EXPECT_EQ(added.XiRecord, c.users_xi_extended ? 3 : 77);
    EXPECT_EQ(board_.Read(kUsers), users_ + EncodeUserRecord(added));
    EXPECT_EQ(board_.Read(kIndex),
              std::string(3 * kIndexRecordSize, 'i') + EncodeIndexRecord(IndexRecordFor(added)));
    if (!c.last_read) {
      EXPECT_FALSE(board_.Has(kLastRead)) << "a missing file stays missing";
    } else {
      EXPECT_EQ(
          board_.Read(kLastRead),
          *c.last_read + (c.last_read_extended ? std::string(kLastReadRecordSize, '\0') : ""));
    }
    if (!c.users_xi) {
      EXPECT_FALSE(board_.Has(kUsersXi));
    } else {
      EXPECT_EQ(board_.Read(kUsersXi),
                *c.users_xi + (c.users_xi_extended ? std::string(kUsersXiRecordSize, '\0') : ""));
    }
  }
}

TEST_F(UserAdditionTest, TheFilesAreWrittenInTheirOrderUnderTheLockOnTheEnd) {
  board_.Write(kLastRead, std::string(3 * kLastReadRecordSize, 'L'));
  board_.Write(kUsersXi, std::string(3 * kUsersXiRecordSize, 'X'));
  std::vector<std::string> writes;
  bool end_locked_at_each_write = true;
  files().set_fault_hook([&](FileOp op, const std::string& path) {
    if (op != FileOp::kWrite) return 0;
    writes.push_back(path.substr(path.find_last_of('/') + 1));
    // Another process finds the end of USERS.BBS behind the new record
    // locked for the whole add.
    end_locked_at_each_write =
        end_locked_at_each_write && LockedForOthers(board_.Path(kUsers), 5 * kUserRecordSize, 1);
    return 0;
  });
  UserRecord added = Named("New User");
  EXPECT_EQ(Add(added).outcome, AddOutcome::kAdded);
  EXPECT_EQ(writes,
            (std::vector<std::string>{"USERS.BBS", "LASTREAD.BBS", "USERSXI.BBS", "USERSIDX.BBS"}));
  EXPECT_TRUE(end_locked_at_each_write);
  EXPECT_FALSE(LockedForOthers(board_.Path(kUsers), 0, 0)) << "every lock given up";
}

TEST_F(UserAdditionTest, AUserTheBoardAppendsBeforeTheLockIsNeverWrittenOver) {
  // The board appends its newest user between the first look at the size
  // and the lock on the end: the new record goes after it.
  const std::string boards_user = EncodeUserRecord(Named("Board Newest"));
  board_.Write(kLastRead, std::string(3 * kLastReadRecordSize, 'L'));
  bool appended = false;
  files().set_fault_hook([&](FileOp op, const std::string& path) {
    if (op == FileOp::kLock && !appended && path == board_.Path(kUsers)) {
      appended = true;
      std::ofstream(path, std::ios::binary | std::ios::app) << boards_user;
      // The board's own LASTREAD.BBS record comes with it.
      std::ofstream(board_.Path(kLastRead), std::ios::binary | std::ios::app)
          << std::string(kLastReadRecordSize, 'B');
    }
    return 0;
  });
  UserRecord added = Named("New User");
  const AddedUser result = Add(added);
  ASSERT_TRUE(appended);
  EXPECT_EQ(result.outcome, AddOutcome::kAdded);
  EXPECT_EQ(result.number, 4);
  EXPECT_EQ(board_.Read(kUsers), users_ + boards_user + EncodeUserRecord(added));
  EXPECT_EQ(board_.Read(kLastRead), std::string(3 * kLastReadRecordSize, 'L') +
                                        std::string(kLastReadRecordSize, 'B') +
                                        std::string(kLastReadRecordSize, '\0'));
  EXPECT_EQ(board_.Read(kIndex).size(), 5 * kIndexRecordSize);
  EXPECT_EQ(board_.Read(kIndex).substr(4 * kIndexRecordSize),
            EncodeIndexRecord(IndexRecordFor(added)));
}

TEST_F(UserAdditionTest, RefusalsWriteNothing) {
  board_.Write(kLastRead, std::string(3 * kLastReadRecordSize, 'L'));
  struct Case {
    const char* what;
    std::string users;
    bool index;
    AddOutcome outcome;
  };
  const Case cases[] = {
      {"USERS.BBS ends in a partial record", users_ + std::string(500, 'p'), true,
       AddOutcome::kPartialRecord},
      {"USERSIDX.BBS missing", users_, false, AddOutcome::kIndexMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write(kUsers, c.users);
    if (c.index) {
      board_.Write(kIndex, std::string(3 * kIndexRecordSize, 'i'));
    } else {
      board_.Remove(kIndex);
    }
    UserRecord added = Named("New User");
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.number, -1);
    EXPECT_EQ(board_.Read(kUsers), c.users);
    EXPECT_EQ(board_.Read(kLastRead), std::string(3 * kLastReadRecordSize, 'L'));
    EXPECT_EQ(board_.Has(kIndex), c.index);
  }
}

TEST_F(UserAdditionTest, ALockAnotherProgramKeepsOnAnEndLeavesEverythingUnwritten) {
  board_.Write(kLastRead, std::string(3 * kLastReadRecordSize, 'L'));
  struct Case {
    const char* what;
    std::string file;
    off_t start;
  };
  const Case cases[] = {
      {"the end of USERS.BBS", kUsers, static_cast<off_t>(3 * kUserRecordSize)},
      {"the end of LASTREAD.BBS", kLastRead, static_cast<off_t>(3 * kLastReadRecordSize)},
      {"the new index entry", kIndex, static_cast<off_t>(3 * kIndexRecordSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockHolder board(board_.Path(c.file), c.start, 1);
    UserRecord added = Named("New User");
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, AddOutcome::kBusy);
    EXPECT_EQ(board_.Read(kUsers), users_);
    EXPECT_EQ(board_.Read(kLastRead), std::string(3 * kLastReadRecordSize, 'L'));
    EXPECT_EQ(board_.Read(kIndex), std::string(3 * kIndexRecordSize, 'i'));
  }
}

}  // namespace
}  // namespace kav
