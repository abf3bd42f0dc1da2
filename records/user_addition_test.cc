// Adding a user to the user files without a terminal: where the record
// goes when the board appends at the same moment (with its locks or
// without), the companion files kept in step (extended, written over where
// they are longer, or named when they are shorter), the order of the
// writes, what is refused with nothing written, and every failing step of
// an add taken back to the files as they were.
#include "records/user_addition.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ending.h"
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
const std::string kUsersPb = "drive_c/RA/USERSPB.BBS";
constexpr int kThisYear = 26;

UserRecord Named(const std::string& name) {
  UserRecord user;
  user.Name.Set(name);
  return user;
}

// `count` records of `size` bytes, each of its own byte (`first`, then the
// next letter), so that a record in the wrong place shows.
std::string Records(int count, size_t size, char first) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += std::string(size, static_cast<char>(first + i));
  return bytes;
}

class UserAdditionTest : public ::testing::Test {
 protected:
  UserAdditionTest() : session_(board_) {
    for (const char* name : {"Anne Able", "Bob Baker", "Cy Cole"}) {
      users_ += EncodeUserRecord(Named(name));
    }
    board_.Write(kUsers, users_);
    board_.Write(kIndex, index_);
  }
  FileLayer& files() { return session_.files(); }
  AddedUser Add(UserRecord& record, const BoardKeepsCenturyTexts& board_keeps = {}) {
    UsersFile users(files(), kUsersPath);
    return AddUserRecord(files(), users, kUsersPath, record, NameCase::kAsciiOnly, kThisYear,
                         board_keeps);
  }
  // Each file as given (nullopt: removed).
  void Lay(const std::map<std::string, std::optional<std::string>>& files) {
    for (const auto& [file, bytes] : files) {
      if (bytes) {
        board_.Write(file, *bytes);
      } else if (board_.Has(file)) {
        board_.Remove(file);
      }
    }
  }
  // The bytes of each file (nullopt: missing).
  std::map<std::string, std::optional<std::string>> Contents() {
    std::map<std::string, std::optional<std::string>> contents;
    for (const std::string& file : {kUsers, kIndex, kLastRead, kUsersXi, kUsersPb}) {
      contents[file] = board_.Has(file) ? std::optional(board_.Read(file)) : std::nullopt;
    }
    return contents;
  }

  TestBoard board_;
  Session session_;
  std::string users_;
  const std::string index_ = Records(3, kIndexRecordSize, 'i');
};

TEST_F(UserAdditionTest, EachCompanionFileGetsTheNewRecordAtItsNumberOrIsNamed) {
  // Board of three users; the new user is number 3.
  struct Case {
    const char* what;
    std::optional<std::string> last_read, users_xi, users_pb;  // before; nullopt: missing
    std::optional<std::string> last_read_after, users_xi_after, users_pb_after;
    int32_t xi_record;
    std::vector<std::string> notices;
  };
  const std::string lr = Records(3, kLastReadRecordSize, 'A');
  const std::string xi = Records(3, kUsersXiRecordSize, 'a');
  const std::string pb = Records(3, kUsersPbRecordSize, 'p');
  const std::string lr_new(kLastReadRecordSize, '\0');
  const std::string xi_new(kUsersXiRecordSize, '\0');
  const std::string pb_new = std::string("New User") + std::string(kUsersPbRecordSize - 8, '\0');
  const std::string lr_note = "LASTREAD.BBS not in step with USERS.BBS: not extended";
  const std::string xi_note = "USERSXI.BBS not in step with USERS.BBS: not extended";
  const std::string pb_note = "USERSPB.BBS not in step with USERS.BBS: not extended";
  // Two records past the end: a former user's pointers and extra record.
  const std::string lr_long = Records(5, kLastReadRecordSize, 'A');
  const std::string xi_long = Records(5, kUsersXiRecordSize, 'a');
  const std::string pb_long = Records(5, kUsersPbRecordSize, 'p');
  const Case cases[] = {
      {"all in step", lr, xi, pb, lr + lr_new, xi + xi_new, pb + pb_new, 3, {}},
      {"all missing",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       77,
       {}},
      {"all longer: written over at the number",
       lr_long,
       xi_long,
       pb_long,
       lr + lr_new + lr_long.substr(4 * kLastReadRecordSize),
       xi + xi_new + xi_long.substr(4 * kUsersXiRecordSize),
       pb + pb_new + pb_long.substr(4 * kUsersPbRecordSize),
       3,
       {}},
      {"a partial record past the end is written over",
       lr + "x",
       xi + "x",
       pb + "x",
       lr + lr_new,
       xi + xi_new,
       pb + pb_new,
       3,
       {}},
      {"LASTREAD.BBS a record short",
       Records(2, kLastReadRecordSize, 'A'),
       xi,
       pb,
       Records(2, kLastReadRecordSize, 'A'),
       xi + xi_new,
       pb + pb_new,
       3,
       {lr_note}},
      {"USERSXI.BBS a byte short",
       lr,
       xi.substr(1),
       std::nullopt,
       lr + lr_new,
       xi.substr(1),
       std::nullopt,
       77,
       {xi_note}},
      {"all empty on a board of three",
       std::string(),
       std::string(),
       std::string(),
       std::string(),
       std::string(),
       std::string(),
       77,
       {lr_note, xi_note, pb_note}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay({{kUsers, users_},
         {kIndex, index_},
         {kLastRead, c.last_read},
         {kUsersXi, c.users_xi},
         {kUsersPb, c.users_pb}});
    UserRecord added = Named("New User");
    added.XiRecord = 77;
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, AddOutcome::kAdded);
    EXPECT_EQ(result.number, 3);
    EXPECT_EQ(result.notices, c.notices);
    EXPECT_EQ(added.XiRecord, c.xi_record);
    const auto after = Contents();
    EXPECT_EQ(after.at(kUsers), users_ + EncodeUserRecord(added));
    EXPECT_EQ(after.at(kIndex), index_ + EncodeIndexRecord(IndexRecordFor(added)));
    EXPECT_EQ(after.at(kLastRead), c.last_read_after);
    EXPECT_EQ(after.at(kUsersXi), c.users_xi_after);
    EXPECT_EQ(after.at(kUsersPb), c.users_pb_after);
  }
}

TEST_F(UserAdditionTest, AnIndexLongerThanTheUserFileGetsTheEntryOverWhatIsThere) {
  const std::string index = Records(5, kIndexRecordSize, 'i');
  board_.Write(kIndex, index);
  UserRecord added = Named("New User");
  ASSERT_EQ(Add(added).outcome, AddOutcome::kAdded);
  EXPECT_EQ(board_.Read(kIndex), index.substr(0, 3 * kIndexRecordSize) +
                                     EncodeIndexRecord(IndexRecordFor(added)) +
                                     index.substr(4 * kIndexRecordSize));
}

TEST_F(UserAdditionTest, TheFilesAreWrittenInTheirOrderUnderTheLockOnTheEnd) {
  board_.Write(kLastRead, Records(3, kLastReadRecordSize, 'A'));
  board_.Write(kUsersXi, Records(3, kUsersXiRecordSize, 'a'));
  board_.Write(kUsersPb, Records(3, kUsersPbRecordSize, 'p'));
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
  // The room of each file first (its write step asked once), then the writes.
  EXPECT_EQ(writes, (std::vector<std::string>{"LASTREAD.BBS", "USERSXI.BBS", "USERSPB.BBS",
                                              "USERSIDX.BBS", "USERS.BBS", "LASTREAD.BBS",
                                              "USERSXI.BBS", "USERSPB.BBS", "USERSIDX.BBS"}));
  EXPECT_TRUE(end_locked_at_each_write);
  EXPECT_FALSE(LockedForOthers(board_.Path(kUsers), 0, 0)) << "every lock given up";
}

TEST_F(UserAdditionTest, AUserTheBoardAppendsIsNeverWrittenOverAndTheCompanionsFollowTheNumber) {
  // The board appends its newest user (and its records beside it) at one of
  // two moments: between the first look at the size and the lock on the
  // end (a board that locks waits for no one there), or right before the
  // new record's write, taking no lock at all (and its records beside it
  // perhaps only later). Either way the new record lands after the
  // board's, and everything follows the number it got.
  const std::string boards_user = EncodeUserRecord(Named("Board Newest"));
  struct Case {
    const char* what;
    FileOp moment;
    bool boards_companions;  // appended with its user, or not yet
  };
  for (const Case& c :
       {Case{"before the lock", FileOp::kLock, true},
        Case{"without a lock, before the write", FileOp::kWrite, true},
        Case{"without a lock, its companions not yet written", FileOp::kWrite, false}}) {
    SCOPED_TRACE(c.what);
    const std::string lr = Records(3, kLastReadRecordSize, 'A');
    const std::string xi = Records(3, kUsersXiRecordSize, 'a');
    Lay({{kUsers, users_}, {kIndex, index_}, {kLastRead, lr}, {kUsersXi, xi}});
    bool appended = false;
    files().set_fault_hook([&](FileOp op, const std::string& path) {
      if (op == c.moment && !appended && path == board_.Path(kUsers)) {
        appended = true;
        auto append = [&](const std::string& file, const std::string& bytes) {
          std::ofstream(board_.Path(file), std::ios::binary | std::ios::app) << bytes;
        };
        append(kUsers, boards_user);
        if (!c.boards_companions) return 0;
        append(kLastRead, std::string(kLastReadRecordSize, 'B'));
        append(kUsersXi, std::string(kUsersXiRecordSize, 'b'));
        append(kIndex, std::string(kIndexRecordSize, 'I'));
      }
      return 0;
    });
    UserRecord added = Named("New User");
    const AddedUser result = Add(added);
    files().set_fault_hook({});
    ASSERT_TRUE(appended);
    EXPECT_EQ(result.outcome, AddOutcome::kAdded);
    EXPECT_EQ(result.number, 4);
    EXPECT_EQ(added.XiRecord, 4);
    EXPECT_TRUE(result.notices.empty());
    const auto after = Contents();
    // The board's records beside its user: its own, or zeros until it
    // writes them.
    const char lr_board = c.boards_companions ? 'B' : '\0';
    const char xi_board = c.boards_companions ? 'b' : '\0';
    const char index_board = c.boards_companions ? 'I' : '\0';
    EXPECT_EQ(after.at(kUsers), users_ + boards_user + EncodeUserRecord(added));
    EXPECT_EQ(after.at(kLastRead), lr + std::string(kLastReadRecordSize, lr_board) +
                                       std::string(kLastReadRecordSize, '\0'));
    EXPECT_EQ(after.at(kUsersXi), xi + std::string(kUsersXiRecordSize, xi_board) +
                                      std::string(kUsersXiRecordSize, '\0'));
    EXPECT_EQ(after.at(kIndex), index_ + std::string(kIndexRecordSize, index_board) +
                                    EncodeIndexRecord(IndexRecordFor(added)));
  }
}

TEST_F(UserAdditionTest, ABoardsAppendSeenHalfWayIsWaitedForByTheWriteAtTheEnd) {
  // The size is taken while the board's write of its user is half done;
  // the rest of it is there by the new record's write.
  const std::string boards_user = EncodeUserRecord(Named("Board Newest"));
  const std::string lr = Records(3, kLastReadRecordSize, 'A');
  Lay({{kUsers, users_ + boards_user.substr(0, 500)}, {kIndex, index_}, {kLastRead, lr}});
  bool finished = false;
  files().set_fault_hook([&](FileOp op, const std::string& path) {
    if (op == FileOp::kWrite && !finished && path == board_.Path(kUsers)) {
      finished = true;
      std::ofstream(path, std::ios::binary | std::ios::app) << boards_user.substr(500);
    }
    return 0;
  });
  UserRecord added = Named("New User");
  const AddedUser result = Add(added);
  files().set_fault_hook({});
  ASSERT_TRUE(finished);
  EXPECT_EQ(result.outcome, AddOutcome::kAdded);
  EXPECT_EQ(result.number, 4);
  const auto after = Contents();
  EXPECT_EQ(after.at(kUsers), users_ + boards_user + EncodeUserRecord(added));
  EXPECT_EQ(after.at(kLastRead), lr + std::string(2 * kLastReadRecordSize, '\0'));
  EXPECT_EQ(after.at(kIndex), index_ + std::string(kIndexRecordSize, '\0') +
                                  EncodeIndexRecord(IndexRecordFor(added)));
}

TEST_F(UserAdditionTest, AnAppenderThatTakesNoLockNeverSharesAPlaceWithTheAdds) {
  // Another process appends 400 users as a board does, with one write each
  // at the end and no lock, a little apart, while 60 users are added here.
  constexpr int kBoardUsers = 400;
  constexpr int kAdded = 60;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t board = fork();
  ASSERT_GE(board, 0);
  if (board == 0) {
    close(go[1]);
    char start;
    if (read(go[0], &start, 1) != 1) _exit(2);
    const int fd = open(board_.Path(kUsers).c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < kBoardUsers; ++i) {
      const std::string record = EncodeUserRecord(Named("Board " + std::to_string(i)));
      if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
        _exit(3);
      }
      usleep(25);
    }
    _exit(0);
  }
  close(go[0]);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);
  std::vector<int64_t> numbers;
  for (int i = 0; i < kAdded; ++i) {
    UserRecord added = Named("Added " + std::to_string(i));
    const AddedUser result = Add(added);
    ASSERT_EQ(result.outcome, AddOutcome::kAdded);
    numbers.push_back(result.number);
  }
  int status = 0;
  ASSERT_EQ(waitpid(board, &status, 0), board);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string users = board_.Read(kUsers);
  ASSERT_EQ(users.size(), (3 + kBoardUsers + kAdded) * kUserRecordSize) << "every record whole";
  const std::string index = board_.Read(kIndex);
  std::map<std::string, int64_t> place;
  for (size_t at = 0; at < users.size(); at += kUserRecordSize) {
    const UserRecord record = DecodeUserRecord(std::string_view(users).substr(at));
    EXPECT_EQ(EncodeUserRecord(record), users.substr(at, kUserRecordSize));
    place[record.Name.text()] = static_cast<int64_t>(at / kUserRecordSize);
  }
  EXPECT_EQ(place.size(), 3u + kBoardUsers + kAdded) << "no record written over another";
  for (int i = 0; i < kAdded; ++i) {
    const std::string name = "Added " + std::to_string(i);
    ASSERT_EQ(place.at(name), numbers[i]) << name;
    EXPECT_EQ(index.substr(numbers[i] * kIndexRecordSize, kIndexRecordSize),
              EncodeIndexRecord(IndexRecordFor(Named(name))))
        << name;
  }
}

TEST_F(UserAdditionTest, RefusalsWriteNothing) {
  board_.Write(kLastRead, Records(3, kLastReadRecordSize, 'A'));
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
      board_.Write(kIndex, index_);
    } else {
      board_.Remove(kIndex);
    }
    const auto before = Contents();
    UserRecord added = Named("New User");
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.number, -1);
    EXPECT_EQ(Contents(), before);
  }
}

TEST_F(UserAdditionTest, ALockAnotherProgramKeepsOnAnEndLeavesEverythingUnwritten) {
  board_.Write(kLastRead, Records(3, kLastReadRecordSize, 'A'));
  board_.Write(kUsersPb, Records(3, kUsersPbRecordSize, 'p'));
  struct Case {
    const char* what;
    std::string file;
    off_t start;
  };
  const Case cases[] = {
      {"the end of USERS.BBS", kUsers, static_cast<off_t>(3 * kUserRecordSize)},
      {"the end of LASTREAD.BBS", kLastRead, static_cast<off_t>(3 * kLastReadRecordSize)},
      {"the end of USERSPB.BBS", kUsersPb, static_cast<off_t>(3 * kUsersPbRecordSize)},
      {"the new index entry", kIndex, static_cast<off_t>(3 * kIndexRecordSize)},
  };
  const auto before = Contents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockHolder board(board_.Path(c.file), c.start, 1);
    UserRecord added = Named("New User");
    const AddedUser result = Add(added);
    EXPECT_EQ(result.outcome, AddOutcome::kBusy);
    EXPECT_EQ(Contents(), before);
  }
}

TEST_F(UserAdditionTest, EveryFailingStepLeavesTheFilesAsTheyWereAndIsReported) {
  // Each run fails one more host step of the add (a write with a full
  // disk, any other step with an I/O error) until one gets through. The
  // companions are in step, or longer (written over: their old bytes come
  // back).
  const std::map<std::string, std::optional<std::string>> laid = {
      {kUsers, users_},
      {kIndex, index_},
      {kLastRead, Records(5, kLastReadRecordSize, 'A')},
      {kUsersXi, Records(3, kUsersXiRecordSize, 'a')},
      {kUsersPb, Records(3, kUsersPbRecordSize, 'p') + "x"}};
  int runs = 0;
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE(::testing::Message() << "failing step " << fail_at);
    Lay(laid);
    int asked = 0;
    std::string failed;
    files().set_fault_hook([&](FileOp op, const std::string& path) {
      if (++asked != fail_at) return 0;
      failed = path.substr(path.find_last_of('/') + 1);
      return op == FileOp::kWrite ? ENOSPC : EIO;
    });
    UserRecord added = Named("New User");
    std::optional<ProgramEnding> ending;
    try {
      Add(added);
    } catch (const ProgramEnding& caught) {
      ending = caught;
    }
    files().set_fault_hook({});
    ++runs;
    if (!ending) {
      EXPECT_TRUE(failed.empty()) << "a failure of " << failed << " went unreported";
      EXPECT_EQ(board_.Read(kUsers), users_ + EncodeUserRecord(added));
      break;
    }
    EXPECT_NE(ending->report().find(failed), std::string::npos) << ending->report();
    EXPECT_EQ(ending->note(), "") << "the report says all: the files are as they were";
    EXPECT_EQ(Contents(), laid) << "after failing " << failed;
    EXPECT_FALSE(LockedForOthers(board_.Path(kUsers), 0, 0));
  }
  EXPECT_GT(runs, 20);
}

TEST_F(UserAdditionTest, AFileSizeLimitRefusesTheAddBeforeAnythingIsWritten) {
  // In a child process under a limit that USERS.BBS's new record would pass
  // (SIGXFSZ ignored, so that the limit is a failing write as a full disk).
  board_.Write(kLastRead, Records(3, kLastReadRecordSize, 'A'));
  const auto before = Contents();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 3 * kUserRecordSize + 500;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
    try {
      UserRecord added = Named("New User");
      Add(added);
    } catch (const ProgramEnding& ending) {
      _exit(ending.report() == "Runtime error 27 at write C:\\RA\\USERS.BBS" ? 27 : 91);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 27);
  EXPECT_EQ(Contents(), before);
}

TEST_F(UserAdditionTest, ANewUserGetsCenturyTextsWhereTheBoardKeepsThem) {
  // The new user has a first call and a birth date (a subscription and last
  // call blank); the board's century texts are its records'.
  struct Case {
    const char* what;
    std::optional<size_t> record_with_texts;  // which of the three has them
    std::string texts_after;                  // the 12 bytes at 985
  };
  const std::string none(3, '\0');
  const std::string twenty = std::string(1, 2) + "20";
  const std::string nineteen = std::string(1, 2) + "19";
  const Case cases[] = {
      {"the newest record has them", 2, none + twenty + nineteen + none},
      {"only the first has them", 0, none + twenty + nineteen + none},
      {"none has them", std::nullopt, none + none + none + none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string users = users_;
    if (c.record_with_texts) users.replace(*c.record_with_texts * kUserRecordSize + 994, 3, twenty);
    Lay({{kUsers, users}, {kIndex, index_}});
    UserRecord added = Named("New User");
    SetNewUserValues(added);
    added.FirstDate.Set("01-02-26");
    added.Birthdate.Set("03-04-61");
    ASSERT_EQ(Add(added).outcome, AddOutcome::kAdded);
    const std::string after = board_.Read(kUsers);
    EXPECT_EQ(after.substr(0, users.size()), users);
    EXPECT_EQ(after.substr(users.size()), EncodeUserRecord(added));
    EXPECT_EQ(after.substr(users.size() + 985, 12), c.texts_after);
  }
}

}  // namespace
}  // namespace kav
