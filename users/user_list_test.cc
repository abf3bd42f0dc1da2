// The paged user list of the extra commands, the user editor on the
// one-screen rig: its lines at their columns and colours, the paging, the choice
// of a record and the record kept when the list is left.
#include "users/user_list.h"

#include <gtest/gtest.h>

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
using testing::TestBoard;
using testing::TestUser;
using testing::TextAt;

// Spelled out again because the prompt in user_list.cc is local to that file; a change to its
// wording has to be made in both places.
constexpr char kPrompt[] = "[E]dit User - [N]ext - [P]revious - [A]bort";

// The row that shows record `number` (its number at column 1), or 0.
int RowOf(const Screen& screen, int number) {
  // The blank after the number keeps record 2 from being found on the row of record 21. The name
  // test at column 6 rules out rows that merely start with the same digits.
  const std::string start = std::to_string(number) + " ";
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (screen.Text(row, 1, static_cast<int>(start.size())) == start &&
        screen.Text(row, 6, 5) == "User ") {
      return row;
    }
  }
  // Rows count from 1, so 0 cannot be mistaken for a place on the screen.
  return 0;
}

// The records the screen shows, top to bottom.
std::vector<int> Listed(const Screen& screen) {
  std::vector<int> numbers;
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::string text = RowAt(screen, row);
    // The length test comes first because the index and the substr need a row that reaches past
    // column 6, and many rows are shorter or empty. Index 5 is column 6, where the name starts.
    if (text.size() > 10 && text[0] >= '0' && text[0] <= '9' && text.substr(5, 5) == "User ") {
      // stoi stops at the first blank, so the rest of the row does no harm.
      numbers.push_back(std::stoi(text));
    }
  }
  return numbers;
}

// Both ends are included: Range(0, 20) holds 21 numbers.
std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int i = first; i <= last; ++i) numbers.push_back(i);
  return numbers;
}

class UserListTest : public testing::UserEditorTest {
 protected:
  // Writes 45 users, records 0 to 44, which make a page of 21, one of 20 and a last one of 4. The
  // town number runs one ahead of the record number, and the security is seven times the record
  // number, so a value taken from the wrong record shows.
  UserListTest() {
    for (int i = 0; i < 45; ++i) {
      UserRecord user = TestUser(static_cast<unsigned>(i + 1), "User " + std::to_string(i));
      user.Security = static_cast<uint16_t>(i * 7);
      users_.push_back(user);
    }
    WriteUsers();
  }
  // Only queues the keys that lead from the edit screen of the given record to the list. They are
  // played when the test calls RunLocal, so the checks queued after them run with the list on
  // screen.
  void Open(Session& session, int record = 0) {
    Enter(session, record);
    session.script().Local(".").Local("D");
  }
};

TEST_F(UserListTest, FirstPageHoldsRecordsZeroToTwentyAtTheirColumnsAndColours) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Open(session);
  session.script().Then([&] {
    EXPECT_EQ(RowAt(screen, 1),
              "#    User Name                          Location                         Sec");
    // Read at a fixed width because RowAt drops the blanks at the end of the heading.
    EXPECT_EQ(screen.Text(1, 74, 6), "Sec   ");
    EXPECT_EQ(Foreground(screen.At(1, 6).attr), kWhite);
    EXPECT_EQ(RowAt(screen, 2), std::string(78, '\xC4'));
    EXPECT_EQ(Listed(screen), Range(0, 20));
    for (int number : {0, 7, 20}) {
      SCOPED_TRACE(number);
      // The heading and the rule take rows 1 and 2, so record 0 stands on row 3 and record 20 on
      // row 23. That leaves row 24 empty and the prompt on row 25.
      const int row = 3 + number;
      const std::string digits = std::to_string(number);
      EXPECT_EQ(TextAt(screen, row, 1, static_cast<int>(digits.size())), digits);
      EXPECT_EQ(Foreground(screen.At(row, 1).attr), kLightRed);
      EXPECT_EQ(TextAt(screen, row, 6, 5 + static_cast<int>(digits.size())), "User " + digits);
      EXPECT_EQ(Foreground(screen.At(row, 6).attr), kYellow);
      EXPECT_EQ(TextAt(screen, row, 41, 5 + static_cast<int>(std::to_string(number + 1).size())),
                "Town " + std::to_string(number + 1));
      EXPECT_EQ(Foreground(screen.At(row, 41).attr), kLightBlue);
      // Index 73 is column 74; comparing the whole rest of the row also shows that nothing follows
      // the security.
      EXPECT_EQ(RowAt(screen, row).substr(73), std::to_string(number * 7));
      EXPECT_EQ(Foreground(screen.At(row, 74).attr), kLightCyan);
    }
    EXPECT_EQ(RowAt(screen, 24), "");
    EXPECT_EQ(RowAt(screen, 25), kPrompt);
    EXPECT_EQ(Foreground(screen.At(25, 1).attr), kWhite);
  });
  // A leaves the list and Escape then leaves the editor, without which the run would not return.
  session.script().Local("A").Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find("Users listed"), std::string::npos);
}

TEST_F(UserListTest, NextPagesPreviousGoesBackFortyAndNextAtTheEndLeaves) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Open(session, 3);
  session.script()
      .Local("x")  // no meaning: the prompt waits
      .Then([&] { EXPECT_EQ(Listed(screen), Range(0, 20)); })
      .Local("N")
      .Then([&] {
        // Records 21 to 40 below the first page's prompt, the prompt again.
        EXPECT_EQ(RowOf(screen, 21), 4);
        EXPECT_EQ(RowOf(screen, 40), 23);
        // The old prompt moves up from row 25 by 23 rows: two for the empty lines after the key,
        // twenty for the records and one for the line before the new prompt. Record 21 is written
        // on row 25 and moves up 21, to row 4.
        EXPECT_EQ(RowAt(screen, 2), kPrompt);
        EXPECT_EQ(RowAt(screen, 24), "");
        EXPECT_EQ(RowAt(screen, 25), kPrompt);
      })
      .Local("P")
      .Then([&] {
        // Forty back from record 40: the list goes on with record 1.
        EXPECT_EQ(RowOf(screen, 1), 4);
        EXPECT_EQ(RowOf(screen, 20), 23);
        EXPECT_EQ(RowAt(screen, 25), kPrompt);
      })
      .Local("N")
      .Local("N")
      .Then([&] {
        // 41 to 44, then the end of the file: the same prompt.
        EXPECT_EQ(RowOf(screen, 44), 23);
        EXPECT_EQ(RowOf(screen, 41), 20);
        EXPECT_EQ(RowAt(screen, 25), kPrompt);
      })
      .Local("N")
      .Then([&] {
        // Back on the edit screen with the record it showed.
        EXPECT_EQ(RowAt(screen, 23), " Record 3 of 44");
        EXPECT_EQ(TextAt(screen, 2, 18, 6), "User 3");
      })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserListTest, PreviousOnTheFirstPageStartsAgainWithTwentyLines) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Open(session);
  session.script()
      .Local("P")
      .Then([&] {
        // Below the first page's prompt: records 0 to 19, the prompt again.
        EXPECT_EQ(RowAt(screen, 2), kPrompt);
        // The counter goes from 20 to -1 and the limit to 19, so this page is one line shorter
        // than the first. The exact list also proves that no row of the first page is still on
        // screen.
        EXPECT_EQ(Listed(screen), Range(0, 19));
        EXPECT_EQ(RowOf(screen, 0), 4);
        EXPECT_EQ(RowOf(screen, 19), 23);
        EXPECT_EQ(RowAt(screen, 24), "");
        EXPECT_EQ(RowAt(screen, 25), kPrompt);
      })
      .Local("A")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserListTest, EditMakesTheTypedRecordCurrentAndAnyOtherEntryGivesRecordZero) {
  struct Case {
    std::vector<std::string> keys;  // after the list opened
    std::string entry;
    int shown;
    bool logged;  // only the prompt at the end logs the entry
  };
  // The last record is 44, so 45 is the first number out of range; -3 and ab cover a negative
  // number and no number. Two N keys run through 21 to 40 and 41 to 44 to reach the prompt at the
  // end, the one that logs.
  const Case cases[] = {
      {{}, "12", 12, false},       {{}, "44", 44, false}, {{}, "45", 0, false},
      {{}, "-3", 0, false},        {{}, "ab", 0, false},  {{"N", "N"}, "43", 43, true},
      {{"N", "N"}, "99", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Each case gets a board of its own, since an entry logged by an earlier case would spoil the
    // check that nothing was logged.
    TestBoard board;
    board.WriteMinimalBoard();
    testing::WriteEditorConfig(board);
    testing::WriteUsers(board, users_);
    ScreenRig rig(board);
    Session& session = rig.session;
    const Screen& screen = session.local();
    // Starting from record 5 tells a fall back to record 0 apart from a list that just kept its
    // record.
    Open(session, 5);
    for (const std::string& key : c.keys) session.script().Local(key);
    session.script()
        .Local("e")
        .Then([&] {
          EXPECT_EQ(RowAt(screen, 25), "Enter User Number:");
          EXPECT_EQ(Foreground(screen.At(25, 1).attr), kLightRed);
        })
        .Local(c.entry + "\r")
        .Then([&] {
          EXPECT_EQ(RowAt(screen, 23), " Record " + std::to_string(c.shown) + " of 44");
          EXPECT_EQ(TextAt(screen, 2, 18, 5), "User ");
          EXPECT_EQ(TextAt(screen, 1, 23, 35), "Kavorite User Editor - Orvel Dansky");
        })
        .Local("\x1B")
        .Then([&] { EXPECT_FALSE(ScreenHas(screen, "Save this line?")); });
    // Going to another record does not count as a change, so Escape ends the run without a save
    // question.
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(board.Read("system/KAVED.LOG").find("Went to user: " + c.entry) != std::string::npos,
              c.logged);
  }
}

TEST_F(UserListTest, WholeNameAndLocationStandAsStored) {
  // A name of 35 characters from column 6 ends at column 40, right before the location at column
  // 41, so a full name touches the location and neither may lose a character.
  users_[0].Name.Set(std::string(35, 'N'));
  users_[0].Location.Set(std::string(25, 'L'));
  testing::WriteUsers(board_, users_);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Open(session);
  session.script()
      .Then([&] {
        EXPECT_EQ(TextAt(screen, 3, 6, 35), std::string(35, 'N'));
        EXPECT_EQ(TextAt(screen, 3, 41, 25), std::string(25, 'L'));
        EXPECT_EQ(TextAt(screen, 3, 74, 2), "0 ");
      })
      .Local("A")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserListTest, ControlCodesInANameOrLocationNeverReachEitherTerminal) {
  users_[1].Name.Set("Evil\x1B]52;c;eA==\x07Guy");
  users_[1].Location.Set("Up\r\nDown");
  testing::WriteUsers(board_, users_);
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller(".").Caller("D").Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      // Escape, bell, carriage return and line feed each become one question mark, so the text
      // keeps its length and the columns after it stay in place.
      EXPECT_EQ(TextAt(*screen, 4, 6, 19), "Evil?]52;c;eA==?Guy");
      EXPECT_EQ(TextAt(*screen, 4, 41, 8), "Up??Down");
      EXPECT_EQ(RowOf(*screen, 2), 5) << "the next record on the next row";
    }
    // The bytes sent to the caller are searched as well, because a sequence that the terminal
    // swallows would leave no trace on the screen.
    EXPECT_EQ(session.link().sent().find("\x1B]52"), std::string::npos);
  });
  session.script().Caller("A").Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
  // The replacement is made for display only; listing a record must not write it back.
  EXPECT_EQ(testing::StoredUser(board_, 1), users_[1]) << "the record keeps its bytes";
}

TEST_F(UserListTest, AbortShowsTheRecordAsStoredAndKeepsTheModifiedMark) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  session.script().Local(">");
  // On record 1, C opens the location, the six backspaces remove "Town 2" and the new text stays
  // unsaved when the list opens. Abort brings the stored town back, but the modified mark
  // survives, so Escape still asks about saving.
  session.script()
      .Local("C")
      .Local("\b\b\b\b\b\bEdited\r")
      .Local(".")
      .Local("D")
      .Local("A")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 23), " Record 1 of 44");
        EXPECT_EQ(TextAt(screen, 4, 18, 6), "Town 2");
      })
      .Local("\x1B")
      .Then([&] { EXPECT_TRUE(ScreenHas(screen, "Save this line? Yes or No?")); })
      .Local("N");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Compares the whole file, so the N answer must have left every record untouched, not just
  // record 1.
  EXPECT_EQ(board_.Read(testing::kUsersFile), testing::EncodeUsers(users_));
}

TEST_F(UserListTest, ChatAtThePromptGoesOnListingAndThePromptComesBackAfterOneRecord) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Open(session);
  session.script()
      .AltC()
      .Then([&] {
        EXPECT_TRUE(ScreenHas(screen, "No User On-Line!!"));
        // The limit is still 20, so record 21 alone is shown before the prompt returns.
        EXPECT_EQ(Listed(screen), std::vector<int>{21});
        EXPECT_EQ(RowAt(screen, screen.cursor_row()), kPrompt);
      })
      .Local("N")
      .Then([&] {
        const std::vector<int> listed = Listed(screen);
        // An assertion that stops here, as back() on an empty list is undefined.
        ASSERT_FALSE(listed.empty());
        // The new limit counts from record 21, so this page ends at 41 and not at 40.
        EXPECT_EQ(listed.back(), 41);
      })
      .Local("A")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserListTest, DoorCallerSeesTheSamePage) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  session.script().Caller(".").Caller("D").Then([&] {
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(RowAt(session.caller(), row), RowAt(session.local(), row)) << "row " << row;
    }
    // Row 10 holds record 7. The rows above compare text only, so the caller's colours are checked
    // apart.
    EXPECT_EQ(Foreground(session.caller().At(10, 6).attr), kYellow);
    EXPECT_EQ(Foreground(session.caller().At(10, 41).attr), kLightBlue);
  });
  session.script().Caller("A").Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
}

}  // namespace
}  // namespace kav
