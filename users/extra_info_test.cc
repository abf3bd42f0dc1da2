// The system's own notes per user (KAV-EDIT.USR), the user editor on
// the one-screen rig: the stamp of a save, the notes screen and what it writes.
#include "users/extra_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "records/extra_info_file.h"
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

const std::string kNotesFile = "system/KAV-EDIT.USR";

// Builds a whole expected record. The tests compare its encoded bytes with the file, so a change
// to a field they did not expect fails as well.
ExtraInfoRecord Notes(const std::string& name, const std::string& date, const std::string& time,
                      const std::string& by, const std::string& comment1 = "",
                      const std::string& comment2 = "") {
  ExtraInfoRecord record;
  record.UpdatedDate.Set(date);
  record.UpdatedTime.Set(time);
  record.Comment1.Set(comment1);
  record.Comment2.Set(comment2);
  record.AccountName.Set(name);
  record.UpdatedBy.Set(by);
  return record;
}

class ExtraInfoTest : public testing::UserEditorTest {
 protected:
  // Enter takes the index in this list, not the user number: Enter(session, 1) opens John Smith,
  // who is user 2. The list has to be filled before it is written to the board.
  ExtraInfoTest() {
    users_ = {TestUser(1, "Anne Able"), TestUser(2, "John Smith"), TestUser(3, "Cy Cole")};
    WriteUsers();
  }
};

// Two sessions share one board: the first saves a user and so makes the entry, the second closes
// the notes screen, which must leave the saved date and time alone.
TEST_F(ExtraInfoTest, FirstSaveMakesTheEntryAndClosingTheNotesLaterChangesOnlyCommentsAndPerson) {
  std::string time;
  {
    // The inner block ends the first session before the door starts; what carries over is the
    // files on board_.
    ScreenRig rig(board_);
    Session& session = rig.session;
    Enter(session, 1);
    // E and Enter pass through a field, * and Y save and confirm, and Escape leaves. The clock is
    // read just ahead of the save keys, so the expected time is the one the stamp takes.
    session.script()
        .Local("E")
        .Local("\r")
        .Then([&] { time = TimeString(session.clock().Now()); })
        .Local("*")
        .Local("Y")
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
  }
  EXPECT_EQ(time, "14:05");
  const ExtraInfoRecord saved = Notes("John Smith", "02-01-94", time, "Sysop Sam");
  EXPECT_EQ(board_.Read(kNotesFile), EncodeExtraInfo(saved));
  // A save makes the missing file without this log line, which comes from drawing the notes
  // screen.
  EXPECT_EQ(board_.Log().find("Editing KAV-EDITS own comments"), std::string::npos);

  // Three hours later the caller John Smith, in a door, writes a comment.
  ScreenRig door_rig(board_, /*door=*/true);
  Session& door = door_rig.session;
  // Three hours in milliseconds, 10,800,000, so a time stamped again on closing would differ from
  // the saved one.
  door.clock().Advance(3 * 3600 * 1000);
  // The door starts on the first user, so > is needed to reach John Smith before the notes are
  // opened and comment 1 is chosen.
  door.script().Caller(">").Caller(".").Caller("K").Caller("A");
  for (char c : std::string("Pays by cheque\r")) door.script().Caller(std::string(1, c));
  door.script()
      .Then([&] {
        // The screen is written to both sides, so caller and local console must show the same row
        // after the edit.
        EXPECT_EQ(RowAt(door.caller(), 7), "[A] Comment # 1  : Pays by cheque");
        EXPECT_EQ(RowAt(door.local(), 7), "[A] Comment # 1  : Pays by cheque");
      })
      .Caller("Q")
      .Caller("\x1B");
  EXPECT_EQ(RunDoor(door_rig), kReturned);
  // Starting from the saved record keeps its date and time in the expectation; just the comment
  // and the person are replaced.
  ExtraInfoRecord closed = saved;
  closed.Comment1.Set("Pays by cheque");
  closed.UpdatedBy.Set("John Smith");
  EXPECT_EQ(board_.Read(kNotesFile), EncodeExtraInfo(closed));
}

TEST_F(ExtraInfoTest, NotesScreenShowsTheEntryAtItsRowsAndColumns) {
  const ExtraInfoRecord stored =
      Notes("Anne Able", "01-02-93", "10:11", "Dale Whitcomb", "first line", "second line");
  // With an entry already stored, the screen must show the old date and time and not those of the
  // session.
  board_.Write(kNotesFile, EncodeExtraInfo(stored));
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("K")
      .Then([&] {
        const std::vector<std::string> rows = {
            "Extra User Account Information For Kav-Edit",
            "",
            "User Account     : Anne Able",
            "Last Updated Date: 01-02-93",
            "Last Updated Time: 10:11",
            "Last Updated By  : Dale Whitcomb",
            "[A] Comment # 1  : first line",
            "[B] Comment # 2  : second line",
            "[Q] Quit",
            "Select:",
        };
        // Screen rows count from 1 and the list from 0, so rows[9], "Select:", is expected on row
        // 10.
        for (size_t i = 0; i < rows.size(); ++i) {
          EXPECT_EQ(RowAt(screen, static_cast<int>(i + 1)), rows[i]) << "row " << i + 1;
        }
        // Ties the drawn text to the column where editing places the cursor; if the two part,
        // typing lands beside the comment.
        EXPECT_EQ(TextAt(screen, 7, 20, 10), "first line");
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(3, 1).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(3, 20).attr), kWhite);
        // The brackets of a key label are red and the letter between them is white, hence three
        // checks on neighbouring columns.
        EXPECT_EQ(Foreground(screen.At(7, 1).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(7, 2).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(7, 3).attr), kLightRed);
        EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
        // The cursor waits right behind "Select:", the same spot where the key echo is erased.
        EXPECT_EQ(screen.cursor_row(), 10);
        EXPECT_EQ(screen.cursor_column(), 8);
      })
      .Local("B")
      .Then([&] {
        EXPECT_EQ(screen.cursor_row(), 8);
        // "second line" has 11 characters and starts in column 20, so the cursor belongs in column
        // 31.
        EXPECT_EQ(screen.cursor_column(), 31) << "behind the comment";
      })
      .Local("\b\b\b\bcomment\r")
      .Then([&] { EXPECT_EQ(RowAt(screen, 8), "[B] Comment # 2  : second comment"); })
      .Local("Q")
      .Then([&] { EXPECT_EQ(TextAt(screen, 2, 18, 9), "Anne Able"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Only the edited comment and the person change; the bytes behind the
  // texts stay as they were.
  ExtraInfoRecord expected = stored;
  // Four backspaces take "line" off "second line", and the typed "comment" joins the "second "
  // that is left.
  expected.Comment2.Set("second comment");
  expected.UpdatedBy.Set("Sysop Sam");
  EXPECT_EQ(board_.Read(kNotesFile), EncodeExtraInfo(expected));
  EXPECT_EQ(board_.Log().find("Editing KAV-EDITS own comments"), std::string::npos);
}

TEST_F(ExtraInfoTest, UpperCaseNameFindsTheNotesAndANewNameGetsItsOwnRecord) {
  // The fixture has already written the users, so the changed name must be written again before
  // the session starts.
  users_[1].Name.Set("JOHN SMITH");
  testing::WriteUsers(board_, users_);
  const std::string notes =
      EncodeExtraInfo(Notes("Anne Able", "01-01-93", "09:00", "")) +
      EncodeExtraInfo(Notes("John Smith", "01-02-93", "10:11", "Sysop Sam", "Pays by cheque"));
  board_.Write(kNotesFile, notes);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 1);
  session.script()
      .Local(".")
      .Local("K")
      .Then([&] {
        // The name shown comes from the notes entry and not from the user record, so it keeps the
        // entry's mixed case.
        EXPECT_EQ(RowAt(screen, 3), "User Account     : John Smith");
        EXPECT_EQ(RowAt(screen, 7), "[A] Comment # 1  : Pays by cheque");
      })
      .Local("Q")
      .Local(">")
      .Local(".")
      .Local("K")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 3), "User Account     : Cy Cole");
        // Cy Cole had no entry, so the lookup made one with today's date; the person is still
        // blank because Q has not been pressed.
        EXPECT_EQ(RowAt(screen, 4), "Last Updated Date: 02-01-94");
        EXPECT_EQ(RowAt(screen, 6), "Last Updated By  :");
      })
      .Local("Q")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  const std::string after = board_.Read(kNotesFile);
  // Two records were there and Cy Cole adds the third. Had the upper-case name missed its entry, a
  // fourth would have been made.
  ASSERT_EQ(after.size(), 3 * kExtraInfoRecordSize);
  // Records are 232 bytes long, so the second starts at 232 and the third at 464.
  EXPECT_EQ(DecodeExtraInfo(after.substr(232)).UpdatedBy.text(), "Sysop Sam");
  EXPECT_EQ(DecodeExtraInfo(after.substr(232)).Comment1.text(), "Pays by cheque");
  EXPECT_EQ(DecodeExtraInfo(after.substr(464)).AccountName.text(), "Cy Cole");
}

TEST_F(ExtraInfoTest, MissingFileIsMadeAndLoggedWhenTheNotesAreOpened) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 2);
  session.script()
      .Local(".")
      .Local("K")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 3), "User Account     : Cy Cole"); })
      .Local("Q")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find("Editing KAV-EDITS own comments"), std::string::npos);
  // No comment was typed: the date and time come from making the entry, the person from closing
  // the screen with Q.
  EXPECT_EQ(board_.Read(kNotesFile),
            EncodeExtraInfo(Notes("Cy Cole", "02-01-94", "14:05", "Sysop Sam")));
}

TEST_F(ExtraInfoTest, ChatDropsCommentsNotYetWritten) {
  board_.Write(kNotesFile, EncodeExtraInfo(Notes("Anne Able", "01-02-93", "10:11", "")));
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("K")
      .Local("A")
      .Local("draft\r")
      .Then([&] { EXPECT_EQ(RowAt(screen, 7), "[A] Comment # 1  : draft"); })
      .AltC()
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), "Extra User Account Information For Kav-Edit");
        // Coming back from the chat draws the screen again from the file, and the draft was in
        // memory alone.
        EXPECT_EQ(RowAt(screen, 7), "[A] Comment # 1  :");
      })
      .Local("Q")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Q writes the entry as read again after the chat, so the dropped draft must not turn up in the
  // file either.
  EXPECT_EQ(DecodeExtraInfo(board_.Read(kNotesFile)).Comment1.text(), "");
}

TEST_F(ExtraInfoTest, CommentTakesSixtyCharactersTyped) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 0);
  // Sixty-five characters are five more than the editor takes; Enter must still end the input
  // after the refused ones.
  session.script().Local(".").Local("K").Local("A").Local(std::string(65, 'c') + "\r");
  session.script().Local("Q").Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(DecodeExtraInfo(board_.Read(kNotesFile)).Comment1.text(), std::string(60, 'c'));
  // The refused characters must be heard, but how many beeps they give is left open.
  EXPECT_GT(session.console().beeps(), 0);
}

}  // namespace
}  // namespace kav
