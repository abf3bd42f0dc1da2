// The frame of the user editor on the one-screen rig: the locked-user list,
// the loading pass, locked users for the sysop and for a caller, users on
// line elsewhere, local mode and EXITINFO.BBS, short and empty user files.
// The entry's file checks after start-up and the main menu's reset of
// locked users are whole runs (core/user_editor_walk_test.cc).
#include "users/user_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "platform/ending.h"
#include "platform/text.h"
#include "records/config.h"
#include "records/password.h"
#include "records/password_file.h"
#include "records/record_bytes.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"
#include "testing/config_file.h"
#include "testing/memory_probe.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "testing/user_board.h"
#include "testing/user_board_test.h"
#include "users/user_editor_rig_test.h"

namespace kav {
namespace {

using testing::kReturned;
using testing::RowAt;
using testing::RunUserEditorDoor;
using testing::RunUserEditorLocal;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// Relative to the test board's directory. The loading-pass tests plant the marker themselves and
// then check that it is gone, which shows that the pass erased it.
const std::string kMarker = testing::UnlockedMarkerPath();
// Both refusals are compared with the whole text of screen row 24, so a change of wording in the
// editor has to be made here too.
constexpr char kLockedRefusal[] = "User is locked, only Sysop can edit this user";
constexpr char kOnLineRefusal[] = "User is online, you can not edit this user right now";

// A complete USERS.BBS image: the encoded records back to back, with no header. Tests compare it
// with the file byte for byte to show that nothing was written, or append a tail to make a short
// last record.
std::string Users(const std::vector<UserRecord>& users) {
  std::string bytes;
  for (const UserRecord& user : users) bytes += EncodeUserRecord(user);
  return bytes;
}

// The tests below rely on this board: record 0 is John Smith (the door caller), 1 Anne Able
// (locked by the configuration), 2 Cy Cole (locked by KAV-LOCK.DAT) and 3 Dee Dunn (not locked).
class UserEditorTest : public testing::LockedUsersBoardTest {};

// --- The locked-user list ---

class LockFileTest : public ::testing::Test {
 protected:
  // No screen rig is needed, because ReadLockFile takes only the file layer and the state. The
  // session must be built from the board, so the board is declared first.
  LockFileTest() : session_(board_) {}
  TestBoard board_;
  Session session_;
  UserEditorState state_;
};

TEST_F(LockFileTest, CommentsTakeNoEntry) {
  board_.Write("system/KAV-LOCK.DAT", ";comment\r\nJohn Doe\r\n;another\r\n");
  // Index 0 lies in the configuration's part and index 9 in the file's part. The read must leave
  // the first alone and wipe the second, although the file has only one name to put there.
  state_.locked_users[0] = "FROM CONFIG";
  state_.locked_users[9] = "stale";
  ReadLockFile(session_.files(), state_);
  EXPECT_EQ(state_.locked_users[0], "FROM CONFIG") << "entries 1 to 6 are the configuration's";
  EXPECT_EQ(state_.locked_users[6], "John Doe");
  for (size_t i = 7; i < kLockedListSize; ++i) EXPECT_EQ(state_.locked_users[i], "") << i;
}

TEST_F(LockFileTest, AtMostFiftyFourNamesOfThirtyFiveCharacters) {
  // Sixty lines in all: the long name and then "Name 2" to "Name 60". The 54th name lands at index
  // 6 + 53 = 59, the last of the array, so "Name 55" is the first that must be dropped.
  std::string text = std::string(50, 'L') + "\r\n";
  for (int i = 2; i <= 60; ++i) text += "Name " + std::to_string(i) + "\r\n";
  board_.Write("system/KAV-LOCK.DAT", text);
  ReadLockFile(session_.files(), state_);
  EXPECT_EQ(state_.locked_users[6], std::string(35, 'L'));
  EXPECT_EQ(state_.locked_users[59], "Name 54");
  const bool has_55 = std::find(state_.locked_users.begin(), state_.locked_users.end(),
                                "Name 55") != state_.locked_users.end();
  EXPECT_FALSE(has_55);
}

TEST_F(LockFileTest, AGigabyteFileCostsLittleMemory) {
  // Two names, then a hole of NUL characters: one line of a gigabyte, of
  // which 35 characters are kept.
  testing::SparseFile file(board_.Path("system/KAV-LOCK.DAT"), "John Doe\r\n;note\r\nCy Cole\r\n",
                           testing::kOneGigabyte);
  testing::MemoryProbe probe = testing::MeasurePeakMemory([&] {
    ReadLockFile(session_.files(), state_);
    // The ";note" line takes no entry, so Cy Cole follows John Doe directly. The hole counts as
    // one more name, 35 NUL characters long, and the entry after it stays empty.
    return state_.locked_users[6] == "John Doe" && state_.locked_users[7] == "Cy Cole" &&
           state_.locked_users[8] == std::string(35, '\0') && state_.locked_users[9].empty();
  });
  EXPECT_TRUE(probe.right);
  EXPECT_GE(probe.peak_growth_kb, 0);
  // Four megabytes against a line of a gigabyte: a reader that gathered the whole line before
  // cutting it would go far over this.
  EXPECT_LT(probe.peak_growth_kb, 4096);
}

TEST_F(LockFileTest, MissingFileLeavesEntriesSevenToSixtyEmpty) {
  // Index 20 is entry 21, in the file's part. A missing file must clear old names just as a
  // shorter file does.
  state_.locked_users[20] = "stale";
  ReadLockFile(session_.files(), state_);
  EXPECT_EQ(state_.locked_users[20], "");
}

// --- The loading pass, run on its own ---

class LoadingPassTest : public UserEditorTest {
 protected:
  // The three references point into rig_, so rig_ has to stay declared before them: members are
  // initialised in order of declaration.
  LoadingPassTest()
      : rig_(board_), session_(rig_.session), run_(rig_.run), context_(rig_.context) {}
  int EndingOf(const std::function<void()>& body) { return testing::EndingOf(body); }
  testing::ScreenRig rig_;
  Session& session_;
  RunState& run_;
  ProgramContext& context_;
  UserEditorState state_;
};

TEST_F(LoadingPassTest, CountsFromTheSizeAndReadsBothListParts) {
  board_.Write(kMarker, "");
  // Four whole records and 1000 bytes of a fifth. Dividing the size by the record length gives 4
  // and drops the rest, so the last record number is 3.
  board_.Write("drive_c/RA/USERS.BBS", Users(users_) + std::string(1000, 'x'));
  LoadUserEditor(context_, state_);
  EXPECT_EQ(RowAt(session_.local(), 1), "Loading ... Please Wait ...");
  EXPECT_EQ(state_.last_number, 3) << "the short last record is not counted";
  EXPECT_EQ(state_.locked_users[0], "ANNE ABLE");
  EXPECT_EQ(state_.locked_users[6], "cy cole");
  EXPECT_EQ(run_.user_name, "Sysop Sam") << "local mode: the sysop";
  EXPECT_FALSE(board_.Has(kMarker));
}

TEST_F(LoadingPassTest, MissingUsersFileEndsTheRunOnTheLocalScreen) {
  board_.Remove("drive_c/RA/USERS.BBS");
  // The marker is planted here as well, to show that it goes even when the pass ends the run
  // early.
  board_.Write(kMarker, "");
  EXPECT_EQ(EndingOf([&] { LoadUserEditor(context_, state_); }), 0);
  EXPECT_TRUE(ScreenHas(session_.local(), "C:\\RA\\USERS.BBS doesn't exist!"));
  EXPECT_FALSE(board_.Has(kMarker));
}

// --- Locked users ---

TEST_F(UserEditorTest, LockedUserIsShownButNotChangedByACaller) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  // A refusal stands in row 24 only during its pause of 2000 ms, and the row then returns to
  // "Select:". It is therefore read from inside the sleep, not after the key.
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script().Then(
      [&] { EXPECT_EQ(TextAt(caller, 2, 54, 6), "      ") << "the caller's own record"; });
  // Stepping must stay possible on a locked record, while each of the keys E, +, /, | and * is
  // refused on record 1. Record 2 then gets a single E, and record 3 shows that the mark is worked
  // out afresh for each user.
  session.script()
      .Caller(">")
      .Then([&] {
        EXPECT_EQ(TextAt(caller, 2, 54, 6), "LOCKED") << "entry 1, case ignored";
        EXPECT_TRUE(Blinks(caller.At(2, 54).attr));
        EXPECT_EQ(Foreground(caller.At(2, 54).attr), kWhite);
        EXPECT_EQ(TextAt(session.local(), 2, 54, 6), "LOCKED");
      })
      .Caller("E")
      .Caller("+")
      .Caller("/")
      .Caller("|")
      .Caller("*")
      .Then([&] { EXPECT_EQ(RowAt(caller, 24), "Select:"); })
      .Caller(">")
      .Then([&] { EXPECT_EQ(TextAt(caller, 2, 54, 6), "LOCKED") << "from KAV-LOCK.DAT"; })
      .Caller("E")
      .Caller(">")
      .Then([&] { EXPECT_EQ(TextAt(caller, 2, 54, 6), "      ") << "cleared for the next"; })
      .Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
  // Five refusals on record 1 and one on record 2. The comparison also fails if some other
  // message, such as that of a save, pauses for 2000 ms.
  EXPECT_EQ(refusals, std::vector<std::string>(6, kLockedRefusal));
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS"), Users(users_)) << "nothing changed";
  EXPECT_EQ(board_.Log().find("Saved user"), std::string::npos);
}

TEST_F(UserEditorTest, SysopSeesLockedAndMayChangeTheUser) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // E opens the security field, two backspaces empty it, and 99 with Enter fills it. The save is
  // asked for with * and confirmed with Y.
  session
      .script()

      .Local(">")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 54, 6), "LOCKED"); })
      .Local("E\b\b99\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 54, 6), "LOCKED") << "stays shown"; })
      .Local("*")
      .Local("Y")
      .Local("\x1B");
  EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
  EXPECT_EQ(Stored(1).Security, 99);
}

TEST_F(UserEditorTest, SysopNameInAnyCaseCountsInDoorMode) {
  // The caller is John Smith, so this configuration makes him the sysop in spite of the different
  // case. Anne Able stays locked, and only his being the sysop lets the change through.
  testing::WriteEditorConfig(board_, "john smith", {"ANNE ABLE"});
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller(">").Caller("E");
  // The caller's keys are queued one character at a time, unlike the local keys, which other tests
  // pass as one string.
  for (char c : std::string("\b\b42\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
  EXPECT_EQ(Stored(1).Security, 42);
}

TEST_F(UserEditorTest, RecordWithAnEmptyNameIsNeverLocked) {
  // Empty entries stand in the list; an empty name must not match them.
  users_[2].Name.Set("");
  board_.Write("drive_c/RA/USERS.BBS", Users(users_));
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session
      .script()

      .Caller(">")
      .Then([&] { EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "LOCKED"); })
      .Caller(">")
      .Then([&] {
        EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "      ");
        EXPECT_EQ(session.local().cursor_row(), 2) << "the name editor runs: not locked";
      });
  // The name editor is already open on the nameless record, so "Eve" is typed without pressing A
  // first. After Enter, * and Y save it.
  for (char c : std::string("Eve\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
  EXPECT_EQ(Stored(2).Name.text(), "Eve");
}

TEST_F(UserEditorTest, ALockedNameIsLockedWhateverTheCaseOfItsNationalLetters) {
  // In the DOS code pages 437 and 850, 81 hex is the small u with umlaut and 9A hex its capital.
  // Folding only A to Z would leave the two names different and the user unlocked.
  users_[2].Name.Set("J\x81rgen M\x81ller");
  board_.Write("drive_c/RA/USERS.BBS", Users(users_));
  board_.Write("system/KAV-LOCK.DAT", "J\x9ARGEN M\x9ALLER\r\n");
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script()
      .Caller(">")
      .Caller(">")
      .Then([&] { EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "LOCKED"); })
      .Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
}

TEST_F(UserEditorTest, UserOnLineElsewhereIsRefusedExactCaseOnly) {
  board_.Write("drive_c/RA/USERON.BBS", EncodeOnlineRecord("") + EncodeOnlineRecord("Dee Dunn") +
                                            EncodeOnlineRecord("JOHN SMITH") +
                                            EncodeOnlineRecord("CY COLE"));
  // Without locked names in the configuration or in KAV-LOCK.DAT, a refusal in this test can come
  // only from the on-line check.
  testing::WriteEditorConfig(board_, "Sysop Sam");
  board_.Remove("system/KAV-LOCK.DAT");
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script();
  // Dee Dunn, record 3: on line on another node.
  session.script().Caller(">").Caller(">").Caller(">").Caller("E").Caller(">").Caller("<");
  // Cy Cole, record 2: the node's entry differs in case, so he may be changed.
  session.script().Caller("E").Caller("\b").Caller("\b").Caller("5").Caller("\r");
  session.script().Caller("*").Caller("Y").Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(refusals[0], kOnLineRefusal);
  // The save message also stands in row 24 for 2000 ms, so the same hook catches it. Its place
  // right after the first refusal shows that Cy Cole's change went through.
  EXPECT_EQ(refusals[1], "Saved ...");
  EXPECT_EQ(Stored(3).Security, 10);
  EXPECT_EQ(Stored(2).Security, 5);
}

TEST_F(UserEditorTest, CallersOwnRecordIsEditableThoughTheBoardListsHimOnLine) {
  // The entry matches the caller's name exactly, so the comparison of names alone would refuse
  // him. His own record has to be exempt from it.
  board_.Write("drive_c/RA/USERON.BBS", EncodeOnlineRecord("John Smith"));
  board_.Write("drive_c/RA/EXITINFO.BBS", testing::ExitInfo(0));
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script();
  for (char c : std::string("E\b\b77\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B");
  EXPECT_EQ(RunUserEditorDoor(rig), kReturned);
  EXPECT_EQ(Stored(0).Security, 77);
}

// --- The caller's own record and EXITINFO.BBS ---

TEST_F(UserEditorTest, LocalModeNeverTouchesExitInfo) {
  // With the file removed beforehand, any write to it would create it again, which the last check
  // would notice.
  board_.Remove("drive_c/RA/EXITINFO.BBS");
  testing::WriteEditorConfig(board_, "Sysop Sam");
  ScreenRig rig(board_);
  Session& session = rig.session;
  session.script().Local("E\b\b1\r*Y").Local("\x1B");
  EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
  EXPECT_EQ(Stored(0).Security, 1);
  EXPECT_FALSE(board_.Has("drive_c/RA/EXITINFO.BBS"));
}

TEST_F(UserEditorTest, ShortLastRecordIsNeitherShownNorOverwritten) {
  const std::string tail(700, '\x5A');
  board_.Write("drive_c/RA/USERS.BBS", Users(users_) + tail);
  ScreenRig rig(board_);
  Session& session = rig.session;
  // Stepping stops at the last whole record: the fourth ">" stays on record 3 instead of reaching
  // the tail. The edit therefore lands on record 3, and the ">" after the save stays there too.
  session
      .script()

      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 0 of 3"); })
      .Local(">>>>")
      .Local("E\b\b3\r*Y")
      .Local(">")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 3 of 3"); })
      .Local("\x1B");
  EXPECT_EQ(RunUserEditorLocal(rig), kReturned);
  const std::string bytes = board_.Read("drive_c/RA/USERS.BBS");
  // The save must rewrite record 3 in place: the size is still four records plus 700 bytes, and
  // the tail is neither padded nor cut off.
  EXPECT_EQ(bytes.size(), 4 * kUserRecordSize + tail.size());
  EXPECT_EQ(bytes.substr(4 * kUserRecordSize), tail);
  EXPECT_EQ(Stored(3).Security, 3);
}

}  // namespace
}  // namespace kav
