// The extra commands of the "." key, the user editor on the one-screen rig: the
// menu, adding a user (and the files it leaves), and the flag descriptions.
#include "users/extra_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "records/flag_file.h"
#include "records/user_addition.h"
#include "testing/config_file.h"
#include "testing/session.h"
#include "testing/user_board.h"
#include "testing/user_board_test.h"
#include "users/user_editor_rig_test.h"

namespace kav {
namespace {

using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::StoredUser;
using testing::TestBoard;
using testing::TestUser;
using testing::TextAt;

const std::string kFlagFile = "system/FLAGSTAT.KAV";

// Starts each test with 42 users, numbers 0 to 41, so the first added user gets number 42.
class ExtraCommandsTest : public testing::UserEditorTest {
 protected:
  ExtraCommandsTest() {
    for (int i = 0; i < 42; ++i) {
      users_.push_back(TestUser(static_cast<unsigned>(i + 1), "User " + std::to_string(i)));
    }
    WriteUsers();
  }
  // Each text repeats the name of its flag, so a description shown beside the wrong flag would be
  // noticed.
  void WriteFlagTexts(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("Meaning of " + FlagName(i));
    board_.Write(kFlagFile, JoinDosLines(lines));
  }
};

// Checks the menu row by row with its colors, then that an unknown key does nothing, that Alt-C
// draws it again and that Q restores the edit screen.
TEST_F(ExtraCommandsTest, MenuListsTheCommandsAndQuitDrawsTheEditScreenAgain) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Then([&] {
        const std::vector<std::string> rows = {
            "Extra Commands Available",
            std::string(24, '\xC4'),
            "\xFE - User Command Prompt Only",
            "[A]dd A User",
            "[D]isplay Users",
            "[K]av-Edit Extra User Stats",
            "[S]tats On User Flags",
            "[F]lag Information",
            "[T]emplate Access (0-100 Predefined Access Levels)",
            "[Q]uit Back To Editor",
            "\xFE \">\" = Next User Record",
            "\xFE \"<\" = Previous User Record",
            "",
            "Select:",
        };
        for (size_t i = 0; i < rows.size(); ++i) {
          EXPECT_EQ(RowAt(screen, static_cast<int>(i + 1)), rows[i]) << "row " << i + 1;
        }
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(4, 1).attr), kLightCyan);
        EXPECT_EQ(Foreground(screen.At(4, 2).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(4, 4).attr), kYellow) << "ESC[33m keeps the bold of before";
        EXPECT_EQ(Foreground(screen.At(11, 1).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(11, 3).attr), kLightCyan);
        EXPECT_EQ(Foreground(screen.At(11, 7).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(11, 9).attr), kYellow);
        EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
        EXPECT_EQ(screen.cursor_row(), 14);
        // "Select:" takes columns 1 to 7, so the cursor waits at column 8.
        EXPECT_EQ(screen.cursor_column(), 8);
      })
      .Local("x")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 14), "Select:") << "no echo";
        EXPECT_EQ(RowAt(screen, 1), "Extra Commands Available");
      })
      .AltC()
      .Then([&] { EXPECT_EQ(RowAt(screen, 1), "Extra Commands Available") << "drawn again"; })
      .Local("q")
      .Then([&] {
        EXPECT_EQ(TextAt(screen, 1, 23, 35), "Kavorite User Editor - Orvel Dansky");
        EXPECT_EQ(TextAt(screen, 2, 18, 6), "User 0");
        EXPECT_EQ(RowAt(screen, 24), "Select:");
      })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

// Records count from 0, so a file of 42 ends at 41 and the new user is 42; afterwards both files
// have 43 entries.
TEST_F(ExtraCommandsTest, AddOnA42RecordFileWritesRecord42AndItsIndexEntry) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 5);
  session.script()
      .Local(".")
      .Local("A")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 23), " Record 42 of 42");
        EXPECT_EQ(TextAt(screen, 2, 18, 9), "New User\xB0");
        EXPECT_EQ(TextAt(screen, 5, 49, 5), "  :  ");
        // Blank where LOCKED would be, as the new user carries no mark.
        EXPECT_EQ(TextAt(screen, 2, 54, 6), "      ");
        EXPECT_EQ(RowAt(screen, 24), "Select:");
      })
      // The mark was clear and stays so: leaving asks nothing.
      .Local("\x1B")
      .Then([&] { EXPECT_FALSE(ScreenHas(screen, "Save this line?")); });
  EXPECT_EQ(RunLocal(rig), kReturned);

  UserRecord expected = users_[5];
  // AddUser applies the new values to the record on screen, number 5 here, so the expected record
  // is built the same way.
  SetNewUserValues(expected);
  std::vector<UserRecord> all = users_;
  all.push_back(expected);
  EXPECT_EQ(board_.Read(testing::kUsersFile), testing::EncodeUsers(all));
  const std::string index = board_.Read(testing::kIndexFile);
  EXPECT_EQ(index.size(), 43 * kIndexRecordSize);
  // The test board starts with an index of zeros; the entries of the old users must stay that way
  // and only entry 42 be written.
  EXPECT_EQ(index.substr(0, 42 * kIndexRecordSize), std::string(42 * kIndexRecordSize, '\0'));
  EXPECT_EQ(index.substr(42 * kIndexRecordSize), EncodeIndexRecord(IndexRecordFor(expected)));
  EXPECT_EQ(DecodeIndexRecord(index.substr(42 * kIndexRecordSize)).HandleCrc, 0xFFFFFFFFu);
  const std::string log = board_.Log();
  const size_t added = log.find("User added");
  ASSERT_NE(added, std::string::npos);
  // Searched from the position of the first line, which also checks the order of the two.
  EXPECT_NE(log.find("User saved: New User", added), std::string::npos);
}

TEST_F(ExtraCommandsTest, AddedUserTakesNothingOfTheTailOfTheRecordOnScreen) {
  // The record on screen has every byte of its tail set: its combined
  // areas, its flag byte, a kept password and the century texts.
  std::string image(kUserRecordSize, '\x37');
  // A name is stored as a length byte and its characters: \x08 and the 8 characters of "Tail Set"
  // fill the first 9 bytes.
  image.replace(0, 9, std::string("\x08") + "Tail Set");
  // Again a length byte with its text, 1 + 9 = 10 bytes at offset 969.
  image.replace(969, 10, std::string("\x09") + "OLDSECRET");
  users_[5] = DecodeUserRecord(image);
  // The fixture has already written its users, so the changed record 5 has to be written again.
  WriteUsers();
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 5);
  session.script().Local(".").Local("A").Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The 42 old records are skipped; what remains must be exactly one record.
  const std::string added = board_.Read(testing::kUsersFile).substr(42 * kUserRecordSize);
  ASSERT_EQ(added.size(), kUserRecordSize);
  EXPECT_EQ(added.substr(487, 400), std::string(400, '\0')) << "the combined areas";
  EXPECT_EQ(added.substr(968, 48), std::string(48, '\0'))
      << "the flag byte, the kept password, the century texts";
  // \x50 is 5 * 16 = 80: a new user's value, where the old record had \x37.
  EXPECT_EQ(added.substr(914, 1), "\x50") << "ScreenWidth 80";
  EXPECT_EQ(added.substr(962, 4), std::string(4, '\0'));
  EXPECT_EQ(DecodeUserRecord(added).Name.text(), "New User");
}

TEST_F(ExtraCommandsTest, AddKeepsLastReadAndUsersXiInStepOrNamesThemInTheLog) {
  // Each file before, and what it holds after: its records up to the new
  // user's number (42), the new user's zeroed record there, and what was
  // after it; a shorter file is left as it is.
  struct Case {
    const char* what;
    size_t last_read_records, users_xi_records;  // 42 is in step
    bool last_read_gets_it, users_xi_gets_it;
    std::vector<std::string> logged, not_logged;
  };
  const std::string lr_note = "LASTREAD.BBS not in step with USERS.BBS: not extended";
  const std::string xi_note = "USERSXI.BBS not in step with USERS.BBS: not extended";
  // With 41 records in LASTREAD.BBS an appended record would land at 41 and belong to another
  // user, so the file must stay as it is.
  const Case cases[] = {
      {"both in step", 42, 42, true, true, {}, {lr_note, xi_note}},
      {"LASTREAD.BBS short", 41, 42, false, true, {lr_note}, {xi_note}},
      {"USERSXI.BBS long: written over at its number", 42, 43, true, true, {}, {lr_note, xi_note}},
  };
  const std::string lr = "drive_c/RA/LASTREAD.BBS";
  const std::string xi = "drive_c/RA/USERSXI.BBS";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pass before added a user, so the files go back to 42 users for each case.
    WriteUsers();
    board_.Remove("system/KAVED.LOG");
    // A different letter fills each file, so old records can be told from the zeros of the new
    // one.
    const std::string lr_before(c.last_read_records * kLastReadRecordSize, 'L');
    const std::string xi_before(c.users_xi_records * kUsersXiRecordSize, 'X');
    board_.Write(lr, lr_before);
    board_.Write(xi, xi_before);
    ScreenRig rig(board_);
    Session& session = rig.session;
    Enter(session, 1);
    session.script().Local(".").Local("A").Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    // Works out the expected file: the first 42 records, one of zeros, then what lay behind it.
    // With 43 records before, the old number 42 is replaced and the size stays; with 42, the file
    // grows by one.
    auto after = [](const std::string& before, size_t size, bool gets_it) {
      if (!gets_it) return before;
      const size_t at = 42 * size;
      const std::string rest = before.size() > at + size ? before.substr(at + size) : "";
      return before.substr(0, at) + std::string(size, '\0') + rest;
    };
    EXPECT_EQ(board_.Read(lr), after(lr_before, kLastReadRecordSize, c.last_read_gets_it));
    EXPECT_EQ(board_.Read(xi), after(xi_before, kUsersXiRecordSize, c.users_xi_gets_it));
    // The user record points to its USERSXI.BBS record by the same number.
    EXPECT_EQ(StoredUser(board_, 42).XiRecord, c.users_xi_gets_it ? 42 : 0);
    const std::string log = board_.Log();
    for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line;
    for (const std::string& line : c.not_logged) {
      EXPECT_EQ(log.find(line), std::string::npos) << line;
    }
  }
}

TEST_F(ExtraCommandsTest, AddNeverWritesOverAUserTheBoardAppendsMeanwhile) {
  // The board appends its newest user while the add waits for the lock on
  // the end of USERS.BBS.
  const std::string boards_user = EncodeUserRecord(TestUser(100, "Board Newest"));
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  bool appended = false;
  Enter(session, 0);
  session.script()
      .Local(".")
      .Then([&] {
        // The hook plays the board: it runs at the lock request, after the editor has counted 42
        // users and before the add has its place.
        session.files().set_fault_hook([&](FileOp op, const std::string& path) {
          // The appended flag keeps this to the first lock request; a second one would otherwise
          // append the board's user again.
          if (op == FileOp::kLock && !appended && path == board_.Path(testing::kUsersFile)) {
            appended = true;
            board_.Write(testing::kUsersFile, board_.Read(testing::kUsersFile) + boards_user);
          }
          return 0;
        });
      })
      .Local("A")
      .Then([&] { EXPECT_EQ(RowAt(screen, 23), " Record 43 of 43"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // If the hook never ran, the checks below would fail for a reason that has nothing to do with
  // the add.
  ASSERT_TRUE(appended);
  const std::string bytes = board_.Read(testing::kUsersFile);
  // 42 old users, the board's at 42 and the new one at 43 make 44 records.
  ASSERT_EQ(bytes.size(), 44 * kUserRecordSize);
  EXPECT_EQ(bytes.substr(42 * kUserRecordSize, kUserRecordSize), boards_user);
  EXPECT_EQ(StoredUser(board_, 43).Name.text(), "New User");
  const std::string index = board_.Read(testing::kIndexFile);
  ASSERT_EQ(index.size(), 44 * kIndexRecordSize);
  EXPECT_EQ(index.substr(42 * kIndexRecordSize, kIndexRecordSize), std::string(8, '\0'))
      << "the board's entry is not written over";
  // Entry 43 must follow from the record as stored at 43, so the two files agree on the place.
  EXPECT_EQ(DecodeIndexRecord(index.substr(43 * kIndexRecordSize)),
            IndexRecordFor(StoredUser(board_, 43)));
}

// E with Enter on its field sets the mark before the add; the question at Esc shows that adding
// did not clear it.
TEST_F(ExtraCommandsTest, AddLeavesTheModifiedMarkAsItWas) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 1);
  session.script()
      .Local("E")
      .Local("\r")
      .Local(".")
      .Local("A")
      .Local("\x1B")
      .Then([&] { EXPECT_TRUE(ScreenHas(screen, "Save this line? Yes or No?")); })
      .Local("N");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The add writes at once, so the N at the end does not take the new user back.
  EXPECT_EQ(StoredUser(board_, 42).Name.text(), "New User");
  // N discards, so user 1 is on disk as before the edit.
  EXPECT_EQ(StoredUser(board_, 1), users_[1]);
}

TEST_F(ExtraCommandsTest, AddGoesAfterUsersTheBoardAddedSinceTheEditorCounted) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  // Written after the editor has opened with 42 users, so its own count is out of date when A is
  // pressed.
  std::vector<UserRecord> grown = users_;
  grown.push_back(TestUser(100, "Board Added One"));
  grown.push_back(TestUser(101, "Board Added Two"));
  session.script()
      .Then([&] { board_.Write(testing::kUsersFile, testing::EncodeUsers(grown)); })
      .Local(".")
      .Local("A")
      .Then([&] { EXPECT_EQ(RowAt(screen, 23), " Record 44 of 44"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  const std::string bytes = board_.Read(testing::kUsersFile);
  // 42 + 2 from the board + 1 added = 45 records, the new one at number 44.
  EXPECT_EQ(bytes.size(), 45 * kUserRecordSize);
  EXPECT_EQ(bytes.substr(0, 44 * kUserRecordSize), testing::EncodeUsers(grown));
  EXPECT_EQ(StoredUser(board_, 44).Name.text(), "New User");
}

TEST_F(ExtraCommandsTest, AddRefusesAPartialRecordOrAHeldLockAndWritesNothing) {
  struct Case {
    const char* what;
    std::string tail;  // after the whole records of USERS.BBS
    bool end_locked;   // every try at the lock on the end finds it held
    std::string refusal, logged;
  };
  // 500 bytes are less than one record, so the file no longer ends on a record boundary.
  const Case cases[] = {
      {"a partial record", std::string(500, '\x5A'), false,
       "USERS.BBS ends in a partial record (the board may be writing it): no user added",
       "User not added: USERS.BBS ends in a partial record"},
      {"the end locked by another program", "", true,
       "User files locked by another program - no user added",
       "User not added: user files locked by another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteUsers();
    board_.Remove("system/KAVED.LOG");
    const std::string before = testing::EncodeUsers(users_) + c.tail;
    board_.Write(testing::kUsersFile, before);
    ScreenRig rig(board_);
    Session& session = rig.session;
    const Screen& screen = session.local();
    std::vector<std::string> during_pause;
    // The refusal gives way to "Select:" after its pause, so row 24 is read while the clock
    // sleeps.
    session.clock().on_sleep = [&](int) { during_pause.push_back(RowAt(screen, 24)); };
    if (c.end_locked) {
      session.files().set_fault_hook([&](FileOp op, const std::string& path) {
        // EAGAIN is the answer for a lock held elsewhere, and it is given on every try, so waiting
        // does not help.
        return op == FileOp::kLock && path == board_.Path(testing::kUsersFile) ? EAGAIN : 0;
      });
    }
    Enter(session, 3);
    session.script()
        .Local(".")
        .Local("A")
        .Then([&] {
          // Record and name are those from before the A: AddUser put its copy back.
          EXPECT_EQ(RowAt(screen, 23), " Record 3 of 41");
          EXPECT_EQ(TextAt(screen, 2, 18, 6), "User 3");
          EXPECT_EQ(RowAt(screen, 24), "Select:");
        })
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_NE(std::find(during_pause.begin(), during_pause.end(), c.refusal), during_pause.end());
    EXPECT_EQ(board_.Read(testing::kUsersFile), before);
    EXPECT_EQ(board_.Read(testing::kIndexFile), std::string(42 * kIndexRecordSize, '\0'));
    // "User not added" does not contain "User added", so this search does not match the refusal's
    // own line.
    EXPECT_EQ(board_.Log().find("User added"), std::string::npos);
    EXPECT_NE(board_.Log().find(c.logged), std::string::npos);
  }
}

TEST_F(ExtraCommandsTest, AddGoesIntoTheUsersFileAtItsNameAndNowhereWhenItWent) {
  // A file held open stays usable after its name is given to another file or removed, so a write
  // through it would succeed and be lost to the board.
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "a copy renamed over it (cp, then mv)" : "erased");
    WriteUsers();
    board_.Remove("system/KAVED.LOG");
    const std::string path = board_.Path(testing::kUsersFile);
    const std::string before = board_.Read(testing::kUsersFile);
    // The link of the first pass still exists in the second, and create_hard_link fails on an
    // existing name.
    std::filesystem::remove(board_.Path("held.bbs"));
    // A second name for the same file keeps it readable after path is renamed over or removed.
    std::filesystem::create_hard_link(path, board_.Path("held.bbs"));
    ScreenRig rig(board_);
    Session& session = rig.session;
    const Screen& screen = session.local();
    std::vector<std::string> during_pause;
    session.clock().on_sleep = [&](int) { during_pause.push_back(RowAt(screen, 24)); };
    Enter(session, 3);
    session.script()
        .Then([&] {
          if (replaced) {
            // The rename puts a different file with the same contents at the path; a handle opened
            // earlier still belongs to the old one.
            std::filesystem::copy_file(path, path + ".new");
            std::filesystem::rename(path + ".new", path);
          } else {
            std::filesystem::remove(path);
          }
        })
        .Local(".")
        .Local("A")
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(board_.Read("held.bbs"), before) << "nothing went into the file held";
    if (replaced) {
      EXPECT_EQ(board_.Read(testing::kUsersFile).size(), before.size() + kUserRecordSize);
      // The size before divided by the record size is 42, the number after the last old user.
      EXPECT_EQ(
          StoredUser(board_, static_cast<int64_t>(before.size() / kUserRecordSize)).Name.text(),
          "New User");
      EXPECT_NE(board_.Log().find("User added"), std::string::npos);
    } else {
      EXPECT_FALSE(board_.Has(testing::kUsersFile)) << "no USERS.BBS made";
      EXPECT_NE(std::find(during_pause.begin(), during_pause.end(),
                          "USERS.BBS is missing - no user added"),
                during_pause.end());
      EXPECT_EQ(board_.Read(testing::kIndexFile), std::string(42 * kIndexRecordSize, '\0'));
      EXPECT_EQ(board_.Log().find("User added"), std::string::npos);
      EXPECT_NE(board_.Log().find("User not added: USERS.BBS missing"), std::string::npos);
      EXPECT_NE(session.platform().notes.text().find("so the new user was not saved"),
                std::string::npos);
    }
  }
}

// The script stops at A: the run ends there and would read no further key.
TEST_F(ExtraCommandsTest, AddWithoutTheIndexEndsTheRunBeforeTheRecordIsWritten) {
  board_.Remove(testing::kIndexFile);
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 0);
  session.script().Local(".").Local("A");
  // Not kReturned: the program ends inside AddUser and never gets back to the edit screen.
  EXPECT_EQ(RunLocal(rig), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\USERSIDX.BBS is missing!"));
  EXPECT_EQ(board_.Read(testing::kUsersFile), testing::EncodeUsers(users_));
  EXPECT_NE(board_.Log().find("User added"), std::string::npos);
  EXPECT_EQ(board_.Log().find("User saved"), std::string::npos);
}

TEST_F(ExtraCommandsTest, AddWithoutTheIndexShowsAControlCodeOfTheUsersPathAsAStandIn) {
  // A users path whose name carries a screen-clearing sequence.
  ConfigRecord config = ParseConfig(SplitDosLines(board_.Read(testing::kConfigFile)));
  // Sent raw, ESC [2J would clear the screen and take the message with it.
  config.UsersPath = "C:\\R\x1B[2JX\\";
  testing::WriteConfig(board_, config);
  // The host folder holds the control code as its CP437 glyph in UTF-8.
  board_.Write("drive_c/R\u2190[2JX/USERS.BBS", testing::EncodeUsers(users_));
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 0);
  session.script().Local(".").Local("A");
  EXPECT_EQ(RunLocal(rig), 0);
  // The ESC is shown as ?, which leaves [2J as plain text.
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\R?[2JX\\USERSIDX.BBS is missing!"));
}

TEST_F(ExtraCommandsTest, UserFlagsShowExactlyTheFlagsTheUserHas) {
  // 0x01 is the first flag of group A and 0x80 the eighth of group D, the two ends of the list.
  users_[2].FlagsA = 0x01;
  users_[2].FlagsD = 0x80;
  testing::WriteUsers(board_, users_);
  WriteFlagTexts(32);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 2);
  session.script()
      .Local(".")
      .Local("S")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), "User Has The Current Flag Settings:");
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kLightRed);
        EXPECT_EQ(RowAt(screen, 2), std::string(35, '\xC4'));
        EXPECT_EQ(RowAt(screen, 3), "A1: Meaning of A1");
        EXPECT_EQ(Foreground(screen.At(3, 1).attr), kWhite);
        // Directly below A1: flags the user does not have take no row.
        EXPECT_EQ(RowAt(screen, 4), "D8: Meaning of D8");
        EXPECT_EQ(RowAt(screen, 5), "");
        EXPECT_EQ(RowAt(screen, 6), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] { EXPECT_EQ(TextAt(screen, 2, 18, 6), "User 2"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(ExtraCommandsTest, AllFlagsPauseWhenTheListReachesRow23AndAtTheEnd) {
  WriteFlagTexts(32);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("F")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), "Flag Settings:");
        EXPECT_EQ(RowAt(screen, 2), std::string(14, '\xC4'));
        EXPECT_EQ(RowAt(screen, 3), "A1: Meaning of A1");
        // Rows 3 to 22 hold 20 flags: 8 of A, 8 of B and 4 of C.
        EXPECT_EQ(RowAt(screen, 22), "C4: Meaning of C4");
        EXPECT_EQ(RowAt(screen, 23), "");
        EXPECT_EQ(RowAt(screen, 24), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] {
        // The screen is cleared after the pause and the other 12 flags, C5 to D8, begin at row 1.
        EXPECT_EQ(RowAt(screen, 1), "C5: Meaning of C5");
        EXPECT_EQ(RowAt(screen, 12), "D8: Meaning of D8");
        EXPECT_EQ(RowAt(screen, 14), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] { EXPECT_EQ(TextAt(screen, 2, 18, 6), "User 0"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(ExtraCommandsTest, FlagTextsAreCutTo75AndEmptyOrMissingOnesHaveTheDefault) {
  struct Case {
    const char* what;
    // A nullopt writes no file at all, an empty string writes a file without lines.
    std::optional<std::string> file;
    std::string a1, a2, d8;
  };
  // 79 characters, 4 more than the limit; with "A1: " in front the 75 that stay end at column 79.
  const std::string long_text = std::string(75, 'a') + "TAIL";
  // In the short file the second line is empty and there is no 32nd, so A2 and D8 get the default
  // for different reasons.
  const Case cases[] = {
      {"no file", std::nullopt, "No Setting Specified", "No Setting Specified",
       "No Setting Specified"},
      {"short file", long_text + "\r\n\r\nthird\r\n", std::string(75, 'a'), "No Setting Specified",
       "No Setting Specified"},
      {"empty file", "", "No Setting Specified", "No Setting Specified", "No Setting Specified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A board of its own for each case, so that no flag file is left over for a later one.
    TestBoard board;
    board.WriteMinimalBoard();
    testing::WriteEditorConfig(board);
    testing::WriteUsers(board, users_);
    if (c.file) board.Write(kFlagFile, *c.file);
    ScreenRig rig(board);
    Session& session = rig.session;
    const Screen& screen = session.local();
    Enter(session, 0);
    session.script()
        .Local(".")
        .Local("F")
        .Then([&] {
          EXPECT_EQ(RowAt(screen, 3), "A1: " + c.a1);
          EXPECT_EQ(RowAt(screen, 4), "A2: " + c.a2);
        })
        .Local("\r")
        .Then([&] { EXPECT_EQ(RowAt(screen, 12), "D8: " + c.d8); })
        .Local("\r")
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
}

TEST_F(ExtraCommandsTest, DoorCallerSeesTheFlagListAndItsPause) {
  WriteFlagTexts(32);
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller(".").Caller("F").Then([&] {
    // Row 25 is left out because the status line there belongs to the local screen.
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(RowAt(session.caller(), row), RowAt(session.local(), row)) << "row " << row;
    }
    EXPECT_EQ(RowAt(session.caller(), 24), "Press Enter To Continue ...");
  });
  session.script().Caller("\r").Caller("\r").Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
}

}  // namespace
}  // namespace kav
