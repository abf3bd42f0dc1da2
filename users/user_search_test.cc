// Finding users: the goto and the search of the "?" key, the user editor on
// the one-screen rig.
#include "users/user_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// --- The editor on the rig ---

class UserSearchTest : public testing::UserEditorTest {
 protected:
  // Records are numbered 0 to 3, so row 23 reads "of 3". TestUser's number is one higher and shows
  // up in the location: record 2, made with 3, has "Town 3".
  UserSearchTest() {
    users_ = {TestUser(1, "Anne Able"), TestUser(2, "Bob Baker"), TestUser(3, "John Smith"),
              TestUser(4, "Dora Dean")};
    WriteUsers();
  }
  // One Esc is enough only while the modified mark is clear. After an edit the editor asks "Save
  // this line?", and the script must queue the answer too, as the abort test does.
  void Leave(Session& session) { session.script().Local("\x1B"); }
};

// The keys and checks are only queued here. They run in order inside RunLocal, each Then seeing
// the screen as the key before it left it, so the rig and the screen must outlive that call.
TEST_F(UserSearchTest, MenuOnRowTwentyFourAndEscapeGivesSelectBack) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local("?")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 24), "[S]earch - [G]oto Record - [Esc] Abort");
        // In "[S]earch" column 1 is the bracket, 2 the key letter and 4 the first letter of the
        // rest, so these checks cover the three colours of a key label.
        EXPECT_EQ(Foreground(screen.At(24, 1).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(24, 2).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(24, 4).attr), kLightCyan);
        EXPECT_EQ(Foreground(screen.At(24, 10).attr), kWhite) << "the -";
        EXPECT_EQ(TextAt(screen, 2, 18, 9), "Anne Able");
      })
      .Local("x")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24), "[S]earch - [G]oto Record - [Esc] Abort"); })
      .Local("S")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 24),
                  "Search: [N]ame [H]andle [B]irth [L]oc. [P]hone [A]cc. [C]om. [F]lags [Esc] "
                  "Exit");
        EXPECT_EQ(Foreground(screen.At(24, 1).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(24, 9).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(24, 11).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(24, 12).attr), kLightCyan);
      })
      .Local("\x1B")
      .Then([&] {
        // Esc at the field menu goes straight to "Select:", not back to the first menu. The prompt
        // takes seven cells, which puts the cursor in column 8.
        EXPECT_EQ(RowAt(screen, 24), "Select:");
        EXPECT_EQ(screen.cursor_row(), 24);
        EXPECT_EQ(screen.cursor_column(), 8);
        EXPECT_EQ(RowAt(screen, 23), " Record 0 of 3");
      });
  Leave(session);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find("Searching for a user"), std::string::npos);
  EXPECT_EQ(board_.Log().find("Skipping"), std::string::npos);
}

// Each case starts on record 1, reached with ">", so a shown record of 1 means the entry was
// refused. The last number is 3, which makes "4" the first one too high; "abc" counts as 0, and
// the blanks around " 2 " do not matter.
TEST_F(UserSearchTest, GotoShowsTheRecordOrRefusesANumberOutOfRange) {
  struct Case {
    std::string entry;
    int shown;  // the record on screen afterwards
    bool invalid;
  };
  const Case cases[] = {
      {"0", 0, false}, {"3", 3, false},   {"2", 2, false},   {"4", 1, true},
      {"-1", 1, true}, {"abc", 0, false}, {" 2 ", 2, false}, {"99999", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry \"" + c.entry + "\"");
    TestBoard board;
    board.WriteMinimalBoard();
    testing::WriteEditorConfig(board);
    testing::WriteUsers(board, users_);
    ScreenRig rig(board);
    Session& session = rig.session;
    const Screen& screen = session.local();
    std::vector<std::string> during_pause;
    // The refusal stands on row 24 only during a pause and "Select:" has replaced it by the next
    // check, so the row is recorded whenever the clock is asked to sleep.
    session.clock().on_sleep = [&](int) { during_pause.push_back(RowAt(screen, 24)); };
    session.script().Local(">").Local("?").Local("G");
    session.script()
        .Then([&] { EXPECT_EQ(RowAt(screen, 24), "Enter Record Number ->"); })
        .Local(c.entry + "\r")
        .Then([&] {
          EXPECT_EQ(RowAt(screen, 23), " Record " + std::to_string(c.shown) + " of 3");
          // The name field is filled up with \xB0: "Anne Able" has nine characters and gets one,
          // "John Smith" has ten and gets none. A name longer than ten would make the count
          // negative and wrap it to a huge one.
          EXPECT_EQ(TextAt(screen, 2, 18, 10),
                    users_[static_cast<size_t>(c.shown)].Name.text() +
                        std::string(10 - users_[static_cast<size_t>(c.shown)].Name.size(), '\xB0'));
          EXPECT_EQ(RowAt(screen, 24), "Select:");
        })
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    const bool shown_invalid = std::find(during_pause.begin(), during_pause.end(),
                                         "Invalid Record Number!!!") != during_pause.end();
    EXPECT_EQ(shown_invalid, c.invalid);
    EXPECT_NE(board.Read("system/KAVED.LOG").find("Skipping to user: " + c.entry),
              std::string::npos);
  }
}

// An empty entry is not treated like "abc", which goes to record 0. Starting on record 2 makes the
// two outcomes differ on the screen.
TEST_F(UserSearchTest, EmptyGotoEntryChangesNothingAndLogsNothing) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 2);
  session.script().Local("?").Local("G").Local("\r").Then([&] {
    EXPECT_EQ(RowAt(session.local(), 24), "Select:");
    EXPECT_EQ(RowAt(session.local(), 23), " Record 2 of 3");
  });
  Leave(session);
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(board_.Log().find("Skipping"), std::string::npos);
}

// "smi" is lower case and stands in the middle of the name, so this also holds the search to
// ignoring case and matching inside the field.
TEST_F(UserSearchTest, NameSearchFindsJohnSmithAndGotoMakesHimCurrent) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local("?")
      .Local("S")
      .Local("N")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24), "Enter Search String:"); })
      .Local("smi\r")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 24), "Found Match: John Smith Goto Record Continue Search Abort?");
        EXPECT_EQ(Foreground(screen.At(24, 1).attr), kLightRed);
        // "Found Match: " is 13 characters, so the name starts in column 14 and its ten characters
        // end in 23. That puts G in 25, C in 37 and A in 53; a name of another length would shift
        // them.
        EXPECT_EQ(Foreground(screen.At(24, 14).attr), kWhite) << "the name";
        EXPECT_EQ(Foreground(screen.At(24, 25).attr), kWhite) << "G";
        EXPECT_EQ(Foreground(screen.At(24, 26).attr), kLightRed) << "oto";
        EXPECT_EQ(Foreground(screen.At(24, 37).attr), kWhite) << "C";
        EXPECT_EQ(Foreground(screen.At(24, 53).attr), kWhite) << "A";
        // The screen still shows the record the search started from.
        EXPECT_EQ(RowAt(screen, 23), " Record 0 of 3");
        EXPECT_EQ(TextAt(screen, 2, 18, 9), "Anne Able");
      })
      .Local("x")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24).substr(0, 12), "Found Match:") << "waits"; })
      .Local("g")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 23), " Record 2 of 3");
        EXPECT_EQ(TextAt(screen, 2, 18, 10), "John Smith");
        EXPECT_EQ(TextAt(screen, 4, 18, 6), "Town 3");
        EXPECT_EQ(RowAt(screen, 24), "Select:");
        EXPECT_EQ(screen.cursor_row(), 24);
        EXPECT_EQ(screen.cursor_column(), 8);
      })
      // The mark was never set: leaving asks nothing.
      .Local("\x1B")
      .Then([&] { EXPECT_FALSE(ScreenHas(screen, "Save this line?")); });
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find("Searching for a user"), std::string::npos);
  EXPECT_EQ(board_.Read(testing::kUsersFile), testing::EncodeUsers(users_));
}

// A stops at the match on record 2, while C goes on past record 3 to the end of the file. Both
// must come back to record 1, where the search began.
TEST_F(UserSearchTest, AbortOrNoMoreMatchesShowsTheStartingRecordAsStoredAndKeepsTheMark) {
  for (const char* after_match : {"A", "C"}) {
    SCOPED_TRACE(after_match);
    TestBoard board;
    board.WriteMinimalBoard();
    testing::WriteEditorConfig(board);
    testing::WriteUsers(board, users_);
    ScreenRig rig(board);
    Session& session = rig.session;
    const Screen& screen = session.local();
    std::vector<std::string> during_pause;
    session.clock().on_sleep = [&](int) { during_pause.push_back(RowAt(screen, 24)); };
    // Starting on record 1 tells a return to the starting record from a fall back to record 0. In
    // the edit that follows, six backspaces clear the six characters of "Town 2".
    session.script().Local(">");
    // An edit of record 1 that is never saved.
    session.script()
        .Local("C")
        .Local("\b\b\b\b\b\bEdited\r")
        .Then([&] { EXPECT_EQ(TextAt(screen, 4, 18, 6), "Edited"); })
        .Local("?")
        .Local("S")
        .Local("N")
        .Local("smith\r")
        .Local(after_match)
        .Then([&] {
          EXPECT_EQ(RowAt(screen, 23), " Record 1 of 3");
          EXPECT_EQ(TextAt(screen, 2, 18, 9), "Bob Baker");
          // The stored town is back, so the edit is gone, yet the mark it set remains: the Esc
          // after this still asks whether to save.
          EXPECT_EQ(TextAt(screen, 4, 18, 6), "Town 2") << "as stored";
          EXPECT_EQ(RowAt(screen, 24), "Select:");
        })
        .Local("\x1B")
        .Then([&] { EXPECT_TRUE(ScreenHas(screen, "Save this line? Yes or No?")); })
        .Local("N");
    EXPECT_EQ(RunLocal(rig), kReturned);
    const bool not_found =
        std::find(during_pause.begin(), during_pause.end(), "Not Found ...") != during_pause.end();
    // "Not Found ..." belongs to reaching the end of the file, so it comes after C even though a
    // match was shown before.
    EXPECT_EQ(not_found, std::string(after_match) == "C");
    EXPECT_EQ(board.Read(testing::kUsersFile), testing::EncodeUsers(users_));
  }
}

// All four locations match "town", so each C stops at the next record, and the two in a row pass
// John Smith. The second search gets no text and must leave record 3 in place.
TEST_F(UserSearchTest, ContinueGoesOnToTheNextMatchAndEmptyTextSearchesNothing) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local("?")
      .Local("S")
      .Local("L")
      .Local("town\r")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24).substr(0, 22), "Found Match: Anne Able"); })
      .Local("C")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24).substr(0, 22), "Found Match: Bob Baker"); })
      .Local("C")
      .Local("C")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24).substr(0, 22), "Found Match: Dora Dean"); })
      .Local("G")
      .Then([&] { EXPECT_EQ(RowAt(screen, 23), " Record 3 of 3"); })
      .Local("?")
      .Local("S")
      .Local("N")
      .Local("\r")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 24), "Select:");
        EXPECT_EQ(RowAt(screen, 23), " Record 3 of 3");
      });
  Leave(session);
  EXPECT_EQ(RunLocal(rig), kReturned);
}

// The text "5-1234" lies inside the "555-1234" of record 2. Writing the users after the first keys
// are queued is in time, because the script does not play before RunDoor.
TEST_F(UserSearchTest, DoorCallerSeesEveryExaminedNameAndTheSameRowTwentyFour) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const Screen& caller = session.caller();
  session.script().Caller("?").Caller("S").Caller("P");
  for (char c : std::string("5-1234\r")) session.script().Caller(std::string(1, c));
  users_[2].HomePhone.Set("555-1234");
  testing::WriteUsers(board_, users_);
  session.script()
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 24), RowAt(session.local(), 24));
        EXPECT_EQ(RowAt(caller, 24), "Found Match: John Smith Goto Record Continue Search Abort?");
        EXPECT_EQ(Foreground(caller.At(24, 1).attr), kLightRed);
        const std::string& sent = session.link().sent();
        // Each flash overwrites the one before on the screen, so the names are looked for in the
        // bytes sent. Every find starts where the last one hit, which also checks their order.
        size_t at = 0;
        for (const char* name : {"Anne Able", "Bob Baker", "John Smith"}) {
          at = sent.find(std::string("\x1B[24;1H\x1B[0m\x1B[37;1m\x1B[K") + name, at);
          EXPECT_NE(at, std::string::npos) << name;
        }
        EXPECT_EQ(sent.find("Dora Dean"), std::string::npos);
      })
      .Caller("G")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 23), " Record 2 of 3");
        EXPECT_EQ(TextAt(caller, 2, 18, 10), "John Smith");
      })
      .Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
}

// Esc followed by "[6n" asks a terminal for its cursor position, and the answer would come back
// like typed keys. Only the Esc byte becomes "?", and the text after it still matches "smith".
TEST_F(UserSearchTest, ControlCodesInAFlashedOrFoundNameAreShownAsStandIns) {
  users_[2].Name.Set("John\x1B[6nSmith");
  testing::WriteUsers(board_, users_);
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller("?").Caller("S").Caller("N");
  for (char c : std::string("smith\r")) session.script().Caller(std::string(1, c));
  session.script()
      .Then([&] {
        EXPECT_EQ(RowAt(session.caller(), 24),
                  "Found Match: John?[6nSmith Goto Record Continue Search Abort?");
        EXPECT_EQ(session.link().sent().find("\x1B[6n"), std::string::npos);
        EXPECT_NE(session.link().sent().find("\x1B[K" + std::string("John?[6nSmith")),
                  std::string::npos)
            << "flashed";
      })
      .Caller("A")
      .Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
}

// Record numbers are not limited to 16 bits: a board of 40 001 users is
// gone to and searched to its end.
TEST_F(UserSearchTest, RecordsPast32767AreReachedByGotoAndSearch) {
  // Numbers run from 0 to 40000. Each record but the last is named after its own number, so the
  // name on screen shows which one was loaded.
  std::vector<UserRecord> many(40001, TestUser(9, ""));
  for (size_t i = 0; i < many.size(); ++i) many[i].Name.Set("User " + std::to_string(i));
  many.back().Name.Set("The Last One");
  testing::WriteUsers(board_, many);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local("?")
      .Local("G")
      .Local("39999\r")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 23), " Record 39999 of 40000");
        EXPECT_EQ(TextAt(screen, 2, 18, 10), "User 39999");
      })
      .Local("?")
      .Local("S")
      .Local("N")
      .Local("last\r")
      .Then([&] { EXPECT_EQ(RowAt(screen, 24).substr(0, 25), "Found Match: The Last One"); })
      .Local("G")
      .Then([&] { EXPECT_EQ(RowAt(screen, 23), " Record 40000 of 40000"); });
  Leave(session);
  EXPECT_EQ(RunLocal(rig), kReturned);
}

// A board of more than 99 999 users: the goto entry takes as many digits as
// the last record number has.
TEST_F(UserSearchTest, GotoEntryTakesTheDigitsOfTheLastRecordNumber) {
  // The last number is 100000, six digits. Of "1000001" the first six are taken and give 100000;
  // with the seventh the number would be out of range, and with five digits the goto would end on
  // 10000.
  constexpr int64_t kUsers = 100'001;
  const std::string path = board_.Path(testing::kUsersFile);
  // Zeros between the first users and the last (a sparse file).
  std::filesystem::resize_file(path, static_cast<uintmax_t>(kUsers) * kUserRecordSize);
  {
    // Opening for both input and output keeps the contents, where output alone would empty the
    // file. The enclosing block closes the stream, so the record is written out before the editor
    // runs.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>((kUsers - 1) * kUserRecordSize));
    file << EncodeUserRecord(TestUser(7, "Far Away"));
  }
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local("?")
      .Local("G")
      .Local("1000001\r")  // the seventh digit is refused
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 23), " Record 100000 of 100000");
        EXPECT_EQ(TextAt(screen, 2, 18, 8), "Far Away");
      });
  Leave(session);
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The line end in the text makes sure that no seventh digit was logged.
  EXPECT_NE(board_.Read("system/KAVED.LOG").find("Skipping to user: 100000\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kav
