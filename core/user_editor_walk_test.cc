// The user editor in whole kav-edit runs: opened from the main menu and
// back to it, forced by its run mode, and the main menu's reset of locked
// users with and without PASSWORD.KAV.
#include <gtest/gtest.h>

#include <string>

#include "core/testing/program_run.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "records/password.h"
#include "records/user_record.h"
#include "testing/session.h"
#include "testing/user_board.h"
#include "testing/user_board_test.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::RunKavEdit;
using testing::ScreenHas;
using testing::Session;
using testing::TextAt;

// Its presence means the users are unlocked: a reset that succeeds creates it, and it is gone
// again when the run ends.
const std::string kMarker = testing::UnlockedMarkerPath();
// Compared with the whole of row 24, so nothing else may stand on that row during the refusal.
constexpr char kLockedRefusal[] = "User is locked, only Sysop can edit this user";

class UserEditorWalkTest : public testing::LockedUsersBoardTest {};

// Escape has to lead back to the menu and not out of the program: the Q scripted after it is a
// main menu key, and the run must still end with 0.
TEST(UserEditorFromTheMainMenuTest, TheMainMenuLogsTheEditorItOpensAndTakesItsKeysAgain) {
  testing::TestBoard board;
  board.WriteMinimalBoard();
  testing::WriteEditorConfig(board, "Sysop Sam");
  testing::WriteUsers(board, {testing::BoardUser(1, "John Smith")});
  Session session(board);
  session.script().Local("\r").Local("U").Local("\x1B").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "The Kavorite User/Menu Editor")) << "the main menu";
  });
  session.script().Local("Q");
  EXPECT_EQ(testing::RunKavEdit(session, {"/L"}), 0);
  EXPECT_NE(board.Log().find(" : User editor loaded ...\r\n"), std::string::npos);
  EXPECT_NE(board.Log().find(" : User editor entered\r\n"), std::string::npos);
}

// The exchange record has to be the one on disk when the editor opens, not the one read at the
// start. The two versions differ in ExitInfo's second argument, 1 at the start and 2 at entry, so
// a stale copy would show up in the bytes around the user record.
TEST_F(UserEditorWalkTest, CallersOwnRecordGoesIntoTheExchangeRecordAsReadAtEntry) {
  // The first argument is the caller's own record number: record 3 of USERS.BBS is later compared
  // with the copy in this file.
  board_.Write("drive_c/RA/EXITINFO.BBS", testing::ExitInfo(3, 1));
  testing::WriteEditorConfig(board_, "Sysop Sam");
  // With the lock file in place record 2 would be locked, and the caller's edit of it further down
  // would be refused.
  board_.Remove("system/KAV-LOCK.DAT");
  Session session(board_);
  // The board rewrote its file between the start and the editor's entry.
  session.script().Caller("\r").Then(
      [&] { board_.Write("drive_c/RA/EXITINFO.BBS", testing::ExitInfo(3, 2)); });
  // Records count from 0, so three steps lead to record 3, the caller's own.
  session.script().Caller("U").Caller(">").Caller(">").Caller(">");
  // E opens the security field, two backspaces clear its digits, 64 and Enter fill it, * asks to
  // save and Y confirms. Each key goes in as a step of its own.
  for (char c : std::string("E\b\b64\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Then([&] {
    const std::string exit_info = board_.Read("drive_c/RA/EXITINFO.BBS");
    const std::string read = testing::ExitInfo(3, 2);
    ASSERT_EQ(exit_info.size(), kExitInfoSize);
    // The user record lies at bytes 241 to 1256 (241 + 1016 = 1257). What stands before and after
    // it must be the version read at entry.
    EXPECT_EQ(exit_info.substr(0, 241), read.substr(0, 241));
    EXPECT_EQ(DecodeUserRecord(exit_info.substr(241)).Security, 64);
    // The right side runs to the end of the file, so this also requires record 3 to be the last
    // one.
    EXPECT_EQ(exit_info.substr(241, kUserRecordSize),
              board_.Read("drive_c/RA/USERS.BBS").substr(3 * kUserRecordSize));
    EXPECT_EQ(exit_info.substr(1257), read.substr(1257));
  });
  // Saving another user writes the exchange record back as it stands.
  session.script().Caller("<");
  // The same keys on record 2, which is not the caller's: 65 belongs in USERS.BBS only.
  for (char c : std::string("E\b\b65\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  const std::string exit_info = board_.Read("drive_c/RA/EXITINFO.BBS");
  // Still 64: had the save of record 2 put its user into the exchange record, this would read 65.
  EXPECT_EQ(DecodeUserRecord(exit_info.substr(241)).Security, 64);
  EXPECT_EQ(Stored(2).Security, 65);
}

struct MissingCase {
  const char* file;
  std::vector<std::string> lines;  // on both screens, in this order
  const char* log;                 // or nullptr
};

// Each file goes only after Enter at the banner, so the start has found it and the editor's entry
// is what misses it. No Q is scripted, since the run has to end by itself, with exit code 0.
TEST_F(UserEditorWalkTest, MissingBoardFileAtEntryEndsTheRun) {
  const std::vector<MissingCase> cases = {
      {"drive_c/RA/CONFIG.RA", {"Config.RA missing ..."}, " : Config.RA missing\r\n"},
      {"drive_c/RA/EXITINFO.BBS",
       {"Path: C:\\RA\\exitinfo.bbs", "Error: Exitinfo.BBS does not exist in specified path!"},
       nullptr},
      {"drive_c/RA/USERS.BBS", {"C:\\RA\\USERS.BBS does not exist!"}, " : USERS.BBS missing\r\n"},
  };
  for (const MissingCase& c : cases) {
    // Every case works on the same board, so it is set up again after the file removed by the case
    // before.
    board_.WriteMinimalBoard();
    Session session(board_);
    session.script().Caller("\r").Then([&] {
      board_.Remove(c.file);
      // Written by hand so that the last check means something: this way out has to remove the
      // marker too.
      board_.Write(kMarker, "");
    });
    session.script().Caller("U");
    EXPECT_EQ(RunKavEdit(session, {}), 0) << c.file;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(ScreenHas(session.caller(), line)) << c.file << ": " << line;
      EXPECT_TRUE(ScreenHas(session.local(), line)) << c.file << ": " << line;
    }
    if (c.log != nullptr) {
      EXPECT_NE(board_.Log().find(c.log), std::string::npos) << c.file;
    }
    EXPECT_FALSE(board_.Has(kMarker)) << c.file;
  }
}

// 1015 bytes are one short of a record. The file exists, so this is not the missing file case: the
// editor reports it, waits for Enter and returns to the menu, where Q still works.
TEST_F(UserEditorWalkTest, UsersFileWithoutARecordIsReportedAndTheMenuComesBack) {
  board_.Write("drive_c/RA/USERS.BBS", std::string(1015, '\x01'));
  const auto before = testing::DriveFiles(board_);
  Session session(board_);
  session.script()
      .Local("\r")
      .Local("U")
      .Then([&] {
        EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\USERS.BBS holds no users!"));
        EXPECT_TRUE(ScreenHas(session.local(), "Press Enter To Continue ..."));
      })
      .Local("\r")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "[U]ser Editor")); })
      .Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  EXPECT_EQ(testing::DriveFiles(board_), before) << "no board file written";
}

// A copy of USERS.BBS under a name that differs only in case: the editor
// writes neither file, and the run's report says which two they are.
TEST_F(UserEditorWalkTest, AUsersFileBesideItsNameInAnotherCaseIsNeverWritten) {
  board_.Write("drive_c/RA/Users.Bbs", board_.Read("drive_c/RA/USERS.BBS"));
  const auto before = testing::DriveFiles(board_);
  Session session(board_);
  session.script().Local("\r").Local("U").Local(">");
  for (char c : std::string("E\b\b64\r*Y")) session.script().Local(std::string(1, c));
  session.script().Local("\x1B").Local("Q");
  // The exit code is the number of the runtime error on the screen, not the 0 of a normal end.
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 5);
  EXPECT_TRUE(ScreenHas(session.local(), "Runtime error 5 at write C:\\RA\\USERS.BBS"));
  EXPECT_EQ(testing::DriveFiles(board_), before) << "no board file written";
}

// The run mode /USER opens the editor right after the banner, although the control file says NO.
// Locks still hold there, and Escape ends the run instead of leading to a main menu.
TEST_F(UserEditorWalkTest, ForcedEditorWithItsSwitchOffStillLocksAndSteps) {
  board_.Write("system/kav-edit.ctl", "NO\r\n");
  Session session(board_);
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  // The refusal is on the screen only during its pause of two seconds, so the row is copied from
  // inside the sleep. Comparing the whole list afterwards also proves that it came exactly once.
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script()
      .Caller("\r")
      .Caller(">")
      .Caller(">")
      .Then([&] {
        // Two steps from record 0; the 3 is the number of the last record, not the count of users.
        EXPECT_EQ(RowAt(caller, 23), " Record 2 of 3");
        EXPECT_EQ(TextAt(caller, 2, 54, 6), "LOCKED") << "KAV-LOCK.DAT read at entry";
      })
      .Caller("E")
      .Caller("\x1B");
  EXPECT_EQ(RunKavEdit(session, {"/USER"}), 0);
  EXPECT_EQ(refusals, std::vector<std::string>{kLockedRefusal});
  EXPECT_TRUE(
      ScreenHas(caller, "Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"));
}

// The first R finds no PASSWORD.KAV, unlocks without asking and creates the file; the second finds
// the users unlocked already. The edit between them shows that the unlock reaches the editor
// within the same run.
TEST_F(UserEditorWalkTest, ResetWithoutPasswordFileUnlocksAndCreatesIt) {
  Session session(board_);
  session.script()
      .Caller("\r")
      .Caller("R")
      .Then([&] {
        EXPECT_TRUE(ScreenHas(session.caller(), "Users Unlocked ..."));
        EXPECT_EQ(Foreground(session.caller().At(2, 1).attr), kLightRed);
        EXPECT_TRUE(board_.Has(kMarker));
      })
      .Caller("\r")
      .Caller("U")
      .Caller(">")
      .Then(
          [&] { EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "      ") << "no user is locked"; });
  for (char c : std::string("E\b\b55\r*Y")) session.script().Caller(std::string(1, c));
  session.script()
      .Caller("\x1B")
      .Caller("R")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.caller(), "Users Already Unlocked ...")); })
      .Caller("\r")
      .Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_EQ(Stored(1).Security, 55);
  // The password file outlasts the run, holding the line that stands for no password, while the
  // marker does not.
  EXPECT_EQ(board_.Read("system/PASSWORD.KAV"), NoPasswordLine() + "\r\n");
  EXPECT_FALSE(board_.Has(kMarker)) << "gone with the run";
  const std::string log = board_.Log();
  EXPECT_NE(log.find(" : Attempting to reset users\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Users unlocked\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Users already unlocked\r\n"), std::string::npos);
}

// Here the file exists but says that no password is set, so the prompt must not appear at all.
TEST_F(UserEditorWalkTest, ResetWithNoPasswordSetUnlocksAtOnce) {
  board_.Write("system/PASSWORD.KAV", NoPasswordLine() + "\r\n");
  Session session(board_);
  session.script().Local("\r").Local("R").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "Users Unlocked ..."));
    EXPECT_FALSE(ScreenHas(session.local(), "Password ->"));
  });
  session.script().Local("\r").Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
}

struct ResetCase {
  std::string stored;  // the line of PASSWORD.KAV
  std::string typed;
  // Decides which message is expected and whether the marker must exist.
  bool unlocks;
};

// Lines from StorePassword and from ScramblePassword must both be accepted. Case is ignored but a
// leading space counts: "lead" fails against " LEAD", while " lead" unlocks. An empty entry fails
// when a password is set.
TEST_F(UserEditorWalkTest, ResetAsksForThePasswordAndComparesItCaseIgnored) {
  const std::vector<ResetCase> cases = {
      {StorePassword("OPEN SESAME"), "open sesame", true},
      {StorePassword("OPEN SESAME"), "open sesam", false},
      {StorePassword("OPEN SESAME"), "", false},
      {ScramblePassword("OLD ONE"), "Old One", true},  // a line an older pwdedit wrote
      {ScramblePassword("OLD ONE"), "old two", false},
      {StorePassword(" LEAD"), "lead", false},
      {StorePassword(" LEAD"), " lead", true},
  };
  for (const ResetCase& c : cases) {
    board_.Write("system/PASSWORD.KAV", c.stored + "\r\n");
    // Each case has to start locked, whatever the one before it did.
    board_.Remove(kMarker);
    Session session(board_);
    bool refused_in_pause = false;
    // Once true the flag stays true, so later pauses without the message cannot clear it.
    session.clock().on_sleep = [&](int ms) {
      refused_in_pause =
          refused_in_pause ||
          (ms == 2000 && ScreenHas(session.local(), "Incorrect Password Entered ..."));
    };
    session.script()
        .Local("\r")
        .Local("R")
        .Then([&] {
          EXPECT_EQ(RowAt(session.local(), 12), "Password ->");
          EXPECT_EQ(Foreground(session.local().At(12, 1).attr), kWhite);
        })
        .Local(c.typed + "\r")
        .Then([&] {
          // An empty text would be found anywhere, so a character not expected on the screen is
          // searched for instead.
          EXPECT_FALSE(ScreenHas(session.local(), c.typed.empty() ? "\x01" : c.typed)) << "masked";
          EXPECT_EQ(board_.Has(kMarker), c.unlocks) << c.typed;
          EXPECT_EQ(ScreenHas(session.local(), "Users Unlocked ..."), c.unlocks) << c.typed;
          EXPECT_EQ(ScreenHas(session.local(), "Incorrect Password Entered ..."), !c.unlocks);
        })
        .Local("\r")
        .Local("Q");
    EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
    // Holds for the older form as well: unlocking with such a line does not convert it.
    EXPECT_EQ(board_.Read("system/PASSWORD.KAV"), c.stored + "\r\n") << "never rewritten";
    const std::string log = board_.Log();
    EXPECT_EQ(log.find(c.typed.empty() ? "\x01" : UpperString(c.typed)), std::string::npos);
    if (!c.unlocks) {
      EXPECT_TRUE(refused_in_pause) << "two seconds with the message";
      EXPECT_NE(log.find(" : Reset password failed\r\n"), std::string::npos);
    }
  }
}

// The stored password has 16 letters and the same 16 are typed, but the field keeps 15, so the
// comparison fails. If the field took one more, the users would be unlocked.
TEST_F(UserEditorWalkTest, ResetTakesAtMostFifteenCharacters) {
  board_.Write("system/PASSWORD.KAV", StorePassword(std::string(16, 'K')) + "\r\n");
  Session session(board_);
  session.script().Local("\r").Local("R").Local(std::string(16, 'k') + "\r").Then([&] {
    EXPECT_TRUE(ScreenHas(session.local(), "Incorrect Password Entered ..."));
  });
  session.script().Local("\r").Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
}

}  // namespace
}  // namespace kav
