// The frame of the user editor: the loading pass, the entry and its file
// checks, locked users for the sysop and for a caller, users on line
// elsewhere, the caller's own record in EXITINFO.BBS, and the reset of
// locked users with and without PASSWORD.KAV.
#include "users/user_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "core/testing/program_run.h"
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

namespace kav {
namespace {

using testing::RowAt;
using testing::RunKavEdit;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

const std::string kMarker = testing::UnlockedMarkerPath();
constexpr char kLockedRefusal[] = "User is locked, only Sysop can edit this user";
constexpr char kOnLineRefusal[] = "User is online, you can not edit this user right now";

// KAV-EDIT.CFG for C:\RA\ with the given locked users (entries 1 to 6).
void WriteConfig(const TestBoard& board, const std::string& sysop,
                 const std::vector<std::string>& locked = {}) {
  ConfigRecord config = testing::TestConfig(sysop);
  config.Validated.security = 20;
  for (size_t i = 0; i < locked.size(); ++i) config.LockedUsers[i] = locked[i];
  testing::WriteConfig(board, config);
}

UserRecord User(const std::string& name, uint16_t security = 10) {
  UserRecord record;
  record.Name.Set(name);
  record.Security = security;
  record.Protocol = 'Z';
  return record;
}

std::string Users(const std::vector<UserRecord>& users) {
  std::string bytes;
  for (const UserRecord& user : users) bytes += EncodeUserRecord(user);
  return bytes;
}

std::string ExitInfo(int16_t caller, unsigned seed = 7) {
  std::mt19937 engine(seed);
  std::string bytes(kExitInfoSize, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  PutU16(bytes, kExitInfoCallerRecordOffset, static_cast<uint16_t>(caller));
  return bytes;
}

// Every file below the board's folder (the marker and the log aside).
std::map<std::string, std::string> BoardFiles(const TestBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(board.Path("drive_c"))) {
    if (entry.is_regular_file())
      files[entry.path().string()] =
          board.Read(fs::relative(entry.path(), board.Path("")).string());
  }
  return files;
}

class UserEditorTest : public ::testing::Test {
 protected:
  UserEditorTest() {
    board_.WriteMinimalBoard();
    WriteConfig(board_, "Sysop Sam", {"ANNE ABLE"});
    board_.Write("system/KAV-LOCK.DAT", "; locked by the board's rules\r\ncy cole\r\n");
    users_ = {User("John Smith"), User("Anne Able"), User("Cy Cole"), User("Dee Dunn")};
    board_.Write("drive_c/RA/USERS.BBS", Users(users_));
    board_.Write("drive_c/RA/USERSIDX.BBS", std::string(4 * kIndexRecordSize, '\0'));
  }
  UserRecord Stored(int number) const {
    return DecodeUserRecord(
        board_.Read("drive_c/RA/USERS.BBS").substr(static_cast<size_t>(number) * kUserRecordSize));
  }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

// --- The locked-user list ---

class LockFileTest : public ::testing::Test {
 protected:
  LockFileTest() : session_(board_) {}
  TestBoard board_;
  Session session_;
  UserEditorState state_;
};

TEST_F(LockFileTest, CommentsTakeNoEntry) {
  board_.Write("system/KAV-LOCK.DAT", ";comment\r\nJohn Doe\r\n;another\r\n");
  state_.locked_users[0] = "FROM CONFIG";
  state_.locked_users[9] = "stale";
  ReadLockFile(session_.files(), state_);
  EXPECT_EQ(state_.locked_users[0], "FROM CONFIG") << "entries 1 to 6 are the configuration's";
  EXPECT_EQ(state_.locked_users[6], "John Doe");
  for (size_t i = 7; i < kLockedListSize; ++i) EXPECT_EQ(state_.locked_users[i], "") << i;
}

TEST_F(LockFileTest, AtMostFiftyFourNamesOfThirtyFiveCharacters) {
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
    return state_.locked_users[6] == "John Doe" && state_.locked_users[7] == "Cy Cole" &&
           state_.locked_users[8] == std::string(35, '\0') && state_.locked_users[9].empty();
  });
  EXPECT_TRUE(probe.right);
  EXPECT_GE(probe.peak_growth_kb, 0);
  EXPECT_LT(probe.peak_growth_kb, 4096);
}

TEST_F(LockFileTest, MissingFileLeavesEntriesSevenToSixtyEmpty) {
  state_.locked_users[20] = "stale";
  ReadLockFile(session_.files(), state_);
  EXPECT_EQ(state_.locked_users[20], "");
}

// --- The loading pass, run on its own ---

class LoadingPassTest : public UserEditorTest {
 protected:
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
  board_.Write("drive_c/RA/USERS.BBS", Users(users_) + std::string(1000, 'x'));
  LoadUserEditor(context_, state_);
  EXPECT_EQ(RowAt(session_.local(), 1), "Loading ... Please Wait ...");
  EXPECT_EQ(state_.last_number, 3) << "the short last record is not counted";
  EXPECT_EQ(state_.locked_users[0], "ANNE ABLE");
  EXPECT_EQ(state_.locked_users[6], "cy cole");
  EXPECT_EQ(run_.UserName, "Sysop Sam") << "local mode: the sysop";
  EXPECT_FALSE(board_.Has(kMarker));
}

TEST_F(LoadingPassTest, MissingUsersFileEndsTheRunOnTheLocalScreen) {
  board_.Remove("drive_c/RA/USERS.BBS");
  board_.Write(kMarker, "");
  EXPECT_EQ(EndingOf([&] { LoadUserEditor(context_, state_); }), 0);
  EXPECT_TRUE(ScreenHas(session_.local(), "C:\\RA\\USERS.BBS doesn't exist!"));
  EXPECT_FALSE(board_.Has(kMarker));
}

// --- Locked users ---

TEST_F(UserEditorTest, LockedUserIsShownButNotChangedByACaller) {
  Session session(board_);
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script().Caller("\r").Caller("U").Then(
      [&] { EXPECT_EQ(TextAt(caller, 2, 54, 6), "      ") << "the caller's own record"; });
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
      .Caller("\x1B")
      .Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_EQ(refusals, std::vector<std::string>(6, kLockedRefusal));
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS"), Users(users_)) << "nothing changed";
  EXPECT_EQ(board_.Log().find("Saved user"), std::string::npos);
}

TEST_F(UserEditorTest, SysopSeesLockedAndMayChangeTheUser) {
  Session session(board_);
  session.script()
      .Local("\r")
      .Local("U")
      .Local(">")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 54, 6), "LOCKED"); })
      .Local("E\b\b99\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 54, 6), "LOCKED") << "stays shown"; })
      .Local("*")
      .Local("Y")
      .Local("\x1B")
      .Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  EXPECT_EQ(Stored(1).Security, 99);
}

TEST_F(UserEditorTest, SysopNameInAnyCaseCountsInDoorMode) {
  WriteConfig(board_, "john smith", {"ANNE ABLE"});
  Session session(board_);
  session.script().Caller("\r").Caller("U").Caller(">").Caller("E");
  for (char c : std::string("\b\b42\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_EQ(Stored(1).Security, 42);
}

TEST_F(UserEditorTest, RecordWithAnEmptyNameIsNeverLocked) {
  // Empty entries stand in the list; an empty name must not match them.
  users_[2].Name.Set("");
  board_.Write("drive_c/RA/USERS.BBS", Users(users_));
  Session session(board_);
  session.script()
      .Caller("\r")
      .Caller("U")
      .Caller(">")
      .Then([&] { EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "LOCKED"); })
      .Caller(">")
      .Then([&] {
        EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "      ");
        EXPECT_EQ(session.local().cursor_row(), 2) << "the name editor runs: not locked";
      });
  for (char c : std::string("Eve\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_EQ(Stored(2).Name.text(), "Eve");
}

TEST_F(UserEditorTest, UserOnLineElsewhereIsRefusedExactCaseOnly) {
  board_.Write("drive_c/RA/USERON.BBS", EncodeOnlineRecord("") + EncodeOnlineRecord("Dee Dunn") +
                                            EncodeOnlineRecord("JOHN SMITH") +
                                            EncodeOnlineRecord("CY COLE"));
  WriteConfig(board_, "Sysop Sam");
  board_.Remove("system/KAV-LOCK.DAT");
  Session session(board_);
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script().Caller("\r").Caller("U");
  // Dee Dunn, record 3: on line on another node.
  session.script().Caller(">").Caller(">").Caller(">").Caller("E").Caller(">").Caller("<");
  // Cy Cole, record 2: the node's entry differs in case, so he may be changed.
  session.script().Caller("E").Caller("\b").Caller("\b").Caller("5").Caller("\r");
  session.script().Caller("*").Caller("Y").Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(refusals[0], kOnLineRefusal);
  EXPECT_EQ(refusals[1], "Saved ...");
  EXPECT_EQ(Stored(3).Security, 10);
  EXPECT_EQ(Stored(2).Security, 5);
}

TEST_F(UserEditorTest, CallersOwnRecordIsEditableThoughTheBoardListsHimOnLine) {
  board_.Write("drive_c/RA/USERON.BBS", EncodeOnlineRecord("John Smith"));
  board_.Write("drive_c/RA/EXITINFO.BBS", ExitInfo(0));
  Session session(board_);
  session.script().Caller("\r").Caller("U");
  for (char c : std::string("E\b\b77\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_EQ(Stored(0).Security, 77);
}

// --- The caller's own record and EXITINFO.BBS ---

TEST_F(UserEditorTest, CallersOwnRecordGoesIntoTheExchangeRecordAsReadAtEntry) {
  board_.Write("drive_c/RA/EXITINFO.BBS", ExitInfo(3, 1));
  WriteConfig(board_, "Sysop Sam");
  board_.Remove("system/KAV-LOCK.DAT");
  Session session(board_);
  // The board rewrote its file between the start and the editor's entry.
  session.script().Caller("\r").Then(
      [&] { board_.Write("drive_c/RA/EXITINFO.BBS", ExitInfo(3, 2)); });
  session.script().Caller("U").Caller(">").Caller(">").Caller(">");
  for (char c : std::string("E\b\b64\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Then([&] {
    const std::string exit_info = board_.Read("drive_c/RA/EXITINFO.BBS");
    const std::string read = ExitInfo(3, 2);
    ASSERT_EQ(exit_info.size(), kExitInfoSize);
    EXPECT_EQ(exit_info.substr(0, 241), read.substr(0, 241));
    EXPECT_EQ(DecodeUserRecord(exit_info.substr(241)).Security, 64);
    EXPECT_EQ(exit_info.substr(241, kUserRecordSize),
              board_.Read("drive_c/RA/USERS.BBS").substr(3 * kUserRecordSize));
    EXPECT_EQ(exit_info.substr(1257), read.substr(1257));
  });
  // Saving another user writes the exchange record back as it stands.
  session.script().Caller("<");
  for (char c : std::string("E\b\b65\r*Y")) session.script().Caller(std::string(1, c));
  session.script().Caller("\x1B").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  const std::string exit_info = board_.Read("drive_c/RA/EXITINFO.BBS");
  EXPECT_EQ(DecodeUserRecord(exit_info.substr(241)).Security, 64);
  EXPECT_EQ(Stored(2).Security, 65);
}

TEST_F(UserEditorTest, LocalModeNeverTouchesExitInfo) {
  board_.Remove("drive_c/RA/EXITINFO.BBS");
  WriteConfig(board_, "Sysop Sam");
  Session session(board_);
  session.script().Local("\r").Local("U").Local("E\b\b1\r*Y").Local("\x1B").Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  EXPECT_EQ(Stored(0).Security, 1);
  EXPECT_FALSE(board_.Has("drive_c/RA/EXITINFO.BBS"));
}

// --- The entry's checks ---

struct MissingCase {
  const char* file;
  std::vector<std::string> lines;  // on both screens, in this order
  const char* log;                 // or nullptr
};

TEST_F(UserEditorTest, MissingBoardFileAtEntryEndsTheRun) {
  const std::vector<MissingCase> cases = {
      {"drive_c/RA/CONFIG.RA", {"Config.RA missing ..."}, " : Config.RA missing\r\n"},
      {"drive_c/RA/EXITINFO.BBS",
       {"Path: C:\\RA\\exitinfo.bbs", "Error: Exitinfo.BBS does not exist in specified path!"},
       nullptr},
      {"drive_c/RA/USERS.BBS", {"C:\\RA\\USERS.BBS does not exist!"}, " : USERS.BBS missing\r\n"},
  };
  for (const MissingCase& c : cases) {
    board_.WriteMinimalBoard();
    Session session(board_);
    session.script().Caller("\r").Then([&] {
      board_.Remove(c.file);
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

TEST_F(UserEditorTest, UsersFileWithoutARecordIsReportedAndTheMenuComesBack) {
  board_.Write("drive_c/RA/USERS.BBS", std::string(1015, '\x01'));
  const auto before = BoardFiles(board_);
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
  EXPECT_EQ(BoardFiles(board_), before) << "no board file written";
}

TEST_F(UserEditorTest, ShortLastRecordIsNeitherShownNorOverwritten) {
  const std::string tail(700, '\x5A');
  board_.Write("drive_c/RA/USERS.BBS", Users(users_) + tail);
  Session session(board_);
  session.script()
      .Local("\r")
      .Local("U")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 0 of 3"); })
      .Local(">>>>")
      .Local("E\b\b3\r*Y")
      .Local(">")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 3 of 3"); })
      .Local("\x1B")
      .Local("Q");
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  const std::string bytes = board_.Read("drive_c/RA/USERS.BBS");
  EXPECT_EQ(bytes.size(), 4 * kUserRecordSize + tail.size());
  EXPECT_EQ(bytes.substr(4 * kUserRecordSize), tail);
  EXPECT_EQ(Stored(3).Security, 3);
}

TEST_F(UserEditorTest, ForcedEditorWithItsSwitchOffStillLocksAndSteps) {
  board_.Write("system/kav-edit.ctl", "NO\r\n");
  Session session(board_);
  const Screen& caller = session.caller();
  std::vector<std::string> refusals;
  session.clock().on_sleep = [&](int ms) {
    if (ms == 2000) refusals.push_back(RowAt(caller, 24));
  };
  session.script()
      .Caller("\r")
      .Caller(">")
      .Caller(">")
      .Then([&] {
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

// --- The reset of locked users ---

TEST_F(UserEditorTest, ResetWithoutPasswordFileUnlocksAndCreatesIt) {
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
  EXPECT_EQ(board_.Read("system/PASSWORD.KAV"), NoPasswordLine() + "\r\n");
  EXPECT_FALSE(board_.Has(kMarker)) << "gone with the run";
  const std::string log = board_.Log();
  EXPECT_NE(log.find(" : Attempting to reset users\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Users unlocked\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Users already unlocked\r\n"), std::string::npos);
}

TEST_F(UserEditorTest, ResetWithNoPasswordSetUnlocksAtOnce) {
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
  bool unlocks;
};

TEST_F(UserEditorTest, ResetAsksForThePasswordAndComparesItCaseIgnored) {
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
    board_.Remove(kMarker);
    Session session(board_);
    bool refused_in_pause = false;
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
          EXPECT_FALSE(ScreenHas(session.local(), c.typed.empty() ? "\x01" : c.typed)) << "masked";
          EXPECT_EQ(board_.Has(kMarker), c.unlocks) << c.typed;
          EXPECT_EQ(ScreenHas(session.local(), "Users Unlocked ..."), c.unlocks) << c.typed;
          EXPECT_EQ(ScreenHas(session.local(), "Incorrect Password Entered ..."), !c.unlocks);
        })
        .Local("\r")
        .Local("Q");
    EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
    EXPECT_EQ(board_.Read("system/PASSWORD.KAV"), c.stored + "\r\n") << "never rewritten";
    const std::string log = board_.Log();
    EXPECT_EQ(log.find(c.typed.empty() ? "\x01" : UpperString(c.typed)), std::string::npos);
    if (!c.unlocks) {
      EXPECT_TRUE(refused_in_pause) << "two seconds with the message";
      EXPECT_NE(log.find(" : Reset password failed\r\n"), std::string::npos);
    }
  }
}

TEST_F(UserEditorTest, ResetTakesAtMostFifteenCharacters) {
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
