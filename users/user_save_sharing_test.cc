// Saving a user while the board runs beside the editor: a record the board
// changed since it was loaded is overwritten only when the sysop says so,
// a record the board keeps locked is not written at all, and a board that
// rewrites records while the editor saves never loses an update nor sees
// a record half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/user_record.h"
#include "testing/other_process.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "users/user_editor_rig_test.h"

namespace kav {
namespace {

using testing::Backspaces;
using testing::kReturned;
using testing::LockHolder;
using testing::RowAt;
using testing::RunUserEditorDoor;
using testing::RunUserEditorLocal;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

const std::string kQuestion = "User changed on disk since it was loaded! Overwrite it? Yes or No?";
const std::string kLockedNotice = "User files locked by another program - user not saved!";

// Security starts at 10 for everyone, so a stored 77 shows that the editor's record reached the
// file.
UserRecord User(const std::string& name, int calls) {
  UserRecord user;
  user.Name.Set(name);
  user.Security = 10;
  user.NumberOfCalls = calls;
  return user;
}

class UserSaveSharingTest : public ::testing::Test {
 protected:
  UserSaveSharingTest() {
    // The users file holds three records, Ann at 0, Bob at 1 and Cy at 2. The tests edit Bob, so
    // that a neighbour on either side would show a write at the wrong offset.
    board_.WriteMinimalBoard("Sysop Sam", 3);
    users_ = {User("Ann Arbor", 1), User("Bob Baker", 2), User("Cy Cole", 3)};
    std::string bytes;
    for (const UserRecord& user : users_) bytes += EncodeUserRecord(user);
    board_.Write("drive_c/RA/USERS.BBS", bytes);
  }
  std::string UsersPath() const { return board_.Path("drive_c/RA/USERS.BBS"); }
  std::string Users() const { return board_.Read("drive_c/RA/USERS.BBS"); }
  // Numbers count from 0, so Bob's record 1 starts at kUserRecordSize. The text handed over runs
  // to the end of the file, and decoding takes the record at its front.
  UserRecord Stored(int number) const {
    return DecodeUserRecord(Users().substr(static_cast<size_t>(number) * kUserRecordSize));
  }
  // The board writes record `number` in place, as a caller's log-off does.
  void BoardWrites(int number, const UserRecord& user) const {
    std::string bytes = Users();
    bytes.replace(static_cast<size_t>(number) * kUserRecordSize, kUserRecordSize,
                  EncodeUserRecord(user));
    board_.Write("drive_c/RA/USERS.BBS", bytes);
  }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

// Edits Bob's security from 10 to 77 while the board may set his calls from 2 to 5. The stored
// pair tells whose record won: 77 and 2 is the editor's, 10 and 5 the board's, and a mixture of
// the two would fail.
TEST_F(UserSaveSharingTest, ARecordTheBoardChangedIsOverwrittenOnlyWhenTheSysopSaysSo) {
  struct Case {
    const char* what;
    bool board_writes;
    const char* answer;  // to the overwrite question
    int security;        // stored afterwards
    int calls;
  };
  const Case cases[] = {
      {"unchanged on disk: saved without a question", false, "", 77, 2},
      {"changed, Y: the sysop's record", true, "Y", 77, 2},
      {"changed, N: the board's record stays", true, "N", 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardWrites(1, users_[1]);
    // The log grows over the cases, so the search at the end starts where this case's lines begin.
    const size_t log_before = board_.Log().size();
    ScreenRig rig(board_);
    Session& session = rig.session;
    bool asked = false;
    session
        .script()

        .Local(">")
        .Local("E" + Backspaces(3) + "77\r")
        .Then([&] {
          // Bob logs off on another node meanwhile.
          if (c.board_writes) BoardWrites(1, User("Bob Baker", 5));
        })
        .Local("*")
        .Local("Y")
        .Then([&] {
          // Kept in a flag because the first case expects no question; the flag is held against
          // board_writes after the run.
          asked = RowAt(session.local(), 24) == kQuestion;
          if (!asked) return;
          EXPECT_EQ(RowAt(session.caller(), 24), "") << "local mode: no caller";
          EXPECT_EQ(Foreground(session.local().At(24, 1).attr), kLightRed);
          EXPECT_EQ(Foreground(session.local().At(24, 57).attr), kWhite) << "the Y";
          // The board's own write also carries 10, so 77 here would mean the save ran ahead of the
          // answer.
          EXPECT_EQ(Stored(1).Security, 10) << "nothing written while asking";
        });
    if (*c.answer != '\0') {
      session.script().Local(c.answer).Then([&] {
        EXPECT_EQ(RowAt(session.local(), 24), "Select:");
        // What the screen shows is what the file holds.
        EXPECT_EQ(TextAt(session.local(), 6, 18, 3), std::to_string(c.security) + "\xB0");
      });
    }
    session.script().Local("\x1B").Then([&] {
      EXPECT_NE(RowAt(session.local(), 24), "Save this line? Yes or No?") << "nothing left to save";
    });
    session.script();
    EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
    EXPECT_EQ(asked, c.board_writes);
    EXPECT_EQ(Stored(1).Security, c.security);
    EXPECT_EQ(Stored(1).NumberOfCalls, c.calls);
    // Saving record 1 must leave both neighbours equal to what the fixture wrote.
    EXPECT_TRUE(Stored(0) == users_[0]);
    EXPECT_TRUE(Stored(2) == users_[2]);
    // Declining the first question returns before the log line, so the line is there just in the
    // cases that store 77.
    EXPECT_EQ(board_.Log().find("Saved user: Bob Baker", log_before) != std::string::npos,
              c.security == 77);
  }
}

// The first comparison passes here, since the board writes only after it. The change is caught by
// the comparison inside SaveUserRecord, which brings the sysop back to the same question.
TEST_F(UserSaveSharingTest, ARecordTheBoardWritesDuringTheSavePauseIsNotLostEither) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    BoardWrites(1, users_[1]);
    const size_t log_before = board_.Log().size();
    ScreenRig rig(board_);
    Session& session = rig.session;
    bool board_wrote = false;
    // The board writes Bob while "Saved ..." stands on row 24.
    session.clock().on_sleep = [&](int milliseconds) {
      // The length of the pause picks the moment, and the flag keeps it to a single write.
      if (milliseconds == 2000 && !board_wrote) {
        board_wrote = true;
        BoardWrites(1, User("Bob Baker", 9));
      }
    };
    session
        .script()

        .Local(">")
        .Local("E" + Backspaces(3) + "77\r")
        .Local("*")
        .Local("Y")
        .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), kQuestion); })
        .Local(answer)
        .Local("\x1B");
    EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
    const bool overwrite = *answer == 'Y';
    EXPECT_EQ(Stored(1).Security, overwrite ? 77 : 10);
    // The whole record wins or loses: Y stores the editor's 2 calls over the board's 9, and N
    // leaves the 9.
    EXPECT_EQ(Stored(1).NumberOfCalls, overwrite ? 2 : 9);
    EXPECT_EQ(board_.Log().find("User not saved, changed on disk: Bob Baker", log_before) !=
                  std::string::npos,
              !overwrite);
  }
}

// Holds a lock over bytes the save needs, and expects the save to wait, give up with the notice
// and touch none of the three files. Once the lock is gone, the edit, still marked as modified, is
// saved on the way out.
TEST_F(UserSaveSharingTest, ALockHeldByTheBoardLeavesEveryFileUnwrittenAndSaysSo) {
  struct Case {
    const char* what;
    std::string file;
    off_t start;
    off_t length;
  };
  // With S for kUserRecordSize, Bob's record covers bytes S to 2S-1, so the second case locks its
  // last byte: an overlap of one byte must be enough to stop the save.
  const Case cases[] = {
      {"the user's record", "drive_c/RA/USERS.BBS", kUserRecordSize, kUserRecordSize},
      {"one byte of it", "drive_c/RA/USERS.BBS", 2 * kUserRecordSize - 1, 1},
      {"the user's index entry", "drive_c/RA/USERSIDX.BBS", kIndexRecordSize, kIndexRecordSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardWrites(1, users_[1]);
    const std::string users_before = Users();
    const std::string index_before = board_.Read("drive_c/RA/USERSIDX.BBS");
    const std::string exit_info_before = board_.Read("drive_c/RA/EXITINFO.BBS");
    ScreenRig rig(board_, /*door=*/true);
    Session& session = rig.session;
    std::optional<LockHolder> board;
    std::vector<std::string> rows_while_pausing;
    // Short sleeps, as between tries for a lock, are left out so that the list holds the texts
    // that stood on row 24.
    session.clock().on_sleep = [&](int milliseconds) {
      if (milliseconds >= 1000) rows_while_pausing.push_back(RowAt(session.local(), 24));
    };
    session
        .script()

        .Caller(">")
        .Caller("E")
        .Caller("\b\b\b77\r")
        .Then([&] { board.emplace(board_.Path(c.file), c.start, c.length); })
        .Caller("*")
        .Caller("Y")
        .Then([&] {
          EXPECT_EQ(RowAt(session.local(), 24), "Select:");
          EXPECT_TRUE(Users() == users_before) << "USERS.BBS written";
          EXPECT_TRUE(board_.Read("drive_c/RA/USERSIDX.BBS") == index_before)
              << "USERSIDX.BBS written";
          EXPECT_TRUE(board_.Read("drive_c/RA/EXITINFO.BBS") == exit_info_before)
              << "EXITINFO.BBS written";
          board->Release();
        })
        // Still modified: leaving asks again, and now the save goes through.
        .Caller("\x1B")
        .Then([&] { EXPECT_EQ(RowAt(session.caller(), 24), "Save this line? Yes or No?"); })
        .Caller("Y");
    const int64_t slept_before = session.clock().slept_ms();
    EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
    EXPECT_GE(session.clock().slept_ms() - slept_before, kLockWaitMs);
    // "Saved ...", then the notice on both screens, then "Saved ..." again.
    ASSERT_GE(rows_while_pausing.size(), 3u);
    EXPECT_EQ(rows_while_pausing[0], "Saved ...");
    EXPECT_EQ(rows_while_pausing[1], kLockedNotice);
    EXPECT_EQ(rows_while_pausing[2], "Saved ...");
    EXPECT_NE(board_.Log().find("User not saved, locked by another program: Bob Baker"),
              std::string::npos);
    EXPECT_EQ(Stored(1).Security, 77);
  }
}

// Another program replaces or takes away USERS.BBS while the editor holds
// it open (a packer's or a restore's copy renamed over it, an erase): the
// save goes into the file at the name, compared there, or is refused with
// nothing written, and the edit waits on screen for the file to come back.
TEST_F(UserSaveSharingTest, ASaveGoesIntoTheUsersFileAtItsNameOrIsRefusedWithNothingWritten) {
  const std::string kMissing = "USERS.BBS is missing - user not saved! Press any key";
  const std::string kNotThere =
      "USERS.BBS no longer holds this user - user not saved! Press any key";
  // Renaming swaps the file behind the name in one step: a descriptor already open stays on the
  // old file, while the path leads to the new one.
  auto rename_over = [this](const std::string& bytes) {
    board_.Write("drive_c/RA/USERS.NEW", bytes);
    std::filesystem::rename(board_.Path("drive_c/RA/USERS.NEW"), UsersPath());
  };
  std::string original;
  enum class When {
    kBeforeTheSave,
    kWhileSavedStands,             // during the pause of "Saved ..."
    kWhileTheBoardsLockIsAwaited,  // the board holds Bob's record locked meanwhile
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    When when;
    std::string row24;  // after "*" "Y": the refusal, the question or "Select:"
    std::string log;
  };
  // The lambdas hold original by reference. It is still empty here and is filled at the start of
  // each round, before a change can run.
  const Case cases[] = {
      {"a copy renamed over it (cp, then mv)", [&] { rename_over(original); }, When::kBeforeTheSave,
       "Select:", "Saved user: Bob Baker"},
      {"the same while \"Saved ...\" stands", [&] { rename_over(original); },
       When::kWhileSavedStands, "Select:", "Saved user: Bob Baker"},
      {"the same while the save waits for the board's lock", [&] { rename_over(original); },
       When::kWhileTheBoardsLockIsAwaited, "Select:", "Saved user: Bob Baker"},
      {"a copy in which Bob logged off renamed over it",
       [&] {
         // Ann, a changed Bob and Cy are joined from three pieces; Bob's 9 calls against the 2
         // loaded are what should raise the question.
         UserRecord bob = users_[1];
         bob.NumberOfCalls = 9;
         rename_over(original.substr(0, kUserRecordSize) + EncodeUserRecord(bob) +
                     original.substr(2 * kUserRecordSize));
       },
       When::kBeforeTheSave, kQuestion, "Saved user: Bob Baker"},
      {"erased", [&] { std::filesystem::remove(UsersPath()); }, When::kBeforeTheSave, kMissing,
       "User not saved, USERS.BBS missing: Bob Baker"},
      {"erased while \"Saved ...\" stands", [&] { std::filesystem::remove(UsersPath()); },
       When::kWhileSavedStands, kMissing, "User not saved, USERS.BBS missing: Bob Baker"},
      {"erased while the save waits for the board's lock",
       [&] { std::filesystem::remove(UsersPath()); }, When::kWhileTheBoardsLockIsAwaited, kMissing,
       "User not saved, USERS.BBS missing: Bob Baker"},
      {"renamed away",
       [&] { std::filesystem::rename(UsersPath(), board_.Path("drive_c/RA/USERS.OLD")); },
       When::kBeforeTheSave, kMissing, "User not saved, USERS.BBS missing: Bob Baker"},
      {"a copy of Ann alone renamed over it",
       [&] { rename_over(original.substr(0, kUserRecordSize)); }, When::kBeforeTheSave, kNotThere,
       "User not saved, not in the new USERS.BBS: Bob Baker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leftovers of the round before are cleared: create_hard_link throws when the name is already
    // taken, so held.bbs has to go first.
    std::filesystem::remove(board_.Path("drive_c/RA/USERS.OLD"));
    std::filesystem::remove(board_.Path("held.bbs"));
    BoardWrites(1, users_[1]);
    original = Users();
    // The file the editor opens stays reachable here, whatever is done to its name.
    std::filesystem::create_hard_link(UsersPath(), board_.Path("held.bbs"));
    const std::string index_before = board_.Read("drive_c/RA/USERSIDX.BBS");
    const std::string exit_info_before = board_.Read("drive_c/RA/EXITINFO.BBS");
    const size_t log_before = board_.Log().size();
    // What remains is one of the two notices, which steers both the script and the checks below.
    const bool refused = c.row24 != "Select:" && c.row24 != kQuestion;
    std::string users_while_refused;
    ScreenRig rig(board_, /*door=*/true);
    Session& session = rig.session;
    bool changed = false;
    std::optional<LockHolder> board;
    int lock_waits = 0;
    session.clock().on_sleep = [&](int milliseconds) {
      if (changed) return;
      if (c.when == When::kWhileSavedStands && milliseconds == 2000) {
        changed = true;
        c.change();
      }
      // The second retry shows that the save is already waiting for the lock. The file is changed
      // first and the holder dropped after, so the lock comes free only when the name leads to
      // another file or to none.
      if (c.when == When::kWhileTheBoardsLockIsAwaited && milliseconds == kLockRetryMs &&
          ++lock_waits == 2) {
        changed = true;
        c.change();
        board.reset();
      }
    };
    session.script()
        .Caller(">")
        .Caller("E")
        .Caller("\b\b\b77\r")
        .Then([&] {
          if (c.when == When::kBeforeTheSave) c.change();
          if (c.when == When::kWhileTheBoardsLockIsAwaited) {
            board.emplace(UsersPath(), kUserRecordSize, kUserRecordSize);
          }
        })
        .Caller("*")
        .Caller("Y")
        .Then([&] {
          // What the sysop and the remote sysop both read.
          EXPECT_EQ(RowAt(session.local(), 24), c.row24);
          EXPECT_EQ(RowAt(session.caller(), 24), c.row24);
          if (!refused) return;
          EXPECT_EQ(Foreground(session.local().At(24, 1).attr), kLightRed);
          EXPECT_EQ(Foreground(session.caller().At(24, 1).attr), kLightRed);
          EXPECT_EQ(TextAt(session.local(), 6, 18, 3), "77\xB0") << "the edit stays on screen";
          EXPECT_TRUE(board_.Read("drive_c/RA/USERSIDX.BBS") == index_before)
              << "USERSIDX.BBS written";
          EXPECT_TRUE(board_.Read("drive_c/RA/EXITINFO.BBS") == exit_info_before)
              << "EXITINFO.BBS written";
          // The text (none) stands for an absent file, so a save that created USERS.BBS anew would
          // show.
          users_while_refused = board_.Has("drive_c/RA/USERS.BBS") ? Users() : "(none)";
        });
    if (c.row24 == kQuestion) session.script().Caller("Y");
    if (refused) {
      // The notice is dismissed and the file restored before Escape; in that order the second save
      // has a file to go to.
      session.script()
          .Caller(" ")
          .Then([&] {
            EXPECT_EQ(RowAt(session.caller(), 24), "Select:");
            // The sysop puts the file back.
            board_.Write("drive_c/RA/USERS.BBS", original);
          })
          // Still modified: leaving asks again, and now the save goes through.
          .Caller("\x1B")
          .Then([&] { EXPECT_EQ(RowAt(session.caller(), 24), "Save this line? Yes or No?"); })
          .Caller("Y");
    } else {
      session.script().Caller("\x1B");
    }
    EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
    const std::string log = board_.Log().substr(log_before);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    if (refused) {
      // The copy must still be one record long: Bob's record 1 would begin right at its end, and
      // writing it there would have made the file grow.
      EXPECT_EQ(users_while_refused, c.what == std::string("a copy of Ann alone renamed over it")
                                         ? original.substr(0, kUserRecordSize)
                                         : "(none)")
          << "no USERS.BBS made, no record added to the copy";
      EXPECT_EQ(log.find("Saved user: Bob Baker"), log.rfind("Saved user: Bob Baker"))
          << "one save logged: the one after the file came back";
      // The note counts users from 1, so record 1 is its user 2.
      EXPECT_NE(
          session.platform().notes.text().find(
              c.row24 == kMissing ? "kav-edit: C:\\RA\\USERS.BBS went while kav-edit had it open"
                                  : "kav-edit: C:\\RA\\USERS.BBS was replaced while kav-edit had "
                                    "it open, and the new one holds no user 2, so the user Bob "
                                    "Baker was not saved; nothing was written.\n"),
          std::string::npos)
          << session.platform().notes.text();
    } else {
      EXPECT_EQ(session.platform().notes.text(), "");
    }
    // Every save reached the file at the name; the one held is as it was.
    EXPECT_EQ(Stored(1).Security, 77);
    EXPECT_EQ(Stored(1).NumberOfCalls, 2) << "the sysop said Y to overwriting the board's";
    // The hard link still names the file the editor first opened, which each of the changes cuts
    // off from USERS.BBS, so 10 there shows that no save went into the old file.
    EXPECT_EQ(DecodeUserRecord(board_.Read("held.bbs").substr(kUserRecordSize)).Security, 10);
    // The index entry is worked out afresh from the stored record, so the two files have to agree
    // about Bob.
    EXPECT_EQ(board_.Read("drive_c/RA/USERSIDX.BBS").substr(kIndexRecordSize, kIndexRecordSize),
              EncodeIndexRecord(IndexRecordFor(Stored(1))));
  }
}

// The board in another process: it counts Bob's calls a thousand times,
// each time reading his record and writing it back in two halves under a
// lock, the count standing in both halves.
class CountingBoard {
 public:
  static constexpr int kCalls = 1000;
  // Byte offset of the second count. Its four bytes must lie in the half written last, or a record
  // caught between the two writes would look whole.
  static constexpr size_t kSecondHalfCount = 968;

  explicit CountingBoard(const std::string& users_path) {
    int go[2];
    if (pipe(go) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      // With its own copy of the write end open, the child would never see end of file and would
      // wait forever if the parent went away without Start.
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 1) _exit(2);
      // _exit skips the exit handlers and the buffered output that fork copied from the parent.
      _exit(Run(users_path));
    }
    close(go[0]);
    go_ = go[1];
  }
  ~CountingBoard() { Wait(); }
  void Start() {
    // A closed pipe means the start was already given, which lets Wait and the destructor call
    // this again.
    if (go_ < 0) return;
    [[maybe_unused]] ssize_t ignored = write(go_, "g", 1);
    close(go_);
    go_ = -1;
  }
  bool Done() {
    // The status is kept because a child can be reaped only once; a second waitpid would fail.
    if (exit_code_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
  int Wait() {
    // Starts the child first, since one still waiting for its byte would never finish.
    Start();
    while (!Done()) sched_yield();
    return *exit_code_;
  }

  // Bob's record as a reader that honours the board's locks sees it.
  static std::string ReadLocked(const std::string& users_path) {
    int fd = open(users_path.c_str(), O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kUserRecordSize;
    lock.l_len = kUserRecordSize;
    std::string image(kUserRecordSize, '\0');
    // On a failed open, a failed lock or a short read the image comes back empty, which Whole
    // rejects by its size.
    if (fd < 0 || fcntl(fd, F_SETLKW, &lock) != 0 ||
        pread(fd, image.data(), image.size(), kUserRecordSize) !=
            static_cast<ssize_t>(image.size())) {
      image.clear();
    }
    // Closing gives the lock up (and this process holds no other on the file now).
    if (fd >= 0) close(fd);
    return image;
  }

  // Whether a record image is whole: its two halves carry the same count.
  static bool Whole(const std::string& image) {
    if (image.size() != kUserRecordSize) return false;
    int32_t second = 0;
    std::memcpy(&second, image.data() + kSecondHalfCount, 4);
    return DecodeUserRecord(image).NumberOfCalls == second;
  }

 private:
  // Each kind of failure has its own exit code: 3 for opening, 4 for locking, 5 for a short read,
  // 6 for a half-written record and 7 for a short write; 2 comes from the constructor.
  static int Run(const std::string& users_path) {
    int fd = open(users_path.c_str(), O_RDWR);
    if (fd < 0) return 3;
    const off_t at = kUserRecordSize;
    const size_t half = kUserRecordSize / 2;
    for (int call = 0; call < kCalls; ++call) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = at;
      lock.l_len = kUserRecordSize;
      if (fcntl(fd, F_SETLKW, &lock) != 0) return 4;
      std::string image(kUserRecordSize, '\0');
      if (pread(fd, image.data(), image.size(), at) != static_cast<ssize_t>(image.size())) return 5;
      if (!Whole(image)) return 6;
      UserRecord user = DecodeUserRecord(image);
      ++user.NumberOfCalls;
      image = EncodeUserRecord(user);
      // Encoding raises the count in its own field; the second one has to be copied in to match
      // before the image is written.
      std::memcpy(image.data() + kSecondHalfCount, &user.NumberOfCalls, 4);
      if (pwrite(fd, image.data(), half, at) != static_cast<ssize_t>(half)) return 7;
      // Yields with the record torn and the lock still held, to give the editor a chance to read
      // or write it at the wrong moment.
      sched_yield();
      if (pwrite(fd, image.data() + half, half, at + static_cast<off_t>(half)) !=
          static_cast<ssize_t>(half)) {
        return 7;
      }
      lock.l_type = F_UNLCK;
      fcntl(fd, F_SETLK, &lock);
      sched_yield();
    }
    close(fd);
    return 0;
  }

  pid_t pid_ = -1;
  int go_ = -1;
  std::optional<int> exit_code_;
};

// Races the editor's saves against the child. Each round edits Bob, saves and looks at row 24: a
// question is answered with N, and a save without one counts only once the child is done, which
// ends the test after one such save.
TEST_F(UserSaveSharingTest, ABoardRewritingRecordsWhileTheEditorSavesLosesNothing) {
  // Nothing has yet put a count at kSecondHalfCount, so Bob starts at 0 calls for the child's
  // first check to find both halves equal.
  users_[1].NumberOfCalls = 0;
  BoardWrites(1, users_[1]);
  CountingBoard board(UsersPath());
  ScreenRig rig(board_);
  Session& session = rig.session;
  // A wait for the board's lock gives it the processor.
  session.clock().on_sleep = [](int) { sched_yield(); };
  int rounds = 0;
  int questions = 0;
  int saves_after_the_board = 0;
  // Adds its own next round to the script from inside the last step, so the number of rounds
  // follows the child's speed. The security typed, 100 plus the round, differs each time and tells
  // which save stands.
  std::function<void()> round = [&] {
    ++rounds;
    session.script()
        .Local("E" + Backspaces(5) + std::to_string(100 + rounds) + "\r")
        .Local("*")
        .Local("Y")
        .Then([&] {
          const std::string row = RowAt(session.local(), 24);
          EXPECT_TRUE(CountingBoard::Whole(CountingBoard::ReadLocked(UsersPath())))
              << "half-written in round " << rounds;
          if (row == kQuestion) {
            // Keep the board's record, then edit it again.
            ++questions;
            session.script().Local("N");
          } else if (board.Done()) {
            ++saves_after_the_board;
          }
          // The limit of 5000 ends the rounds should the child not be done by then;
          // saves_after_the_board is then still 0 and the check after the run fails.
          if (saves_after_the_board == 0 && rounds < 5000) {
            round();
          } else {
            session.script().Local("\x1B");
          }
        });
  };
  session.script().Local(">").Then([&] {
    board.Start();
    round();
  });
  EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
  ASSERT_EQ(board.Wait(), 0) << "the board found a half-written record or failed";
  EXPECT_EQ(saves_after_the_board, 1);
  const UserRecord bob = Stored(1);
  // Every call the board counted is there: no save wrote over one unasked.
  EXPECT_EQ(bob.NumberOfCalls, CountingBoard::kCalls);
  EXPECT_EQ(bob.Security, 100 + rounds) << "the last save stands";
  EXPECT_TRUE(CountingBoard::Whole(CountingBoard::ReadLocked(UsersPath())));
  EXPECT_TRUE(Stored(0) == users_[0]);
  EXPECT_TRUE(Stored(2) == users_[2]);
  RecordProperty("rounds", rounds);
  RecordProperty("questions", questions);
}

}  // namespace
}  // namespace kav
