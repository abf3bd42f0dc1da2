// The user edit screen on the one-screen rig: what the sysop
// and the caller see at each row and column, and what each key leaves in
// USERS.BBS.
#include "users/user_edit_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "records/name_case.h"
#include "records/record_bytes.h"
#include "terminal/terminal.h"
#include "testing/record_images.h"
#include "testing/session.h"
#include "testing/user_board.h"
#include "testing/user_board_test.h"
#include "users/user_editor_rig_test.h"

namespace kav {
namespace {

using testing::Backspaces;
using testing::BoardUser;
using testing::kReturned;
using testing::RowAt;
using testing::ScreenHas;
using testing::ScreenRig;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// Expected texts are the screen's raw bytes, not UTF-8, so one char is one cell and a string's
// length is its width in columns.
const std::string kShade = "\xB0";

// The count is the field's cells less the length of its value: the five cells of Security showing
// 100 leave Shades(2).
std::string Shades(int count) { return std::string(static_cast<size_t>(count), '\xB0'); }

// Each test starts from a board with three users. Record numbers on the screen and in Stored count
// from 0, so John Smith is record 0 and Cy Cole record 2. A test that changes users_ has to call
// WriteUsers again before it makes its rig, or the board's file keeps the old records.
class UserEditScreenTest : public testing::UserEditorTest {
 protected:
  UserEditScreenTest() {
    users_ = {BoardUser(1, "John Smith"), BoardUser(2, "Anne Able"), BoardUser(3, "Cy Cole")};
    WriteUsers();
  }
  // Reads the record back from the board, so a check on it shows what was saved and not what the
  // screen still holds.
  UserRecord Stored(int number) const { return testing::StoredUser(board_, number); }
};

// What the screen shows at a place.
struct Shown {
  // Rows and columns count from 1, as in the cursor positions the screen is drawn with.
  int row;
  int column;
  std::string text;
};

TEST_F(UserEditScreenTest, EveryLabelAndValueStandsAtItsPlace) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // Each text is compared over its own length, so its fill must match to the cell: a name has 35
  // cells, and the 10 characters of John Smith leave 25 shades. What stands beyond a text is not
  // looked at, which is why separate checks after the loop cover the end of the name row and the
  // LOCKED place.
  const std::vector<Shown> expected = {
      {1, 23, "Kavorite User Editor - Orvel Dansky"},
      // The left block: labels end in ":" at column 16, values from 18.
      {2, 2, "[A] Users Name: John Smith" + Shades(25)},
      {3, 2, "[B]"},
      {3, 10, "Handle: Jonny" + Shades(30)},
      {4, 2, "[C]"},
      {4, 8, "Location: Oslo" + Shades(21)},
      {5, 2, "[D]"},
      {5, 8, "Password: <Not Displayed>"},
      {6, 2, "[E]"},
      {6, 8, "Security: 100" + Shades(2)},
      {7, 2, "[F] Home Phone: 555" + Shades(12)},
      {8, 2, "[G] Data Phone: 555-0001" + Shades(7)},
      {9, 2, "[H]"},
      {9, 9, "Flags A: X-X-----"},
      {10, 9, "Flags B: --------"},
      {11, 9, "Flags C: -------X"},
      {12, 9, "Flags D: XXXXXXXX"},
      {13, 2, "[L]"},
      {13, 10, "Credit: 250" + Shades(4)},
      {14, 9, "Pending: 12" + Shades(5)},
      {15, 11, "Group: 2" + Shades(3)},
      {16, 2, "[O]"},
      {16, 13, "Sex: Male   "},
      {17, 2, "[P] Fwd: " + Shades(35)},
      {18, 2, "[Q] Adr: 1 Road" + Shades(44)},
      {19, 2, "[R] Adr: " + Shades(50)},
      {20, 2, "[S] Adr: Norway" + Shades(44)},
      {21, 2, "[T] Cmt: Nice" + Shades(65)},
      {22, 2, "[:] Org: Acme" + Shades(46)},
      // The middle block: brackets at 34 to 36.
      {5, 34, "[U] Last Time: 14:30"},
      {6, 34, "[V] Last Date: 12-31-93"},
      {7, 34, "[W]"},
      {7, 39, "1st Date: 01-01-90"},
      {8, 34, "[X]"},
      {8, 39, "Sub Date: " + Shades(8)},
      {9, 34, "[Y] Birthdate: 07-04-60"},
      {10, 34, "[Z] Time Used Today: 12" + Shades(4)},
      {11, 34, "[1]"},
      {11, 40, "Screen Length: 24" + kShade},
      {12, 34, "[2] Last Pwd Change: 9" + Shades(3)},
      {13, 34, "[3]"},
      {13, 39, "Last DOB Check: 4" + Shades(3)},
      {14, 34, "[4]"},
      {14, 45, "Language: 1" + Shades(2)},
      {15, 34, "[5]"},
      {15, 45, "Protocol: Z" + Shades(2)},
      {16, 34, "[6] Number Of Calls: 42" + Shades(2)},
      // The right block: brackets at 62 to 64.
      {2, 62, "[7] D/Ls: 1234567"},
      {3, 62, "[8] U/Ls: 3" + Shades(6)},
      {4, 62, "[9] D/L K: 55" + Shades(5)},
      {5, 62, "[0] U/L K: 44" + Shades(5)},
      {6, 62, "[!] Today: 6" + Shades(6)},
      {7, 62, "[@]"},
      {7, 67, "Msgs: 17" + Shades(3)},
      {8, 62, "[#]"},
      {8, 67, "Read: 33" + Shades(5)},
      {9, 62, "[$] F. Area: 22" + Shades(3)},
      {10, 62, "[%] M. Area: 11" + Shades(3)},
      {11, 62, "[^] F. Group: 8" + Shades(3)},
      {12, 62, "[&] M. Group: 9999"},
      {13, 62, "[|] User Flags"},
      {14, 64, "-Commands-"},
      {15, 62, "[+] Validate"},
      {16, 62, "[-] Lock Out"},
      {17, 62, "[*] Save"},
      {18, 62, "[?] Search/Goto"},
      {19, 62, "[=] Alt. Access"},
      {20, 62, "[Esc] Quit"},
      {22, 62, "[.] More Commands"},
      {23, 2, "Record 0 of 2"},
      {24, 1, "Select:"},
  };
  // The checks are a script step ahead of Esc, so they see the edit screen while it still stands.
  session.script().Then([&] {
    const Screen& screen = session.local();
    for (const Shown& shown : expected) {
      EXPECT_EQ(TextAt(screen, shown.row, shown.column, static_cast<int>(shown.text.size())),
                shown.text)
          << "row " << shown.row << ", column " << shown.column;
    }
    // The last text on the row is "[7] D/Ls: 1234567", 17 characters from column 62, so the row
    // ends at 62 + 17 - 1 = 78. Anything drawn further right would make it longer.
    EXPECT_EQ(RowAt(screen, 2).size(), 78u) << "nothing else on the name row";
    EXPECT_EQ(TextAt(screen, 2, 54, 6), "      ") << "not locked";
    EXPECT_EQ(RowAt(screen, 24), "Select:");
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 8);
    EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
    // Colours: title bright red, key bright white in bright blue brackets,
    // label bright cyan, value bright white, fill bright magenta, command
    // names bright yellow.
    EXPECT_EQ(Foreground(screen.At(1, 23).attr), kLightRed);
    EXPECT_EQ(Foreground(screen.At(2, 2).attr), kLightBlue);
    EXPECT_EQ(Foreground(screen.At(2, 3).attr), kWhite);
    EXPECT_EQ(Foreground(screen.At(2, 4).attr), kLightBlue);
    EXPECT_EQ(Foreground(screen.At(2, 12).attr), kLightCyan);
    EXPECT_EQ(Foreground(screen.At(2, 18).attr), kWhite);
    // The value starts at 18 and John Smith has 10 characters, so column 28 is the first cell of
    // fill.
    EXPECT_EQ(Foreground(screen.At(2, 28).attr), kLightMagenta);
    EXPECT_EQ(Foreground(screen.At(15, 66).attr), kYellow);
    EXPECT_EQ(Foreground(screen.At(14, 64).attr), kWhite);
    EXPECT_EQ(Foreground(screen.At(23, 2).attr), kLightRed);
    // "Record " takes seven cells from column 2, so the number starts at column 9, where the
    // colour changes.
    EXPECT_EQ(Foreground(screen.At(23, 9).attr), kWhite);
  });
  session.script().Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find(" : User editor entered\r\n"), std::string::npos);
}

TEST_F(UserEditScreenTest, EmptyValuesShowTheirPlaceholdersAndOtherSexValuesNothing) {
  UserRecord& user = users_[0];
  // Each of these values takes a different way to the screen: an empty time and date, a zero byte
  // where a letter is expected, and a number without a label.
  user.LastTime.Set("");
  user.LastDate.Set("");
  user.Protocol = '\0';
  user.Sex = 7;
  WriteUsers();
  ScreenRig rig(board_);
  Session& session = rig.session;
  session.script().Then([&] {
    const Screen& screen = session.local();
    // The fill covers all five cells, so the colon of the template's placeholder is gone once an
    // empty time has been drawn.
    EXPECT_EQ(TextAt(screen, 5, 49, 5), Shades(5));
    EXPECT_EQ(TextAt(screen, 6, 49, 8), Shades(8));
    EXPECT_EQ(TextAt(screen, 15, 55, 3), Shades(3)) << "no protocol letter";
    // The form skips a sex without a label, so these seven shades are the template's own and not a
    // fill drawn for the value.
    EXPECT_EQ(TextAt(screen, 16, 18, 7), Shades(7)) << "sex 7 writes nothing";
  });
  session.script().Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserEditScreenTest, CommentLongerThanItsCellsKeepsToItsRow) {
  // The field shows 69 cells, so 80 characters are 11 more than fit. Were they written out whole,
  // they would run past column 79 and on into row 22, which the second check below looks at.
  users_[0].Comment.Set(std::string(80, 'c'));
  WriteUsers();
  ScreenRig rig(board_);
  Session& session = rig.session;
  session.script().Then([&] {
    EXPECT_EQ(RowAt(session.local(), 21), " [T] Cmt: " + std::string(69, 'c'));
    EXPECT_EQ(TextAt(session.local(), 22, 2, 8), "[:] Org:");
  });
  // T and Enter keep all 80 characters.
  session.script().Local("T").Local("\r").Local("*").Local("Y").Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(Stored(0).Comment.text(), std::string(80, 'c'));
}

// One field key, what is typed into its editor, and the record it leaves.
struct FieldCase {
  // The first character picks the field; the rest goes to its editor, which opens with the present
  // value and the cursor behind it. That is why most cases start with as many backspaces as the
  // old value has characters, and why a case without them adds to the value, as "81" makes 31 out
  // of 3 uploads.
  std::string keys;
  // Applied to a copy of John Smith's record to give the one expected in the file; an empty body
  // means that the keys must leave the record as it was.
  std::function<void(UserRecord&)> change;
};

// Runs one editor session per case and compares the saved record as bytes, so a key that also
// touches some other field fails its case.
TEST_F(UserEditScreenTest, EveryFieldKeyStoresItsEditInTheFile) {
  // Numbers keep the low bits of what is typed: 70000 in 16 bits is 70000 - 65536 = 4464, -1 is
  // 65535, and in one byte 300 is 300 - 256 = 44. Flags read from the left as bit 0 upwards, so
  // X-X-X--- is 1 + 4 + 16 = 0x15. Name and handle lose their trailing blanks, the location keeps
  // them. Characters a field does not take are dropped, like the a and x in the phone number.
  // Typing past a limit is cut: 51 letters leave 50.
  const std::vector<FieldCase> cases = {
      {"A" + Backspaces(10) + "Jane Doe   \r", [](UserRecord& r) { r.Name.Set("Jane Doe"); }},
      {"B" + Backspaces(5) + "Jo  \r", [](UserRecord& r) { r.Handle.Set("Jo"); }},
      {"C Town  \r", [](UserRecord& r) { r.Location.Set("Oslo Town  "); }},
      {"E" + Backspaces(3) + "70000\r", [](UserRecord& r) { r.Security = 4464; }},
      {"E\r", [](UserRecord&) {}},
      {"F-12a(3)+x\r", [](UserRecord& r) { r.HomePhone.Set("555-12(3)+"); }},
      {"G" + Backspaces(8) + "(01) 2\r", [](UserRecord& r) { r.DataPhone.Set("(01)2"); }},
      {"I" + Backspaces(8) + "x-x\r-x---\r", [](UserRecord& r) { r.FlagsB = 0x15; }},
      {"H\r", [](UserRecord&) {}},
      {"K" + Backspaces(1) + "-\r", [](UserRecord& r) { r.FlagsD = 0x7F; }},
      {"L" + Backspaces(3) + "-5\r", [](UserRecord& r) { r.Credit = -5; }},
      {"M" + Backspaces(2) + "x12\r", [](UserRecord& r) { r.Pending = 12; }},
      {"N" + Backspaces(1) + "-1\r", [](UserRecord& r) { r.Group = 65535; }},
      {"N" + Backspaces(1) + "--\r", [](UserRecord& r) { r.Group = 0; }},
      {"O", [](UserRecord& r) { r.Sex = 2; }},
      {"OO", [](UserRecord& r) { r.Sex = 0; }},
      {"PAnne Able\r", [](UserRecord& r) { r.ForwardTo.Set("Anne Able"); }},
      {"Q, Apt 2\r", [](UserRecord& r) { r.Address1.Set("1 Road, Apt 2"); }},
      {"R" + std::string(51, 'r') + "\r",
       [](UserRecord& r) { r.Address2.Set(std::string(50, 'r')); }},
      {"S" + Backspaces(6) + "\r", [](UserRecord& r) { r.Address3.Set(""); }},
      {"T" + std::string(70, 't') + "\r",
       [](UserRecord& r) { r.Comment.Set("Nice" + std::string(65, 't')); }},
      {":!\r", [](UserRecord& r) { r.Org.Set("Acme!"); }},
      {"U" + Backspaces(4) + "0915\r", [](UserRecord& r) { r.LastTime.Set("09:15"); }},
      {"V" + Backspaces(8) + "0102x94\r", [](UserRecord& r) { r.LastDate.Set("01-02-94"); }},
      {"W" + Backspaces(1) + "1\r", [](UserRecord& r) { r.FirstDate.Set("01-01-91"); }},
      {"X123193\r", [](UserRecord& r) { r.SubDate.Set("12-31-93"); }},
      {"Y" + Backspaces(2) + "61\r", [](UserRecord& r) { r.Birthdate.Set("07-04-61"); }},
      {"Z" + Backspaces(2) + "-7\r", [](UserRecord& r) { r.TimeUsedToday = -7; }},
      {"1" + Backspaces(2) + "123\r", [](UserRecord& r) { r.ScreenLength = 12; }},
      {"2" + Backspaces(1) + "300\r", [](UserRecord& r) { r.LastPwdChange = 44; }},
      {"3" + Backspaces(1) + "5\r", [](UserRecord& r) { r.LastDobCheck = 5; }},
      {"4" + Backspaces(1) + "256\r", [](UserRecord& r) { r.Language = 0; }},
      {"5" + Backspaces(1) + "x\r", [](UserRecord& r) { r.Protocol = 'X'; }},
      {"5" + Backspaces(1) + "\r", [](UserRecord&) {}},
      {"6" + Backspaces(2) + "9999\r", [](UserRecord& r) { r.NumberOfCalls = 9999; }},
      {"7" + Backspaces(7) + "0\r", [](UserRecord& r) { r.Downloads = 0; }},
      {"81\r", [](UserRecord& r) { r.Uploads = 31; }},
      {"92\r", [](UserRecord& r) { r.DownloadK = 552; }},
      {"03\r", [](UserRecord& r) { r.UploadK = 443; }},
      {"!-4\r", [](UserRecord& r) { r.TodayK = 64; }},
      {"@" + Backspaces(2) + "65535\r", [](UserRecord& r) { r.Msgs = 65535; }},
      {"#" + Backspaces(2) + "1234567\r", [](UserRecord& r) { r.Read = 1234567; }},
      {"$" + Backspaces(2) + "5\r", [](UserRecord& r) { r.FileArea = 5; }},
      {"%" + Backspaces(2) + "6\r", [](UserRecord& r) { r.MsgArea = 6; }},
      {"^" + Backspaces(1) + "7\r", [](UserRecord& r) { r.FileGroup = 7; }},
      {"&" + Backspaces(4) + "1\r", [](UserRecord& r) { r.MsgGroup = 1; }},
      {"+",
       [](UserRecord& r) {
         // The three access keys copy a security level and four flag bytes from the configuration,
         // here its Validated column. Nothing is typed, so the key alone is the whole case.
         r.Security = 20;
         r.FlagsA = 1, r.FlagsB = 2, r.FlagsC = 3, r.FlagsD = 4;
       }},
      {"=",
       [](UserRecord& r) {
         // The Alternate column: each flag byte has a single bit set, 16, 32, 64 and 128, so two
         // bytes exchanged by mistake would show.
         r.Security = 30;
         r.FlagsA = 16, r.FlagsB = 32, r.FlagsC = 64, r.FlagsD = 128;
       }},
      {"-",
       [](UserRecord& r) {
         // The Lockout column: zero flags must overwrite the old ones too, and the last byte sets
         // all eight.
         r.Security = 1;
         r.FlagsA = 0, r.FlagsB = 0, r.FlagsC = 0, r.FlagsD = 255;
       }},
  };
  // Taken once before the loop; the records behind the first one must still equal it after each
  // save.
  const std::string before = board_.Read("drive_c/RA/USERS.BBS");
  for (const FieldCase& c : cases) {
    // Puts the three original records back, so no case sees the edit of the one before it.
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    // After the case's own keys come the save, its answer and Esc. Esc asks nothing more here, so
    // the script ends with it.
    session.script().Local(c.keys).Local("*").Local("Y").Local("\x1B");
    ASSERT_EQ(RunLocal(rig), kReturned) << c.keys;
    UserRecord expected = users_[0];
    c.change(expected);
    const std::string after = board_.Read("drive_c/RA/USERS.BBS");
    // The first record must match in each of its bytes, and the next check holds the rest of the
    // file to what it was.
    EXPECT_EQ(after.substr(0, kUserRecordSize), EncodeUserRecord(expected)) << c.keys;
    EXPECT_EQ(after.substr(kUserRecordSize), before.substr(kUserRecordSize)) << c.keys;
    EXPECT_NE(board_.Log().find(" : Saved user: " + expected.Name.text() + "\r\n"),
              std::string::npos);
    // The index entry follows the name and handle.
    EXPECT_EQ(DecodeIndexRecord(board_.Read("drive_c/RA/USERSIDX.BBS")), IndexRecordFor(expected))
        << c.keys;
  }
}

// The name is stored as typed under each rule; what differs is the index entry, which is made from
// the upper-cased name. The three cases cover the rule taken from the board's files and the
// environment setting that overrides it.
TEST_F(UserEditScreenTest, ASavedNamesIndexKeyIsMadeByTheBoardsUpperCasing) {
  struct Case {
    const char* what;
    const char* setting;  // KAVEDIT_NAME_CASE, nullptr: not set
    bool elebbs;          // CONFIG.ELE beside CONFIG.RA
    NameCase rule;
  };
  const Case cases[] = {
      {"a board of a to z", nullptr, false, NameCase::kAsciiOnly},
      {"an EleBBS board", nullptr, true, NameCase::kCp437},
      {"the setting first", "ascii", true, NameCase::kAsciiOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteUsers();
    // The cases share one board directory, so a CONFIG.ELE left by the case before has to be
    // removed again.
    if (c.elebbs) {
      board_.Write("drive_c/RA/CONFIG.ELE", "");
    } else if (board_.Has("drive_c/RA/CONFIG.ELE")) {
      board_.Remove("drive_c/RA/CONFIG.ELE");
    }
    ScreenRig rig(board_);
    // Set on this session's environment before the run starts; a null setting leaves the variable
    // unset, so the board's files decide.
    if (c.setting != nullptr) rig.session.environment().Set("KAVEDIT_NAME_CASE", c.setting);
    // 35 backspaces are as many as the name field has cells, more than the 10 characters in it;
    // the extra ones have no effect.
    rig.session.script()
        .Local("A" + Backspaces(35) + "J\x81rgen M\x81ller\r")
        .Local("*Y")
        .Local("\x1B");
    ASSERT_EQ(RunLocal(rig), kReturned);
    UserRecord expected = users_[0];
    // A hex escape in a C++ literal takes in every hex digit that follows. It ends here only
    // because r and l are not hex digits; a name with a to f in that place would need its literal
    // split.
    expected.Name.Set("J\x81rgen M\x81ller");
    EXPECT_EQ(Stored(0), expected);
    EXPECT_EQ(board_.Read("drive_c/RA/USERSIDX.BBS").substr(0, kIndexRecordSize),
              EncodeIndexRecord(IndexRecordFor(expected, c.rule)));
  }
}

// Looks at the screen after each edit and not at the file: the cells a shorter value gives up must
// turn back into fill, and the cursor must return behind "Select:".
TEST_F(UserEditScreenTest, EditedValueIsShownWithItsFill) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Local("E" + Backspaces(3) + "70000\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 6, 18, 5), "4464" + kShade); })
      .Local("L" + Backspaces(3) + "-5\r")
      .Then([&] {
        // The credit field has seven cells, so the two characters of -5 leave five shades.
        EXPECT_EQ(TextAt(session.local(), 13, 18, 7), "-5" + Shades(5));
        EXPECT_EQ(session.local().cursor_row(), 24);
        EXPECT_EQ(session.local().cursor_column(), 8);
      })
      .Local("O")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 16, 18, 7), "Female "); })
      .Local("O")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 16, 18, 7), "Unknown"); })
      .Local("5" + Backspaces(1) + "q\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 15, 55, 3), "Q" + Shades(2)); })
      .Local("+")
      .Then([&] {
        // One key redraws the security level and the flags together. Flag byte 1 has bit 0 set and
        // shows an X in the first cell; flag byte 4 has bit 2 set and shows it in the third.
        EXPECT_EQ(TextAt(session.local(), 6, 18, 5), "20" + Shades(3));
        EXPECT_EQ(TextAt(session.local(), 9, 18, 8), "X-------");
        EXPECT_EQ(TextAt(session.local(), 12, 18, 8), "--X-----");
      })
      .Local("\x1B")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "Save this line? Yes or No?")); })
      .Local("N");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // All the edits above lived in memory; answering N at Esc leaves the file's record byte for byte
  // as it was.
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(0, kUserRecordSize),
            EncodeUserRecord(users_[0]))
      << "N writes nothing";
}

// Sex steps up by one as a byte; only 2 goes back to 0.
struct SexCase {
  // Written to the record directly, so values that have no label can be tested too.
  uint8_t before;
  std::string keys;
  uint8_t after;
  std::string shown;  // at row 16, column 18
};

TEST_F(UserEditScreenTest, SexStepsUpByOneAndOnlyTwoGoesBackToZero) {
  // Values above 2 go on counting without a label: 3 becomes 5 after two presses and shows shades.
  // The byte wraps at its end, so 255 becomes 0, and 254 reaches 0 by way of 255.
  const std::vector<SexCase> cases = {
      {0, "O", 1, "Male   "},    {1, "O", 2, "Female "},  {2, "O", 0, "Unknown"},
      {7, "O", 8, Shades(7)},    {3, "OO", 5, Shades(7)}, {255, "O", 0, "Unknown"},
      {254, "OO", 0, "Unknown"},
  };
  for (const SexCase& c : cases) {
    users_[0].Sex = c.before;
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    session
        .script()

        .Local(c.keys)
        .Then([&] {
          // Labels are compared with their trailing blanks. Without those, "Male" written over
          // "Unknown" would leave the letters "own" standing.
          EXPECT_EQ(TextAt(session.local(), 16, 18, 7), c.shown) << int{c.before};
          EXPECT_EQ(TextAt(session.local(), 16, 25, 1), " ") << "nothing past the value";
        })
        .Local("*")
        .Local("Y")
        .Local("\x1B");
    ASSERT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(0).Sex, c.after) << int{c.before};
  }
}

// Enter does not close the flags editor while fewer than eight characters stand. The test types
// three, presses Enter, and goes on typing in the editor that is still open.
TEST_F(UserEditScreenTest, FlagsEditorRunsUntilEightCharactersStand) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Local("I" + Backspaces(8) + "x-x\r")
      .Then([&] {
        EXPECT_EQ(TextAt(session.local(), 10, 18, 8), "X-X" + Shades(5));
        // Three characters from column 18 put the cursor at 18 + 3 = 21, ahead of the five shades
        // for what is missing.
        EXPECT_EQ(session.local().cursor_column(), 21) << "the editor is open after the text";
      })
      .Local("-----\r")
      .Then([&] {
        EXPECT_EQ(TextAt(session.local(), 10, 18, 8), "X-X-----");
        EXPECT_EQ(session.local().cursor_row(), 24);
      })
      .Local("*")
      .Local("Y")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // X-X----- sets bits 0 and 2, which is 1 + 4 = 5.
  EXPECT_EQ(Stored(0).FlagsB, 5);
}

TEST_F(UserEditScreenTest, PasswordKeepsOnlyTheChecksumOfTheUpperCasedEntry) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Local("D")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "Enter a new password? (Y/N)"); })
      .Local("Y")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "New Password ->"); })
      .Local("Secret7")
      .Then([&] {
        // Looked at before Enter, while the entry is still on the screen, and the mask must show
        // one star for each character typed.
        EXPECT_FALSE(ScreenHas(session.local(), "Secret")) << "masked while typed";
        EXPECT_TRUE(ScreenHas(session.local(), "New Password ->*******"));
      })
      .Local("\r")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "Select:"); })
      // Any other answer keeps the password.
      .Local("D")
      .Local("N")
      .Local("*")
      .Local("Y")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The checksum is taken over the upper-cased text, so Secret7 is stored as the checksum of
  // SECRET7. The later D answered with N must not change it.
  EXPECT_EQ(Stored(0).PasswordCrc, NameChecksum("SECRET7"));
  EXPECT_NE(board_.Log().find("Password changed for user: John Smith"), std::string::npos);
  // The log is upper-cased before the search, so the password would be found in whatever case it
  // had been written.
  EXPECT_EQ(UpperString(board_.Log()).find("SECRET"), std::string::npos) << "never logged";
}

TEST_F(UserEditScreenTest, EmptyPasswordEntryStoresTheEmptyChecksum) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // Enter alone is a valid new password, not a way to cancel: the empty entry is stored.
  session.script().Local("DY\r*Y").Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The checksum starts with all bits set, and an empty entry feeds it nothing that would change
  // them.
  EXPECT_EQ(Stored(0).PasswordCrc, 0xFFFFFFFFu);
}

TEST_F(UserEditScreenTest, TheKeptPasswordFollowsTheBoardsSettingAndItsUpperCasing) {
  struct Case {
    const char* what;
    // A nonzero byte means that the board keeps the password text in the record beside the
    // checksum.
    char save_passwords;      // CONFIG.RA's byte at 5752
    bool elebbs;              // CONFIG.ELE beside CONFIG.RA
    // A length byte followed by 15 cells for the text, which is also the most the password editor
    // takes.
    std::string kept_before;  // the 16 bytes at 969
    const char* typed;
    std::string kept_after;
    const char* checksum_of;
  };
  // A length of 7, the seven characters and eight leftover bytes: 1 + 7 + 8 = 16. The leftovers
  // are not zero, so the test can see whether they go when the text is replaced.
  const std::string old_kept = std::string("\x07") + "OLDPASS" + "ZZZZZZZZ";
  // The length byte is 0, so this counts as no copy, whatever stands in the 15 bytes behind it.
  const std::string no_copy = std::string(1, '\0') + std::string(15, 'q');
  // Where the board keeps copies, the new text is written with its length and the rest is filled
  // with zeros: SECRET7 gives 1 + 7 + 8 bytes. A length byte of 0x20, which is 32, can't belong to
  // a text of at most 15 characters, and the new copy is simply written over it. Where the board
  // keeps none, the 16 bytes end as zeros.
  const Case cases[] = {
      {"kept: a kept copy takes the new one upper-cased", 1, false, old_kept, "Secret7",
       std::string("\x07") + "SECRET7" + std::string(8, '\0'), "SECRET7"},
      {"kept: an empty entry empties the kept copy", 1, false, old_kept, "", std::string(16, '\0'),
       ""},
      {"kept: a record without a copy gets one", 1, false, no_copy, "Secret7",
       std::string("\x07") + "SECRET7" + std::string(8, '\0'), "SECRET7"},
      {"kept: over a length byte that was no copy", 1, false,
       std::string("\x20") + std::string(15, 'q'), "Secret7",
       std::string("\x07") + "SECRET7" + std::string(8, '\0'), "SECRET7"},
      {"not kept: the old copy is emptied", 0, false, old_kept, "Secret7", std::string(16, '\0'),
       "SECRET7"},
      {"not kept: none is started", 0, false, no_copy, "Secret7", std::string(16, '\0'), "SECRET7"},
      {"an EleBBS board upper-cases the national letters too", 1, true, no_copy, "M\x81ller",
       std::string("\x06") + "M\x9ALLER" + std::string(9, '\0'), "M\x9ALLER"},
      {"another board a to z only", 1, false, no_copy, "M\x81ller",
       std::string("\x06") + "M\x81LLER" + std::string(9, '\0'), "M\x81LLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The configuration is zeros apart from the byte under test, so no other setting plays a part
    // in the outcome.
    std::string config = std::string(kConfigRaSize, '\0');
    config[5752] = c.save_passwords;
    board_.Write("drive_c/RA/CONFIG.RA", config);
    if (c.elebbs) {
      board_.Write("drive_c/RA/CONFIG.ELE", "");
    } else if (board_.Has("drive_c/RA/CONFIG.ELE")) {
      board_.Remove("drive_c/RA/CONFIG.ELE");
    }
    std::string image = EncodeUserRecord(BoardUser(1, "John Smith"));
    // The 16 bytes are put in place in the encoded record, because a plain text field could not
    // express the leftovers and the impossible length.
    image.replace(969, 16, c.kept_before);
    users_[0] = DecodeUserRecord(image);
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    session.script().Local("DY").Local(std::string(c.typed) + "\r").Local("*Y").Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    std::string expected = image;
    expected.replace(969, 16, c.kept_after);
    std::string stored = EncodeUserRecord(Stored(0));
    EXPECT_EQ(Stored(0).PasswordCrc, NameChecksum(c.checksum_of));
    // The checksum was compared just above, so its four bytes are set back to the old ones here.
    // What is left to differ from the expected image is then the kept copy alone.
    stored.replace(383, 4, image.substr(383, 4));
    EXPECT_EQ(stored, expected) << "only the checksum and the kept copy change";
    EXPECT_EQ(UpperString(board_.Log()).find("SECRET"), std::string::npos) << "never logged";
  }
}

// A century text as stored: its length byte, then its two characters.
std::string CenturyText(char length, const char* two) { return std::string(1, length) + two; }

TEST_F(UserEditScreenTest, AnEditedDateSetsItsCenturyTextByThisYear) {
  struct Case {
    const char* keys;  // the date's key, then its entry
    // The three-byte texts stand one after another: 985 for the last date, 988 for the first date,
    // 991 for the birthdate and 994 for the subscription date.
    size_t century_offset;
    std::string century_before;  // the 3 bytes
    std::string century_after;
  };
  const std::string c19 = CenturyText(2, "19");
  const std::string c20 = CenturyText(2, "20");
  // This year is 2026: a past date up to 26 is of 2000 on, a subscription
  // up to 76.
  const Case cases[] = {
      {"V\b\b26\r", 985, c19, c20},
      {"V\b\b27\r", 985, c20, c19},
      {"W\b\b00\r", 988, c19, c20},
      {"W\b\b99\r", 988, c20, c19},
      {"Y\b\b26\r", 991, c19, c20},
      {"Y\b\b60\r", 991, c20, c19},
      {"X010176\r", 994, c19, c20},
      {"X010177\r", 994, c20, c19},
      {"V\b\b26\r", 985, std::string(3, '\0'), std::string(3, '\0')},
      {"V\b\b26\r", 985, CenturyText(2, "1a"), CenturyText(2, "1a")},
      {"V\b\b26\r", 985, CenturyText(1, "19"), CenturyText(1, "19")},
      {"X\r", 994, c19, c19},
  };
  // A length of 4 with two letters is no century text, so the editor has no cause to touch it. A
  // write to the wrong offset would show against it.
  const std::string untouched = CenturyText(4, "xx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string image = EncodeUserRecord(BoardUser(1, "John Smith"));
    // All four places get the marker bytes first; then the one under test gets its own start
    // value.
    for (size_t at : {985u, 988u, 991u, 994u}) image.replace(at, 3, untouched);
    image.replace(c.century_offset, 3, c.century_before);
    users_[0] = DecodeUserRecord(image);
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    // Set before the run, because the year comes from the session's clock: 2026 % 100 = 26.
    // Without it the expected centuries would change with the date of the test run.
    session.clock() = testing::FakeClock(WallTime{2026, 12, 31, 23, 0, 0, 0});
    session.script().Local(c.keys).Local("*Y").Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    const std::string stored = EncodeUserRecord(Stored(0));
    EXPECT_EQ(stored.substr(c.century_offset, 3), c.century_after);
    // The edited date's own text has been checked; the other three must still hold the marker
    // bytes.
    for (size_t at : {985u, 988u, 991u, 994u}) {
      if (at == c.century_offset) continue;
      EXPECT_EQ(stored.substr(at, 3), untouched) << "at " << at;
    }
  }
}

TEST_F(UserEditScreenTest, AnEmptyCenturyTextIsStartedWhereTheBoardKeepsThem) {
  // John Smith's record has no century text at all; the board's other user
  // has one, or none.
  struct Case {
    const char* what;
    std::string others_text;  // the other user's last-call text
    std::string century_after;
  };
  // John Smith's record is the same in both cases. Only the other user's text differs, so the
  // choice to start one has to come from the rest of the board. The year typed is 26, not past
  // this year's, and gives 20.
  const Case cases[] = {
      {"the board keeps them", CenturyText(2, "19"), CenturyText(2, "20")},
      {"the board keeps none", std::string(3, '\0'), std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = EncodeUserRecord(BoardUser(1, "John Smith"));
    for (size_t at : {985u, 988u, 991u, 994u}) image.replace(at, 3, std::string(3, '\0'));
    users_[0] = DecodeUserRecord(image);
    std::string other = EncodeUserRecord(users_[1]);
    for (size_t at : {985u, 988u, 991u, 994u}) other.replace(at, 3, std::string(3, '\0'));
    // One valid text in one other record is enough to count as a board that keeps them.
    other.replace(985, 3, c.others_text);
    users_[1] = DecodeUserRecord(other);
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    session.clock() = testing::FakeClock(WallTime{2026, 12, 31, 23, 0, 0, 0});
    session.script().Local("W\b\b26\r").Local("*Y").Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    const std::string stored = EncodeUserRecord(Stored(0));
    EXPECT_EQ(stored.substr(988, 3), c.century_after);
    // The nine bytes at 887 are the first date: its length byte and eight characters. They are
    // taken from the stored record, so the comparison below checks that nothing outside the date
    // and its century text has changed.
    image.replace(887, 9, EncodeUserRecord(Stored(0)).substr(887, 9));  // the date typed
    image.replace(988, 3, c.century_after);
    EXPECT_EQ(stored, image) << "only the date and its century text";
  }
}

TEST_F(UserEditScreenTest, RecordWithoutANameOpensTheNameEditorUntilOneIsTyped) {
  users_[1].Name.Set("");
  WriteUsers();
  ScreenRig rig(board_);
  Session& session = rig.session;
  std::vector<std::string> row24_in_pauses;
  // The refusal stands on row 24 only during a pause and is gone by the next script step, so the
  // row is collected while the editor sleeps.
  session.clock().on_sleep = [&](int) { row24_in_pauses.push_back(RowAt(session.local(), 24)); };
  session
      .script()

      .Local(">")
      .Then([&] {
        // The step itself worked, and no further key was sent: the cursor already stands in the
        // first cell of the name field.
        EXPECT_EQ(RowAt(session.local(), 23), " Record 1 of 2");
        EXPECT_EQ(session.local().cursor_row(), 2);
        EXPECT_EQ(session.local().cursor_column(), 18) << "the name editor, without a key";
      })
      .Local("   \r")
      .Then([&] { EXPECT_EQ(session.local().cursor_column(), 18) << "and again"; })
      .Local("Ann\r")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 18, 4), "Ann" + kShade); })
      .Local("<")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "Save this line?")); })
      .Local("Y")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(
      std::find(row24_in_pauses.begin(), row24_in_pauses.end(), "Name field can not be blank"),
      row24_in_pauses.end());
  // The name typed counts as an edit, so stepping away asked for a save and Y wrote it to record
  // 1.
  EXPECT_EQ(Stored(1).Name.text(), "Ann");
}

TEST_F(UserEditScreenTest, SteppingStopsAtBothEndsAndAsksOnlyWhenModified) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  // Counted over the whole script, since asked() is true or false at a single step and adds 1 or
  // 0.
  int questions = 0;
  auto asked = [&] { return ScreenHas(session.local(), "Save this line?"); };
  session
      .script()

      .Local("E\r")  // Enter alone sets the modified mark
      .Local("<")
      .Then([&] {
        // The record is modified by now, so this also shows that '<' at the first record ends
        // before it would ask.
        EXPECT_FALSE(asked()) << "at record 0 the key does nothing";
        EXPECT_EQ(RowAt(session.local(), 23), " Record 0 of 2");
      })
      .Local(">")
      .Then([&] { questions += asked(); })
      .Local("N")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 23), " Record 1 of 2");
        EXPECT_EQ(TextAt(session.local(), 2, 18, 9), "Anne Able");
      })
      .Local(">")
      .Then([&] {
        // The answer N did not save, yet the step cleared the modified mark; otherwise this second
        // step would ask about an untouched record.
        EXPECT_FALSE(asked()) << "the mark was cleared by the step";
        EXPECT_EQ(RowAt(session.local(), 23), " Record 2 of 2");
        EXPECT_EQ(TextAt(session.local(), 2, 18, 7), "Cy Cole");
      })
      .Local(">")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 2 of 2"); })
      .Local("M\r>")
      .Then([&] {
        // At the last record '>' still asks when there is an edit, and then stays where it is.
        questions += asked();
        EXPECT_EQ(RowAt(session.local(), 23), " Record 2 of 2") << "the last record stays";
      })
      .Local("Y")
      .Local("<")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 23), " Record 1 of 2"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_EQ(questions, 2);
  // The answer for record 0 was N, so its bytes are the original ones.
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(0, kUserRecordSize),
            EncodeUserRecord(users_[0]));
  // Record 2 was saved with Y, but Enter alone had changed nothing in it, so writing it gives the
  // same bytes.
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(2 * kUserRecordSize),
            EncodeUserRecord(users_[2]))
      << "saved unchanged";
}

TEST_F(UserEditScreenTest, YesNoSettingsFlipTheirBitsAndStepTheDateFormat) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .Local("|")
      .Then([&] {
        const Screen& screen = session.local();
        // The box is drawn with code page 437 line characters and takes columns 1 to 41, so each
        // row is compared over 41 cells, frame included.
        EXPECT_EQ(TextAt(screen, 1, 1, 41),
                  "\xDA\xB4 Kavorite User Editor - Orvel Dansky \xC3\xBF");
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kCyan);
        EXPECT_EQ(Foreground(screen.At(1, 4).attr), kLightRed);
        EXPECT_EQ(TextAt(screen, 2, 1, 41), "\xB3" + std::string(39, ' ') + "\xB3");
        EXPECT_EQ(TextAt(screen, 3, 1, 41), "\xB3  [A] Deleted             : Yes        \xB3");
        EXPECT_EQ(TextAt(screen, 14, 1, 41), "\xB3  [L] Hidden From Userfile: No         \xB3");
        EXPECT_EQ(TextAt(screen, 18, 1, 41), "\xB3  [P] Post Billing        : Yes        \xB3");
        EXPECT_EQ(TextAt(screen, 19, 1, 41), "\xB3  [Q] Date Format         :            \xB3")
            << "nothing for date format 0";
        EXPECT_EQ(TextAt(screen, 20, 1, 41), "\xB3  [Esc]  Quit To Main                  \xB3");
        EXPECT_EQ(TextAt(screen, 22, 1, 41), "\xC0" + std::string(39, '\xC4') + "\xD9");
        EXPECT_EQ(Foreground(screen.At(3, 5).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(3, 4).attr), kLightBlue);
        EXPECT_EQ(Foreground(screen.At(3, 8).attr), kLightCyan);
        EXPECT_EQ(RowAt(screen, 24), "Select:");
        EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
      })
      .Local("a")
      .Local("I")
      .Local("P")
      .Local("Q")
      .Then([&] {
        const Screen& screen = session.local();
        EXPECT_EQ(TextAt(screen, 3, 30, 3), "No ");
        EXPECT_EQ(TextAt(screen, 11, 30, 3), "Yes");
        EXPECT_EQ(TextAt(screen, 18, 30, 3), "No ");
        // Format 0 shows nothing; one press makes it 1. Three more reach 4, and the next one goes
        // back to 1, which is the value saved at the end.
        EXPECT_EQ(TextAt(screen, 19, 30, 9), "DD-MM-YY ");
        EXPECT_EQ(TextAt(screen, 24, 8, 1), " ") << "the echoed key is erased";
      })
      .Local("QQQ")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 19, 30, 9), "DD-Mmm-YY"); })
      .Local("Q")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 19, 30, 9), "DD-MM-YY "); })
      .Local("\x1B")
      .Then([&] { EXPECT_EQ(TextAt(session.local(), 2, 18, 10), "John Smith") << "redrawn"; })
      .Local("\x1B")
      .Then([&] { EXPECT_TRUE(ScreenHas(session.local(), "Save this line?")) << "modified"; })
      .Local("Y");
  EXPECT_EQ(RunLocal(rig), kReturned);
  UserRecord expected = users_[0];
  expected.Options1 = 0x00;
  expected.Options2 = 0x01;
  expected.DateFormat = 1;
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(0, kUserRecordSize),
            EncodeUserRecord(expected));
  EXPECT_NE(board_.Log().find(" : Users flags (Yes/No Questions) changed\r\n"), std::string::npos);
}

TEST_F(UserEditScreenTest, EchomailScanSaysYesWhileItsBitIsClear) {
  struct Case {
    uint8_t options2;
    const char* before;
    const char* after_n;
    uint8_t stored;
  };
  // N flips bit 0x20: 0x80 ^ 0x20 = 0xA0, and the other way round. A set bit means no scan, so the
  // text is the reverse of the bit. 0x80 belongs to Post Billing and is set throughout to show
  // that its neighbour is left alone.
  const Case cases[] = {{0x80, "Yes", "No ", 0xA0}, {0xA0, "No ", "Yes", 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    users_[0].Options2 = c.options2;
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    const Screen& screen = session.local();
    session.script()
        .Local("|")
        .Then([&] {
          EXPECT_EQ(TextAt(screen, 16, 1, 41),
                    std::string("\xB3  [N] Echomail Scan       : ") + c.before + "        \xB3");
          EXPECT_EQ(TextAt(screen, 18, 30, 3), "Yes") << "Post Billing as its bit says";
        })
        .Local("N")
        .Then([&] { EXPECT_EQ(TextAt(screen, 16, 30, 3), c.after_n); })
        .Local("\x1B")
        .Local("\x1B")
        .Local("Y");
    EXPECT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(0).Options2, c.stored);
  }
}

TEST_F(UserEditScreenTest, DateFormatRisesByOneAsAByte) {
  // One is added first, as a byte, and a result past the last format goes back to 1. With four
  // formats 4 becomes 5 and then 1, 7 becomes 8 and then 1, while 255 wraps to 0 and stays there.
  const std::vector<std::pair<uint8_t, uint8_t>> cases = {{0, 1}, {3, 4}, {4, 1}, {7, 1}, {255, 0}};
  for (const auto& [before, after] : cases) {
    users_[0].DateFormat = before;
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    session
        .script()

        .Local("|")
        .Local("Q")
        .Then([&, before = before, after = after] {
          // Format 0 must blank all nine cells. Of these cases the one that ends at neither 0 nor
          // 1 ends at 4, so two names are enough here.
          EXPECT_EQ(TextAt(session.local(), 19, 30, 9), after == 0   ? std::string(9, ' ')
                                                        : after == 1 ? "DD-MM-YY "
                                                                     : "DD-Mmm-YY")
              << int{before};
        })
        .Local("\x1B")
        .Local("*")
        .Local("Y")
        .Local("\x1B");
    ASSERT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(0).DateFormat, after) << int{before};
  }
}

// The date formats are the board's: CONFIG.RA's VersionID says which, and
// EleBBS's CONFIG.ELE beside a 2.50 CONFIG.RA gives the eight. Each of the
// eight is shown by name; Q steps through 1 to 8 on a 2.6x board and on
// EleBBS, 1 to 4 on 2.50, and once a long name could stand on the row,
// every name takes eleven cells so that nothing of a longer one is left.
TEST_F(UserEditScreenTest, TheDateFormatsAreTheBoardsAndEachIsShownByName) {
  struct Case {
    const char* board;
    uint16_t version_id;
    bool elebbs;  // CONFIG.ELE beside CONFIG.RA
    uint8_t before;
    const char* shown_before;  // 11 cells at row 19, column 30
    const char* presses;
    const char* shown_after;
    uint8_t stored;
  };
  // Each outcome is one step up, or back to 1 past the last format. With eight formats, eight
  // presses from 1 come round to 1 again. With four, 8 becomes 9 and goes to 1 in a single press.
  // A version of 0 or 0x300 is not a 2.6x board and gets four as well.
  const Case cases[] = {
      {"2.62", 0x262, false, 4, "DD-Mmm-YY  ", "Q", "DD-MM-YYYY ", 5},
      {"2.62", 0x262, false, 5, "DD-MM-YYYY ", "Q", "MM-DD-YYYY ", 6},
      {"2.62", 0x262, false, 6, "MM-DD-YYYY ", "Q", "YYYY-MM-DD ", 7},
      {"2.60", 0x260, false, 7, "YYYY-MM-DD ", "Q", "DD-Mmm-YYYY", 8},
      {"2.62", 0x262, false, 8, "DD-Mmm-YYYY", "Q", "DD-MM-YY   ", 1},
      {"2.62", 0x262, false, 1, "DD-MM-YY   ", "QQQQQQQQ", "DD-MM-YY   ", 1},
      {"2.50", 0x250, false, 4, "DD-Mmm-YY  ", "Q", "DD-MM-YY   ", 1},
      {"2.50", 0x250, false, 3, "YY-MM-DD   ", "QQ", "DD-MM-YY   ", 1},
      // A 2.50 board's record holding a later format: shown by name, and
      // the next press leaves no part of it.
      {"2.50", 0x250, false, 8, "DD-Mmm-YYYY", "Q", "DD-MM-YY   ", 1},
      {"no version", 0, false, 6, "MM-DD-YYYY ", "Q", "DD-MM-YY   ", 1},
      {"3.00", 0x300, false, 4, "DD-Mmm-YY  ", "Q", "DD-MM-YY   ", 1},
      // EleBBS: its 2.50 CONFIG.RA, yet the eight formats.
      {"EleBBS", 0x250, true, 4, "DD-Mmm-YY  ", "Q", "DD-MM-YYYY ", 5},
      {"EleBBS", 0x250, true, 5, "DD-MM-YYYY ", "QQQ", "DD-Mmm-YYYY", 8},
      {"EleBBS", 0x250, true, 8, "DD-Mmm-YYYY", "Q", "DD-MM-YY   ", 1},
      {"EleBBS", 0x250, true, 1, "DD-MM-YY   ", "QQQQQQQQ", "DD-MM-YY   ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " from " + std::to_string(c.before));
    // Written anew for each case, since the version decides how many formats the board has.
    board_.Write("drive_c/RA/CONFIG.RA", MakeConfigRa("C:\\RA", c.version_id));
    if (c.elebbs) {
      board_.Write("drive_c/RA/CONFIG.ELE", "");
    } else if (board_.Has("drive_c/RA/CONFIG.ELE")) {
      board_.Remove("drive_c/RA/CONFIG.ELE");
    }
    users_[0].DateFormat = c.before;
    WriteUsers();
    ScreenRig rig(board_);
    Session& session = rig.session;
    const Screen& screen = session.local();
    session.script()
        .Local("|")
        .Then([&] {
          EXPECT_EQ(TextAt(screen, 19, 30, 11), c.shown_before);
          // Eleven cells from column 30 end at column 40, so the frame at 41 stands directly
          // behind the longest name.
          EXPECT_EQ(TextAt(screen, 19, 41, 1), "\xB3") << "the frame stands";
        })
        .Local(c.presses)
        .Then([&] {
          EXPECT_EQ(TextAt(screen, 19, 30, 11), c.shown_after);
          EXPECT_EQ(Foreground(screen.At(19, 30).attr), kWhite);
        })
        .Local("\x1B")
        .Local("*")
        .Local("Y")
        .Local("\x1B");
    ASSERT_EQ(RunLocal(rig), kReturned);
    EXPECT_EQ(Stored(0).DateFormat, c.stored);
  }
}

TEST_F(UserEditScreenTest, SaveShowsSavedForTwoSecondsThenSelect) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  std::vector<std::pair<int, std::string>> pauses;
  // Collects the length of each pause and what row 24 shows meanwhile; "Saved ..." is replaced
  // before a script step could see it.
  session.clock().on_sleep = [&](int ms) { pauses.emplace_back(ms, RowAt(session.local(), 24)); };
  session
      .script()

      .Local("*")
      .Then([&] {
        EXPECT_EQ(RowAt(session.local(), 24), "Save this line? Yes or No?");
        EXPECT_EQ(Foreground(session.local().At(24, 1).attr), kLightRed);
        // "Save this line? " takes 16 cells, so column 17 is the Y of Yes, which has its own
        // colour.
        EXPECT_EQ(Foreground(session.local().At(24, 17).attr), kWhite);
      })
      .Local("x")
      .Then(
          [&] { EXPECT_EQ(RowAt(session.local(), 24), "Save this line? Yes or No?") << "no echo"; })
      .Local("y")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 24), "Select:"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  ASSERT_FALSE(pauses.empty());
  // The first pause is the one after the save: 2000 milliseconds with the message on the row.
  EXPECT_EQ(pauses[0], (std::pair<int, std::string>{2000, "Saved ..."}));
}

TEST_F(UserEditScreenTest, MissingIndexAtSaveEndsTheRunAfterTheRecordIsWritten) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const std::string marker = testing::UnlockedMarkerPath();
  session.script()
      .Local("E" + Backspaces(3) + "7\r")
      .Then([&] {
        // The index goes missing after the edit and before the save, so the save is the first step
        // to notice. The marker file is written at the same time to see that the end of the run
        // removes it.
        board_.Remove("drive_c/RA/USERSIDX.BBS");
        board_.Write(marker, "");
      })
      .Local("*")
      .Local("Y");
  // The result is 0 and not kReturned, since the run ends inside the save. That is also why the
  // script has no Esc.
  EXPECT_EQ(RunLocal(rig), 0);
  EXPECT_TRUE(ScreenHas(session.local(), "C:\\RA\\USERSIDX.BBS is missing!"));
  // The user record is written before the index is looked for, so the new level is in the file
  // although the run ended.
  EXPECT_EQ(Stored(0).Security, 7);
  // A missing index is reported and not made anew.
  EXPECT_FALSE(board_.Has("drive_c/RA/USERSIDX.BBS"));
  EXPECT_FALSE(board_.Has(marker));
}

TEST_F(UserEditScreenTest, SysopChatAtTheEditScreenRedrawsIt) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  session
      .script()

      .AltC()
      .Then([&] {
        // The rig is local and has no caller, so the chat key draws a message; it must be gone and
        // the template, values and record line drawn again by the time the next key is awaited.
        EXPECT_FALSE(ScreenHas(session.local(), "No User On-Line!!"));
        EXPECT_EQ(TextAt(session.local(), 2, 2, 26), "[A] Users Name: John Smith");
        EXPECT_EQ(RowAt(session.local(), 23), " Record 0 of 2");
      })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserEditScreenTest, SearchAndMoreCommandsLeaveTheScreenAsItStands) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  std::string before;
  session
      .script()

      .Then([&] { before = session.local().ToUtf8(); })
      .Local("?")
      .Then(
          [&] { EXPECT_EQ(RowAt(session.local(), 24), "[S]earch - [G]oto Record - [Esc] Abort"); })
      .Local("\x1B")
      .Then([&] { EXPECT_EQ(session.local().ToUtf8(), before); })
      .Local(".")
      .Then([&] { EXPECT_EQ(RowAt(session.local(), 1), "Extra Commands Available"); })
      .Local("Q")
      .Then([&] {
        // The dump holds the text of the whole screen but not the place of the cursor, so that is
        // checked on its own.
        EXPECT_EQ(session.local().ToUtf8(), before);
        EXPECT_EQ(session.local().cursor_row(), 24);
        EXPECT_EQ(session.local().cursor_column(), 8);
      })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(UserEditScreenTest, DoorCallerSeesTheSameScreenAndEditsFromTheLine) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const Screen& caller = session.caller();
  session
      .script()

      .Then([&] {
        // Row 25 is left out of the comparison: it is the status line, checked below on the local
        // side.
        for (int row = 1; row <= 24; ++row) {
          EXPECT_EQ(RowAt(caller, row), RowAt(session.local(), row)) << "row " << row;
        }
        EXPECT_EQ(TextAt(caller, 2, 18, 10), "John Smith");
        EXPECT_EQ(Foreground(caller.At(2, 28).attr), kLightMagenta);
        EXPECT_EQ(RowAt(session.local(), 25), "Name: John Smith - Com Port: 1");
      })
      .Caller("c");
  // The editor purges the line on entry: one key a step, as a person types.
  for (char c : std::string(" Town\r")) session.script().Caller(std::string(1, c));
  session.script()
      .Then([&] { EXPECT_EQ(TextAt(caller, 4, 18, 10), "Oslo Town" + kShade); })
      .Caller("*")
      .Caller("Y")
      .Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
  // The keys came over the line from the caller, and their edit reaches the file just as a local
  // one does.
  EXPECT_EQ(Stored(0).Location.text(), "Oslo Town");
}

// A record written by a hostile hand: its texts hold sequences that would
// write the caller's clipboard, ask the caller's terminal for the cursor's
// place (the answer comes back as keys) and break the screen's lines.
TEST_F(UserEditScreenTest, ControlCodesOfARecordNeverReachEitherSideOrTheLog) {
  // The escape character and the final control byte are part of the stored name, which is edited
  // and saved here as it stands.
  const std::string name = "Evil\x1B]52;c;cm0gLXJmIH4=\x07";
  users_[0].Name.Set(name);
  users_[0].Location.Set("Oslo\x1B[6n");
  users_[0].Handle.Set("a\r\nb\b\x1B[2J");
  WriteUsers();
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  const Screen& caller = session.caller();
  session
      .script()

      .Then([&] {
        // The raw bytes sent to the caller are searched, because a screen that had carried out a
        // sequence would no longer show it.
        const std::string& sent = session.link().sent();
        EXPECT_EQ(sent.find("\x1B]"), std::string::npos) << "no clipboard write";
        EXPECT_EQ(sent.find("\x1B[6n"), std::string::npos) << "no cursor-place query";
        EXPECT_EQ(sent.find("a\r\nb"), std::string::npos);
        for (const Screen* screen : {&caller, &session.local()}) {
          // Cell for cell, so the fills stand where they always do.
          EXPECT_EQ(TextAt(*screen, 2, 18, 35), "Evil?]52;c;cm0gLXJmIH4=?" + Shades(11));
          // Each control byte becomes one question mark, so the carriage return and line feed give
          // two, and the backspace and escape two more. That makes 9 cells, and 21 shades fill the
          // 30 of the handle.
          EXPECT_EQ(TextAt(*screen, 3, 18, 30), "a??b??[2J" + Shades(21));
          EXPECT_EQ(TextAt(*screen, 4, 18, 25), "Oslo?[6n" + Shades(17));
          // The handle holds a clear-screen sequence; the record line further down would be gone
          // if it had been carried out.
          EXPECT_EQ(TextAt(*screen, 23, 2, 13), "Record 0 of 2") << "nothing was cleared";
        }
      })
      .Caller("*")
      .Caller("Y")
      .Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
  // The log line uses the same question marks as the screen, and the next check finds no escape
  // character anywhere in the log.
  EXPECT_NE(board_.Log().find(" : Saved user: Evil?]52;c;cm0gLXJmIH4=?\r\n"), std::string::npos)
      << board_.Log();
  EXPECT_EQ(board_.Log().find('\x1B'), std::string::npos);
  // The replacement happens on the way to screen and log. The record in memory keeps its control
  // bytes, so saving writes them back unchanged.
  EXPECT_EQ(Stored(0).Name.text(), name) << "the record keeps its bytes";
  EXPECT_EQ(Stored(0).Location.text(), "Oslo\x1B[6n");
}

}  // namespace
}  // namespace kav
