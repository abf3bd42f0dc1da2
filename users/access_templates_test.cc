// Access templates applied to the user on screen and listed, the user
// editor on the one-screen rig.
#include "users/access_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/access_file.h"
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

const std::string kAccessFile = "system/ACCESS.KAV";
constexpr char kPrompt[] = "Enter alternate access number from 0 - 100 (L=List) ->";

AccessTemplate Template(const std::string& name, uint16_t security, uint8_t a, uint8_t b, uint8_t c,
                        uint8_t d) {
  AccessTemplate record;
  record.Name.Set(name);
  record.Security = security;
  record.FlagsA = a;
  record.FlagsB = b;
  record.FlagsC = c;
  record.FlagsD = d;
  return record;
}

// Three users with one of them locked, and an access file of 101 records in which only 0, 7 and
// 100 have names: the two ends of the range and one between.
class AccessTemplatesTest : public testing::UserEditorTest {
 protected:
  AccessTemplatesTest() : UserEditorTest("Sysop Sam", {"Locked Larry"}) {
    users_ = {TestUser(1, "Anne Able"), TestUser(2, "Locked Larry"), TestUser(3, "Cy Cole")};
    WriteUsers();
    std::vector<AccessTemplate> templates(101);
    templates[0] = Template("New caller", 10, 0, 0, 0, 0);
    templates[7] = Template("Seven", 700, 0x03, 0x01, 0x00, 0x80);
    templates[100] = Template("Last one", 65535, 0xFF, 0xFF, 0xFF, 0xFF);
    WriteTemplates(templates);
  }
  // Writes the records back to back, so a template's place in the file follows from its number. A
  // test may call it again to replace the file.
  void WriteTemplates(const std::vector<AccessTemplate>& templates) {
    std::string bytes;
    for (const AccessTemplate& t : templates) bytes += EncodeAccessTemplate(t);
    board_.Write(kAccessFile, bytes);
  }
};

TEST_F(AccessTemplatesTest, TemplateSevenIsShownAndAppliedOnYesWithoutSettingTheMark) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("T")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), kPrompt);
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kWhite);
        EXPECT_EQ(RowAt(screen, 25), "Name: Sysop Sam - Com Port: 0");
      })
      .Local("x7\r")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), std::string(kPrompt) + "7") << "x is refused";
        // The entry's line end, then the empty line.
        EXPECT_EQ(RowAt(screen, 2), "");
        EXPECT_EQ(RowAt(screen, 3), "Security: 700");
        EXPECT_EQ(Foreground(screen.At(3, 1).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(3, 11).attr), kWhite);
        // 0x03 has bits 0 and 1 set, shown as the first two places; 0x80 of FlagsD is the last
        // place.
        EXPECT_EQ(RowAt(screen, 4), "Flags A : XX------");
        EXPECT_EQ(RowAt(screen, 5), "Flags B : X-------");
        EXPECT_EQ(RowAt(screen, 6), "Flags C : --------");
        EXPECT_EQ(RowAt(screen, 7), "Flags D : -------X");
        EXPECT_EQ(RowAt(screen, 8), "");
        // The next key, q, is neither Y nor N, so the question must still stand after it.
        EXPECT_EQ(RowAt(screen, 9), "Change Users Access To This Setup? (Y/N)");
      })
      .Local("q")
      .Then([&] { EXPECT_EQ(RowAt(screen, 9), "Change Users Access To This Setup? (Y/N)"); })
      .Local("y")
      .Then([&] {
        // The edit screen shows the template's 700 in a field of five, the rest filled with \xB0.
        EXPECT_EQ(TextAt(screen, 6, 18, 5), "700\xB0\xB0");
        EXPECT_EQ(TextAt(screen, 9, 18, 8), "XX------");
        EXPECT_EQ(TextAt(screen, 12, 18, 8), "-------X");
        EXPECT_EQ(RowAt(screen, 24), "Select:");
      })
      // Not saved, and no question on the way to the next record.
      .Local(">")
      .Then([&] {
        // Moving on without a question shows that the template left the modified mark clear.
        EXPECT_FALSE(ScreenHas(screen, "Save this line?"));
        EXPECT_EQ(RowAt(screen, 23), " Record 1 of 2");
      })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // The file is compared whole, so a write to the neighbours would be seen as well.
  EXPECT_EQ(board_.Read(testing::kUsersFile), testing::EncodeUsers(users_));
  EXPECT_NE(board_.Log().find("Used access template: 7"), std::string::npos);
}

// Template 100 has the largest values, 65535 and 0xFF, so a field cut short on its way to disk
// would show.
TEST_F(AccessTemplatesTest, AppliedTemplateReachesTheFileOnlyThroughASave) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  Enter(session, 2);
  session.script().Local(".").Local("T").Local("100\r").Local("Y").Local("*").Local("Y");
  session.script().Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Starts from the stored user, so the comparison also proves that no field outside the template
  // changed.
  UserRecord expected = users_[2];
  expected.Security = 65535;
  expected.FlagsA = expected.FlagsB = expected.FlagsC = expected.FlagsD = 0xFF;
  EXPECT_EQ(StoredUser(board_, 2), expected);
}

// Covers the ways out that must leave the record alone: N, a number above 100, an empty entry and
// one of blanks.
TEST_F(AccessTemplatesTest, NoOrAnEntryOutsideTheRangeChangesNothing) {
  struct Case {
    std::string keys;
    bool logged;
  };
  // Only "7\rN" gets as far as the log line, which comes before the question; 101 and the empty
  // entries leave earlier.
  const Case cases[] = {{"7\rN", true}, {"101\r", false}, {"\r", false}, {"  \r", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenRig rig(board_);
    Session& session = rig.session;
    const Screen& screen = session.local();
    Enter(session, 0);
    session.script().Local(".").Local("T");
    for (char key : c.keys) session.script().Local(std::string(1, key));
    session.script()
        .Then([&] {
          EXPECT_EQ(TextAt(screen, 1, 23, 35), "Kavorite User Editor - Orvel Dansky");
          EXPECT_EQ(TextAt(screen, 6, 18, 5), "10\xB0\xB0\xB0");
        })
        .Local("*")
        .Local("Y")
        .Local("\x1B");
    EXPECT_EQ(RunLocal(rig), kReturned);
    // The script asks for a save first, so that a change left in memory would show up on disk.
    EXPECT_EQ(StoredUser(board_, 0), users_[0]);
    EXPECT_EQ(board_.Log().find("Used access template") != std::string::npos, c.logged);
    // The board outlives the pass; without this the line logged by the first case would be found
    // in the others.
    board_.Remove("system/KAVED.LOG");
  }
}

TEST_F(AccessTemplatesTest, EntryLListsTheNamedTemplatesAndAsksAgain) {
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("T")
      .Local("l\r")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), "Access Levels");
        EXPECT_EQ(Foreground(screen.At(1, 1).attr), kLightRed);
        EXPECT_EQ(RowAt(screen, 2), std::string(13, '\xC4'));
        // The name starts at column 6 for one digit and for three, so the gap shrinks from "0]   "
        // to "100] ".
        EXPECT_EQ(RowAt(screen, 3), "0]   New caller");
        EXPECT_EQ(Foreground(screen.At(3, 1).attr), kWhite);
        EXPECT_EQ(Foreground(screen.At(3, 2).attr), kLightRed);
        EXPECT_EQ(Foreground(screen.At(3, 6).attr), kLightCyan);
        EXPECT_EQ(RowAt(screen, 4), "7]   Seven");
        EXPECT_EQ(RowAt(screen, 5), "100] Last one");
        EXPECT_EQ(RowAt(screen, 7), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] { EXPECT_EQ(RowAt(screen, 1), kPrompt); })
      .Local("\r")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  EXPECT_NE(board_.Log().find("Access levels listed"), std::string::npos);
}

TEST_F(AccessTemplatesTest, ListPausesAfterEvery22Templates) {
  std::vector<AccessTemplate> templates(101);
  // Names go to 0, 3, 6 and so on up to 87. The 22nd is 21 * 3 = 63 and the 23rd is 66, the two
  // numbers checked around the first pause.
  for (int i = 0; i < 30; ++i) templates[static_cast<size_t>(i * 3)] = Template("T", 1, 0, 0, 0, 0);
  WriteTemplates(templates);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("T")
      .Local("L\r")
      .Then([&] {
        // The list may have scrolled by now, so the prompt is looked for at the cursor and not at
        // a fixed row.
        EXPECT_EQ(RowAt(screen, screen.cursor_row()), "Press Enter To Continue ...");
        EXPECT_TRUE(ScreenHas(screen, "63]  T"));
        EXPECT_FALSE(ScreenHas(screen, "66]  T"));
      })
      .Local("\r")
      .Then([&] {
        // 87 is the 30th and last name, 8 after the first pause; the pause here is the closing
        // one.
        EXPECT_TRUE(ScreenHas(screen, "87]  T"));
        EXPECT_EQ(RowAt(screen, screen.cursor_row()), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Local("\r")
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
}

TEST_F(AccessTemplatesTest, MissingFileIsReported) {
  board_.Remove(kAccessFile);
  ScreenRig rig(board_);
  Session& session = rig.session;
  const Screen& screen = session.local();
  Enter(session, 0);
  session.script()
      .Local(".")
      .Local("T")
      .Then([&] {
        EXPECT_EQ(RowAt(screen, 1), "Access file is missing!");
        EXPECT_EQ(RowAt(screen, 3), "Press Enter To Continue ...");
      })
      .Local("\r")
      .Then([&] { EXPECT_EQ(TextAt(screen, 2, 18, 9), "Anne Able"); })
      .Local("\x1B");
  EXPECT_EQ(RunLocal(rig), kReturned);
  // Looking for the file must not create it.
  EXPECT_FALSE(board_.Has(kAccessFile));
}

// T on a locked user must go back to the edit screen without asking for a number.
TEST_F(AccessTemplatesTest, AUserWhoMayNotBeChangedIsRefusedTheTemplate) {
  ScreenRig rig(board_, /*door=*/true);
  Session& session = rig.session;
  std::vector<std::string> during_pause;
  // The refusal is on row 24 only during the pause, and "Select:" is back by the next script step,
  // so the row is recorded while the clock sleeps.
  session.clock().on_sleep = [&](int) { during_pause.push_back(RowAt(session.caller(), 24)); };
  // In a door the caller, not the sysop, uses the program: Locked Larry is locked.
  session.script().Caller(">").Caller(".").Caller("T").Then([&] {
    EXPECT_EQ(TextAt(session.caller(), 2, 18, 12), "Locked Larry");
    EXPECT_EQ(TextAt(session.caller(), 2, 54, 6), "LOCKED");
    EXPECT_EQ(RowAt(session.caller(), 24), "Select:");
  });
  session.script().Caller("\x1B");
  EXPECT_EQ(RunDoor(rig), kReturned);
  EXPECT_NE(std::find(during_pause.begin(), during_pause.end(),
                      "User is locked, only Sysop can edit this user"),
            during_pause.end());
  // ApplyTemplate writes this line after an entry; its absence shows that the prompt was not
  // passed.
  EXPECT_EQ(board_.Log().find("Used access template"), std::string::npos);
}

}  // namespace
}  // namespace kav
