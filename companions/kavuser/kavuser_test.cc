// kavuser: a table of commands against a small board with the files
// compared byte for byte, the export and import round trip, the check of
// damaged boards, run in-process on the fakes; then the built program for
// its exit codes and standard output.
#include "companions/kavuser/kavuser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/kavuser_rig_test.h"
#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/user_json.h"
#include "platform/base64.h"
#include "platform/file_layer.h"
#include "platform/visible_text.h"
#include "records/board_records.h"
#include "records/user_addition.h"
#include "records/user_change_rules.h"
#include "records/user_record.h"
#include "testing/other_process.h"
#include "testing/record_images.h"
#include "testing/session.h"
#include "testing/user_board.h"

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif

namespace kav {
namespace {

// --- Changes, byte for byte ---

TEST_F(KavuserTest, EachChangeWritesOnlyItsFieldsAndTheIndexFollowsTheNames) {
  // `change` makes the expected edit on a copy of the users from before the run. Whatever it
  // leaves alone must come back from the files as it was, so a command that touches one byte too
  // many fails the comparison.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    std::function<void(std::vector<UserRecord>&)> change;
  };
  const Case cases[] = {
      {"a number by record number",
       {"set", "1", "Security=20"},
       "set 1 Ann Lee: Security 10 -> 20\n",
       [](auto& u) { u[1].Security = 20; }},
      {"a name found without regard to case",
       {"set", "bob RAY", "Location=Far Away", "FlagsB=X------X"},
       "set 2 Bob Ray: Location Town 3 -> Far Away, FlagsB -------- -> X------X\n",
       [](auto& u) {
         u[2].Location.Set("Far Away");
         // The eight characters stand for the eight bits of one byte: X------X sets the first and
         // the last, 0x80 + 0x01 = 0x81.
         u[2].FlagsB = 0x81;
       }},
      {"a new name and an empty handle rewrite the index entry",
       {"set", "2", "Name=Robert Ray  ", "Handle="},
       "set 2 Bob Ray: Name Bob Ray -> Robert Ray, Handle Bobby -> \n",
       [](auto& u) {
         // The blanks typed after the name are not stored. The output line still calls the user
         // Bob Ray, the name from before the change, and ExpectBoard works out the new index entry
         // from both new texts.
         u[2].Name.Set("Robert Ray");
         u[2].Handle.Set("");
       }},
      {"UTF-8 comes in as CP437",
       {"set", "3", "Comment=Caf\xC3\xA9 \xE2\x96\x91"},
       "set 3 Cy Dee: Comment  -> Caf\xC3\xA9 \xE2\x96\x91\n",
       [](auto& u) { u[3].Comment.Set("Caf\x82 \xB0"); }},
      {"an edited date brings its century text along",
       {"set", "1", "LastDate=12-31-95", "SubDate=01-01-44", "LastTime=", "Protocol=x"},
       "set 1 Ann Lee: LastTime 10:00 -> " + std::string("  :  ") +
           ", LastDate 01-01-94 -> 12-31-95, SubDate  -> 01-01-44, Protocol Z -> X\n",
       [](auto& u) {
         // Year 95 gets the century text 19 and year 44 gets 20. An empty LastTime is stored as
         // blanks around the colon, and the protocol letter is raised to upper case. The output
         // lists LastTime first although it was given third: the order is that of the fields, not
         // of the arguments.
         u[1].LastDate.Set("12-31-95");
         u[1].LastDateCentury.Set("19");
         u[1].SubDate.Set("01-01-44");
         u[1].SubDateCentury.Set("20");
         u[1].LastTime.Set("  :  ");
         u[1].Protocol = 'X';
       }},
      {"an empty century text gets one where the board keeps them",
       {"set", "2", "LastDate=01-01-96"},
       "set 2 Bob Ray: LastDate 01-01-94 -> 01-01-96\n",
       [](auto& u) {
         // The rig emptied this record's century text, while record 1 holds some. That is enough
         // for the edit to fill it in here.
         u[2].LastDate.Set("01-01-96");
         u[2].LastDateCentury.Set("19");
       }},
      {"the same value writes nothing",
       {"set", "1", "Security=10"},
       "set 1 Ann Lee: no change\n",
       [](auto&) {}},
      {"a new user with the values of one and its assignments",
       {"add", "Dee Dot", "Security=5", "Location=Here"},
       "add 4 Dee Dot: Location  -> Here, Security 0 -> 5\n",
       [](auto& u) {
         // The expected record starts from the same defaults a new user gets, and the assignments
         // go on top. With records 0 to 3 on the board, the new one becomes record 4.
         UserRecord added{};
         SetNewUserValues(added);
         added.Name.Set("Dee Dot");
         added.Location.Set("Here");
         added.Security = 5;
         u.push_back(added);
       }},
      {"a new user alone",
       {"add", "Eve"},
       "add 4 Eve: new user\n",
       [](auto& u) {
         UserRecord added{};
         SetNewUserValues(added);
         added.Name.Set("Eve");
         u.push_back(added);
       }},
  };
  const std::vector<UserRecord> original = users_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written afresh for each case, so a case is measured against the first four
    // users and not against what the case before it left.
    users_ = original;
    WriteBoard();
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    std::vector<UserRecord> expected = original;
    c.change(expected);
    ExpectBoard(expected);
    // A run that changed nothing is left out here: the log is kept from case to case, so its last
    // line may belong to an earlier command. For the others the log line is the output line
    // without its newline, behind the time and the program's name.
    if (c.out.find("no change") == std::string::npos) {
      // The log is DOS text: the same line in CP437.
      EXPECT_EQ(VisibleText(LastLogLine()),
                "14:05 : kavuser: " + c.out.substr(0, c.out.size() - 1));
    }
  }
}

// DateFormat takes the formats of the board: CONFIG.RA's VersionID says
// which, and EleBBS's CONFIG.ELE beside a 2.50 CONFIG.RA gives the eight
// (no CONFIG.RA: 2.50's). With --users, CONFIG.RA is looked for beside and
// above the folder, as EleBBS keeps its users below it. --where asks what
// the records hold: it takes any format on any board.
TEST_F(KavuserTest, DateFormatTakesTheFormatsOfTheBoard) {
  struct Case {
    std::optional<uint16_t> version_id;  // nullopt: no CONFIG.RA
    bool elebbs;                         // CONFIG.ELE beside CONFIG.RA
    bool users_below;                    // the users in MSGBASE below it, with --users
    uint8_t format;
    std::string refusal;  // of set; empty: stored
  };
  const std::string from_1_to_4 = "kavuser: DateFormat: a number from 1 to 4\n";
  const std::string from_1_to_8 = "kavuser: DateFormat: a number from 1 to 8\n";
  // Format 5 is the telling value: a 0x250 board refuses it alone and takes it with CONFIG.ELE
  // beside CONFIG.RA. The values 4, 8 and 9 stand at the edges of the two ranges.
  const Case cases[] = {
      {0x262, false, false, 8, ""},
      {0x262, false, false, 9, from_1_to_8},
      {0x250, false, false, 4, ""},
      {0x250, false, false, 5, from_1_to_4},
      {std::nullopt, false, false, 5, from_1_to_4},
      {0x250, true, false, 5, ""},
      {0x250, true, false, 8, ""},
      {0x250, true, false, 9, from_1_to_8},
      {0x262, true, false, 8, ""},
      {0x250, true, true, 5, ""},
      {0x262, false, true, 7, ""},
      {0x250, false, true, 5, from_1_to_4},
      // CONFIG.ELE alone stands beside no CONFIG.RA.
      {std::nullopt, true, false, 5, from_1_to_4},
      // Outside every board's formats, a record may still hold it.
      {0x262, false, false, 0, from_1_to_8},
      {0x250, false, false, 255, from_1_to_4},
  };
  const std::string config_ra = "drive_c/RA/CONFIG.RA";
  const std::string config_ele = "drive_c/RA/CONFIG.ELE";
  const std::string below = "drive_c/RA/MSGBASE/";
  const std::vector<UserRecord> original = users_;
  for (const Case& c : cases) {
    const std::string assignment = "DateFormat=" + std::to_string(c.format);
    SCOPED_TRACE(assignment + (c.elebbs ? " with CONFIG.ELE" : "") +
                 (c.users_below ? " below" : ""));
    // The cases share one board, so what an earlier one wrote has to go first. A CONFIG.ELE left
    // behind would widen the range of the next case from four formats to eight.
    board_.Remove(config_ra);
    board_.Remove(config_ele);
    board_.Remove(below + "USERS.BBS");
    board_.Remove(below + "USERSIDX.BBS");
    if (c.version_id) board_.Write(config_ra, MakeConfigRa("C:\\RA", *c.version_id));
    // The file is empty: that it is there is what counts, not what it holds.
    if (c.elebbs) board_.Write(config_ele, "");
    users_ = original;
    // The value goes into the record directly, past the check that `set` makes. So --where has a
    // record to find even for 0 and 255, which `set` refuses on these boards.
    users_[2].DateFormat = c.format;  // the one record that holds it
    std::vector<std::string> users_option;
    std::string users_file = kUsersFile;
    if (c.users_below) {
      // From here on the copy below is the one compared. USERS.BBS in the folder above stays on
      // the board, but --users points the commands away from it.
      users_file = below + "USERS.BBS";
      board_.Write(users_file, EncodeUsers(users_));
      board_.Write(below + "USERSIDX.BBS", IndexOf(users_));
      users_option = {"--users", board_.Path(below)};
    } else {
      WriteBoard();
    }
    // The option goes in front of the command, so the same calls below serve both places the users
    // may be in.
    auto run = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), users_option.begin(), users_option.end());
      return Run(arguments);
    };
    const Result set = run({"set", "1", assignment});
    EXPECT_EQ(set.code, c.refusal.empty() ? 0 : 2);
    EXPECT_EQ(set.err, c.refusal);
    // The expected file starts from what was written for this case and gains the new format in
    // record 1 when `set` takes it. A refused value must leave the whole file as it was.
    std::vector<UserRecord> expected = users_;
    if (c.refusal.empty()) expected[1].DateFormat = c.format;
    EXPECT_EQ(board_.Read(users_file), EncodeUsers(expected));

    const Result list = run({"list", "--json", "--where", assignment});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err, "");
    std::vector<int> chosen;
    for (const auto& user : nlohmann::json::parse(list.out)) chosen.push_back(user["record"]);
    // Record 2 held the format from the start, and record 1 joins it if the `set` above was
    // stored. A refused format is therefore still found, but in record 2 alone.
    const std::vector<int> holding =
        c.refusal.empty() ? std::vector<int>{1, 2} : std::vector<int>{2};
    EXPECT_EQ(chosen, holding);

    // The users chosen by it are brought back to the first format.
    const Result mend = run({"set", "--where", assignment, "DateFormat=1"});
    EXPECT_EQ(mend.code, 0) << mend.err;
    // Format 1 lies in both ranges, so this command is taken on each of the boards, even when the
    // value it looks for is not.
    for (int record : chosen) expected[static_cast<size_t>(record)].DateFormat = 1;
    EXPECT_EQ(board_.Read(users_file), EncodeUsers(expected));
  }
}

// The exit code tells two kinds of refusal apart: 2 for a command line that is wrong in itself,
// such as an unknown field or a value out of range, and 1 for a well-formed command that this
// board does not allow, such as a user who is not there, is on line or has a name already taken.
TEST_F(KavuserTest, BadInputOfEveryKindWritesNothing) {
  // The first record of USERON.BBS names nobody and the second names Cy Dee, so record 3 counts as
  // on line and both `set 3` and `passwd 3` are refused.
  board_.Write(kOnlineFile, EncodeOnlineRecord("") + EncodeOnlineRecord("Cy Dee"));
  // A fifth user, record 4, has the name of record 1 in another case. This makes ANN LEE
  // ambiguous, and the messages count 5 users.
  users_.push_back(TestUser(5, "ann lee"));
  WriteBoard();
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string err;
  };
  // Several values sit just past a limit: the Location has 26 characters where 25 fit, and Sex=3
  // follows the last allowed 2. In the pair Security=20 and Credit=x the first assignment is good,
  // yet it is not stored either. The escape and bell codes in an unknown user's name come back as
  // glyphs, so the message cannot steer the terminal it is shown on.
  const Case cases[] = {
      {{"set", "0", "Bogus=1"}, 2, "kavuser: unknown field Bogus (see kavuser --help)\n"},
      {{"set", "0", "Security=70000"}, 2, "kavuser: Security: a number from 0 to 65535\n"},
      {{"set", "0", "Security=20", "Credit=x"},
       2,
       "kavuser: Credit: a number from -2147483648 to 2147483647\n"},
      {{"set", "0", "Location=12345678901234567890123456"},
       2,
       "kavuser: Location: at most 25 characters\n"},
      {{"set", "0", "FlagsA=XX"}, 2, "kavuser: FlagsA: eight characters, each \"X\" or \"-\"\n"},
      {{"set", "0", "LastDate=1994-01-01"}, 2, "kavuser: LastDate: a date as MM-DD-YY, or empty\n"},
      {{"set", "0", "LastTime=25:00"}, 2, "kavuser: LastTime: a time as HH:MM, or empty\n"},
      {{"set", "0", "Name="}, 2, "kavuser: Name: must not be empty\n"},
      {{"set", "0", "Comment=\x1B[2J"},
       2,
       "kavuser: Comment: characters that are not the board's (control codes, or outside code "
       "page 437)\n"},
      {{"set", "0", "Comment=\xE2\x82\xAC"},
       2,
       "kavuser: Comment: characters that are not the board's (control codes, or outside code "
       "page 437)\n"},
      {{"set", "0", "Security"}, 2, "kavuser: Security is not FIELD=VALUE (see kavuser --help)\n"},
      {{"set", "0"}, 2, "kavuser: set needs USER FIELD=VALUE... (see kavuser --help)\n"},
      {{"set", "9", "Security=1"}, 1, "kavuser: no record 9: USERS.BBS holds 5 users\n"},
      {{"set", "Nobody", "Security=1"}, 1, "kavuser: no user named Nobody\n"},
      {{"set", "\x1B]52;c;eA==\a", "Security=1"},
       1,
       "kavuser: no user named \xE2\x86\x90]52;c;eA==\xE2\x80\xA2\n"},
      {{"set", "ANN LEE", "Security=1"},
       1,
       "kavuser: 2 users are named ANN LEE; give a record number:\n  1  Ann Lee  Town 2\n"
       "  4  ann lee  Town 5\n"},
      {{"set", "3", "Security=1"},
       1,
       "kavuser: record 3 Cy Dee is on line (USERON.BBS names them): nothing written\n"},
      {{"set", "0", "Name=Bob Ray"},
       1,
       "kavuser: record 2 is named Bob Ray already: nothing written\n"},
      {{"add", "bob ray"}, 1, "kavuser: record 2 is named bob ray already: nothing written\n"},
      {{"add", "Zed", "Sex=300"}, 2, "kavuser: Sex: a number from 0 to 2\n"},
      {{"add", "Zed", "Sex=3"}, 2, "kavuser: Sex: a number from 0 to 2\n"},
      {{"add", "Zed", "DateFormat=5"}, 2, "kavuser: DateFormat: a number from 1 to 4\n"},
      {{"add", ""}, 2, "kavuser: Name: must not be empty\n"},
      {{"passwd", "3"},
       1,
       "kavuser: record 3 Cy Dee is on line (USERON.BBS names them): nothing written\n"},
      {{"list", "--bogus"}, 2, "kavuser: unknown option --bogus (see kavuser --help)\n"},
      {{"list", "--apply"}, 2, "kavuser: list takes no option --apply (see kavuser --help)\n"},
      {{"list", "--where", "Nope=1"}, 2, "kavuser: unknown field Nope (see kavuser --help)\n"},
      {{"frobnicate"}, 2, "kavuser: unknown command frobnicate (see kavuser --help)\n"},
      {{}, 2, "kavuser: no command given (see kavuser --help)\n"},
      {{"show", "1", "2"}, 2, "kavuser: too many arguments for show (see kavuser --help)\n"},
      {{"export", "--output"}, 2, "kavuser: option --output needs a value (see kavuser --help)\n"},
  };
  // The files are read once, before the first case, and compared after each one. A single stray
  // write would therefore show in its own case and in those after it.
  const std::string users_before = board_.Read(kUsersFile);
  const std::string index_before = board_.Read(kIndexFile);
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(board_.Read(kUsersFile), users_before);
    EXPECT_EQ(board_.Read(kIndexFile), index_before);
  }
  // The log did not exist before the loop, so its absence here shows that no refused command wrote
  // a line to it.
  EXPECT_FALSE(board_.Has(kLogFile));
}

// The typed password is raised to upper case before anything is made of it, so NewPass7 gives the
// checksum of NEWPASS7. The plain text is kept as well only where the record already holds one.
TEST_F(KavuserTest, APasswordIsStoredAsTheEditorStoresItAndNeverLogged) {
  Result result = Run({"passwd", "1"}, "NewPass7");
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "passwd 1 Ann Lee: password changed\n");
  std::vector<UserRecord> expected = users_;
  expected[1].PasswordCrc = NameChecksum("NEWPASS7");
  expected[1].KeptPassword.Set("NEWPASS7");
  // Byte 0 holds the length and bytes 1 to 8 the eight letters, so the rest of the field starts at
  // byte 9. It must be zero: nothing of what stood there before may remain behind the new text.
  std::fill(expected[1].KeptPassword.bytes.begin() + 9, expected[1].KeptPassword.bytes.end(), 0);
  ExpectBoard(expected);
  EXPECT_EQ(LastLogLine(), "14:05 : kavuser: passwd 1 Ann Lee: password changed");
  // A board that keeps no passwords gets none kept.
  result = Run({"passwd", "Bob Ray"}, "other");
  EXPECT_EQ(result.code, 0);
  // The kept password of record 2 is empty, so the checksum is the one thing expected to change;
  // KeptPassword stays as the rig made it.
  expected[2].PasswordCrc = NameChecksum("OTHER");
  ExpectBoard(expected);
  // The log is searched for both spellings of both passwords, the typed one and the stored one,
  // after two successful changes have written their lines.
  const std::string log = board_.Read(kLogFile);
  for (const char* secret : {"NewPass7", "NEWPASS7", "other", "OTHER"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // Too long, or no line at all: nothing written.
  for (const std::optional<std::string>& input :
       {std::optional<std::string>("1234567890123456"), std::optional<std::string>()}) {
    result = Run({"passwd", "1"}, input);
    // Sixteen characters are too many and a missing line gives no password at all; both count as
    // bad input, code 2. `expected` still carries the two earlier changes, which must survive.
    EXPECT_EQ(result.code, 2);
    ExpectBoard(expected);
  }
}

TEST_F(KavuserTest, AddedUsersKeepTheCompanionFilesInStep) {
  // LASTREAD.BBS has four records for four users and is in step, so adding a user must append one
  // record of zeros. USERSXI.BBS has three for four and is out of step: an appended record would
  // land at the wrong user's place, so it is left alone and a warning is given.
  board_.Write("drive_c/RA/LASTREAD.BBS", std::string(4 * kLastReadRecordSize, 'L'));
  board_.Write("drive_c/RA/USERSXI.BBS", std::string(3 * kUsersXiRecordSize, 'X'));
  const Result result = Run({"add", "Fay Ng"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(board_.Read("drive_c/RA/LASTREAD.BBS"),
            std::string(4 * kLastReadRecordSize, 'L') + std::string(kLastReadRecordSize, '\0'));
  EXPECT_EQ(board_.Read("drive_c/RA/USERSXI.BBS"), std::string(3 * kUsersXiRecordSize, 'X'));
  EXPECT_EQ(result.err, "kavuser: USERSXI.BBS not in step with USERS.BBS: not extended\n");
  EXPECT_EQ(LastLogLine(), "14:05 : kavuser: add 4 Fay Ng: new user");
  // Five users now stand against 3 * 200 = 600 bytes of USERSXI.BBS. LASTREAD.BBS grew to five
  // records with the add, so the check has nothing to say of it.
  EXPECT_EQ(Run({"check"}).out,
            "USERSXI.BBS: 600 bytes, not one 200-byte record for each of the 5 users: not in "
            "step with USERS.BBS\n");
}

// --- Reading ---

TEST_F(KavuserTest, TheListAlignsItsColumnsKeepsWhatWhereAsksAndShowsControlCodesAsGlyphs) {
  // An escape code inside a stored name must reach the list as a glyph that takes one column, or
  // the columns after it would shift and the terminal would obey the code.
  users_[3].Name.Set("Cy \x1B[2J");
  for (size_t i = 0; i < users_.size(); ++i)
    users_[i].NumberOfCalls = static_cast<int32_t>(i * 500);
  users_[2].Security = 100;
  WriteBoard();
  Result result = Run({"list"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "Record  Name       Handle  Location  Security  LastDate  NumberOfCalls\n"
            "     0  Sysop Sam          Town 1          10  01-01-94              0\n"
            "     1  Ann Lee            Town 2          10  01-01-94            500\n"
            "     2  Bob Ray    Bobby   Town 3         100  01-01-94           1000\n"
            "     3  Cy \xE2\x86\x90[2J            Town 4          10  01-01-94           1500\n");
  // Conditions add up: a user must meet both. The text matches anywhere in the field and in either
  // case, so TOWN alone would keep all four, and Security=100 then leaves record 2. The columns
  // are as wide as the rows that remain need: Name shrinks from the nine characters of Sysop Sam
  // to the seven of Bob Ray.
  result = Run({"list", "--where", "location=TOWN", "--where=Security=100"});
  EXPECT_EQ(result.out,
            "Record  Name     Handle  Location  Security  LastDate  NumberOfCalls\n"
            "     2  Bob Ray  Bobby   Town 3         100  01-01-94           1000\n");
  // A number is compared as a whole and not as text, so 10 does not find the 100 of record 2.
  // Records 0, 1 and 3 remain, which puts record 3 at position 2 of the array.
  result = Run({"list", "--json", "--where", "Security=10"});
  const nlohmann::json list = nlohmann::json::parse(result.out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]["record"], 3);
  EXPECT_EQ(list[2]["Name"], "Cy \xE2\x86\x90[2J");
  EXPECT_EQ(list[2]["FlagsA"], "--------");
  EXPECT_EQ(list[2]["PasswordCrc"], users_[3].PasswordCrc);
  // The record's raw bytes belong to the export; the list gives the readable fields without them.
  EXPECT_FALSE(list[2].contains("raw"));
  // No match is still a valid document, an empty array, and not an empty output that a JSON reader
  // would refuse.
  EXPECT_EQ(Run({"list", "--json", "--where", "Name=nobody"}).out, "[]\n");
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
}

TEST_F(KavuserTest, ShowGivesEveryFieldAsALineOrAsOneObject) {
  Result result = Run({"show", "bob ray"});
  EXPECT_EQ(result.code, 0);
  // Splits the output at its newlines. A last line without a newline would not be counted, so the
  // count below also holds the final line to having one.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(result.out.substr(start, end - start));
    }
    return out;
  }();
  // Every field, and each bit of Options1 and Options2 by name after its byte.
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0], "Record: 2");
  EXPECT_EQ(lines[1], "Name: Bob Ray");
  EXPECT_EQ(lines[7], "Handle: Bobby");
  EXPECT_EQ(lines[14], "Options1: 188");
  EXPECT_EQ(lines[15], "Deleted: no");
  EXPECT_EQ(lines[18], "ANSI: yes");
  EXPECT_EQ(lines[32], "FlagsA: --------");
  EXPECT_EQ(lines[39], "Security: 10");
  EXPECT_EQ(lines[59], "Protocol: Z");
  const nlohmann::json object = nlohmann::json::parse(Run({"show", "2", "--json"}).out);
  EXPECT_EQ(object["record"], 2);
  EXPECT_EQ(object["Handle"], "Bobby");
  EXPECT_EQ(object["Deleted"], false);
  // The object has as many members as there were lines, 64, the record number among them.
  EXPECT_EQ(object.size(), 64u);
}

// --- Export and import ---

TEST_F(KavuserTest, AnExportImportedRestoresEveryByte) {
  // Zero bytes, control codes, 0xFF, quotes and a backslash are what a readable text or its JSON
  // quoting could lose on the way. They have to come back through the export unharmed.
  users_[1].Comment.Set(testing::Bytes("Ends \x00\x01\xFF with \"quotes\" \\ too"));
  WriteBoard();
  const std::string users_before = board_.Read(kUsersFile);
  const std::string index_before = board_.Read(kIndexFile);
  const Result exported = Run({"export"});
  ASSERT_EQ(exported.code, 0);
  EXPECT_EQ(exported.err, "");
  const nlohmann::json document = nlohmann::json::parse(exported.out);
  EXPECT_EQ(document["format"], "kavuser-users");
  EXPECT_EQ(document["version"], 1);
  ASSERT_EQ(document["users"].size(), 4u);
  // The `raw` member alone holds the whole record, which is how bytes that no named field shows
  // survive the round trip.
  EXPECT_EQ(DecodeBase64(document["users"][1]["raw"].get<std::string>()),
            EncodeUserRecord(users_[1]));
  board_.Write("system/users.json", exported.out);
  // Imported straight back, the export differs from the board in nothing, so no user is listed.
  EXPECT_EQ(Run({"import", "users.json"}).out, "no changes\n");

  // Every user changed meanwhile, and the index scrambled.
  for (const std::string number : {"0", "1", "2", "3"}) {
    // The new names change the index entries too, so the import has to bring back both files and
    // not the user records alone.
    ASSERT_EQ(Run({"set", number, "Security=999", "Name=Changed " + number}).code, 0);
  }
  Result result = Run({"import", "users.json"});
  EXPECT_EQ(result.code, 0);
  // Without --apply the import tells what it would do and writes nothing: the lines begin with
  // "record", and the file is still the changed one just after.
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
            "record 0 Changed 0: Name Changed 0 -> Sysop Sam, Security 999 -> 10");
  EXPECT_NE(board_.Read(kUsersFile), users_before);
  result = Run({"import", "users.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(board_.Read(kUsersFile), users_before);
  EXPECT_EQ(board_.Read(kIndexFile), index_before);
  // The last line in the log is that of record 3, the last user of the document.
  EXPECT_EQ(LastLogLine(),
            "14:05 : kavuser: import 3 Changed 3: Name Changed 3 -> Cy Dee, "
            "Security 999 -> 10");

  // --output writes the same document into a file, which only its owner
  // may read when it is new (the records may hold a kept password), while a
  // file written again keeps the permissions its owner gave it.
  EXPECT_EQ(Run({"export", "--output", "again.json"}).out, "");
  // The relative name is taken from the folder the session runs in, here `system`.
  EXPECT_EQ(board_.Read("system/again.json"), exported.out);
  struct stat info;
  ASSERT_EQ(stat(board_.Path("system/again.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // 0640 differs from the 0600 of a new file, so the second export shows whether it kept the mode
  // it found or set its own again.
  ASSERT_EQ(chmod(board_.Path("system/again.json").c_str(), 0640), 0);
  EXPECT_EQ(Run({"export", "--output", "again.json"}).code, 0);
  ASSERT_EQ(stat(board_.Path("system/again.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(board_.Read("system/again.json"), exported.out);
}

TEST_F(KavuserTest, AnImportChangesTheNamedFieldsOverRawAndAppendsFurtherUsers) {
  nlohmann::json document = nlohmann::json::parse(Run({"export"}).out);
  // The user's `raw` still holds the old Security of 10 and the old date. A named field that
  // differs from it wins, so editing the readable value is enough and the raw bytes need no
  // change.
  document["users"][2]["Security"] = 77;
  document["users"][2]["LastDate"] = "02-03-95";
  // This user has neither a record number nor raw bytes: it is appended, and the fields it does
  // not name get a new user's values.
  document["users"].push_back({{"Name", "Gus Ho"}, {"Location", "Nowhere"}});
  // A record's raw bytes with one byte outside the named fields changed: a
  // raw copy of another record is no addition (see the Name rules' test).
  nlohmann::json copied = document["users"][3];
  // The board ends at record 3, so 40 names no record there. The user is appended in turn after
  // Gus Ho and becomes record 5, not record 40.
  copied["record"] = 40;
  copied["Name"] = "Cy Two";
  std::string raw = *DecodeBase64(copied["raw"].get<std::string>());
  // Flipping the lowest bit of the last byte is enough to make the raw bytes differ from those of
  // record 3.
  raw.back() = static_cast<char>(raw.back() ^ 1);
  copied["raw"] = EncodeBase64(raw);
  document["users"].push_back(copied);
  board_.Write("system/edited.json", document.dump());
  Result result = Run({"import", "edited.json"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "record 2 Bob Ray: LastDate 01-01-94 -> 02-03-95, Security 10 -> 77\n"
            "add Gus Ho\n"
            "add Cy Two\n");
  // The run above had no --apply: it listed one change and two additions, and the board must still
  // be the one the rig wrote.
  ExpectBoard(users_);
  result = Run({"import", "edited.json", "--apply"});
  EXPECT_EQ(result.code, 0) << result.err;
  std::vector<UserRecord> expected = users_;
  expected[2].Security = 77;
  expected[2].LastDate.Set("02-03-95");
  // Its century text was empty; the board keeps them (record 1 has some).
  expected[2].LastDateCentury.Set("19");
  UserRecord gus{};
  SetNewUserValues(gus);
  gus.Name.Set("Gus Ho");
  gus.Location.Set("Nowhere");
  expected.push_back(gus);
  // The expected record is that of Cy Dee with two differences. The name comes from the named
  // field over the raw bytes, and the flipped bit at the record's end lands in Reserved997, which
  // shows that raw bytes outside the named fields are taken over as given.
  UserRecord cy_two = users_[3];
  cy_two.Name.Set("Cy Two");
  cy_two.Reserved997.back() ^= 1;
  expected.push_back(cy_two);
  ExpectBoard(expected);
  EXPECT_EQ(result.out,
            "import 2 Bob Ray: LastDate 01-01-94 -> 02-03-95, Security 10 -> 77\n"
            "import 4 Gus Ho: added\n"
            "import 5 Cy Two: added\n");
}

TEST_F(KavuserTest, ADocumentThatIsNotValidOrNamesABadValueWritesNothing) {
  const std::string raw = EncodeBase64(EncodeUserRecord(users_[1]));
  // Wraps a users list in a correct head, so in those cases the error can come only from the users
  // and not from the document around them.
  auto wrapped = [](const std::string& users) {
    return R"({"format": "kavuser-users", "version": 1, "users": [)" + users + "]}";
  };
  // "user N" counts places in the array from 1, while "(record N)" is the record number on the
  // board, counted from 0. So in the case with two users, user 2 is record 1. There the first
  // user's change is good, and still nothing of the document may be written. AAAA is sound Base64
  // but decodes to 3 bytes, not to 1016.
  const std::pair<std::string, std::string> cases[] = {
      {"{not json", "not a JSON document"},
      {R"({"format": "other", "version": 1, "users": []})", "not a \"kavuser-users\" document"},
      {R"({"format": "kavuser-users", "version": 2, "users": []})",
       "version 1 is the one understood"},
      {R"({"format": "kavuser-users", "version": 1})", "no \"users\" array"},
      {wrapped("[1]"), "user 1: not an object"},
      {wrapped(R"({"record": 1, "Bogus": 1})"), "user 1: unknown field \"Bogus\""},
      {wrapped(R"({"record": 1, "Security": "10"})"), "user 1: Security: not a whole number"},
      {wrapped(R"({"record": 1, "Security": 1.5})"), "user 1: Security: not a whole number"},
      {wrapped(R"({"record": 1, "Name": 5})"),
       "user 1: Name: not a text of the board's characters"},
      {wrapped(R"({"record": 1, "Name": "A\u001bB"})"),
       "user 1: Name: not a text of the board's characters"},
      {wrapped(R"({"record": 1, "raw": "AAAA"})"),
       "user 1: \"raw\" is not a record's 1016 bytes in Base64"},
      {wrapped(R"({"record": -1})"), "user 1: \"record\" is not a record number"},
      {wrapped(R"({"record": 1}, {"record": 1})"), "user 2: record 1 given twice"},
      {wrapped(R"({"record": 0, "Security": 1}, {"record": 1, "raw": ")" + raw +
               R"(", "Security": 70000})"),
       "user 2 (record 1): Security: a number from 0 to 65535"},
      {wrapped(R"({"record": 2, "LastDate": "1995"})"),
       "user 1 (record 2): LastDate: a date as MM-DD-YY, or empty"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    board_.Write("system/bad.json", text);
    // With --apply, so that writing was asked for and the refusal alone keeps the files as they
    // are.
    const Result result = Run({"import", "bad.json", "--apply"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "kavuser: bad.json: " + error + ": nothing written\n");
    ExpectBoard(users_);
  }
  // A document that cannot be found counts as bad input too, code 2.
  EXPECT_EQ(Run({"import", "missing.json"}).code, 2);
}

TEST_F(KavuserTest, AnImportIsRefusedWhileAnyoneIsOnLineUnlessTheSysopSaysNobodyIs) {
  board_.Write("system/one.json", R"({"format": "kavuser-users", "version": 1, "users": [)"
                                  R"({"record": 0, "Security": 1}]})");
  // The caller's name belongs to none of the four users, and the document changes record 0. The
  // import is refused all the same: unlike `set`, which looks at the one user it changes, it asks
  // for nobody at all on line.
  board_.Write(kOnlineFile, EncodeOnlineRecord("") + EncodeOnlineRecord("Some Caller"));
  Result result = Run({"import", "one.json", "--apply"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "kavuser: Some Caller is on line (USERON.BBS): no user imported (after a crash that "
            "left callers there, --ignore-online imports all the same)\n");
  ExpectBoard(users_);
  // After a crash: the caller left in USERON.BBS is not on line.
  result = Run({"import", "one.json", "--apply", "--ignore-online"});
  EXPECT_EQ(result.code, 0) << result.err;
  users_[0].Security = 1;
  ExpectBoard(users_);
  // Security is 1 by now, so the document asks for 2; with the old one the last run would have
  // nothing to write and would prove nothing.
  users_[0].Security = 2;
  board_.Write("system/one.json", R"({"format": "kavuser-users", "version": 1, "users": [)"
                                  R"({"record": 0, "Security": 2}]})");
  // The file is there and has two records, but both names are empty. That counts as nobody on
  // line, so the import needs no --ignore-online.
  board_.Write(kOnlineFile, EncodeOnlineRecord("") + EncodeOnlineRecord(""));
  result = Run({"import", "one.json", "--apply"});
  EXPECT_EQ(result.code, 0);
  ExpectBoard(users_);
}

// --- The check ---

TEST_F(KavuserTest, TheCheckNamesEachProblemAndRepairsTheIndex) {
  // `damage` is given a board that is sound and the users it was written from, and spoils one
  // thing. `out` is the whole output, so a second problem reported by mistake fails the case as
  // well.
  struct Case {
    const char* name;
    std::function<void(TestBoard&, std::vector<UserRecord>&)> damage;
    std::string out;
    int code;
  };
  // The sizes follow from the records: 4 * 1016 + 3 = 4067 bytes with three stray ones, 24 bytes
  // for three index entries of 8, and 5 * 400 = 2000 where four users need 1600. The stale entry
  // is at byte 16, 2 * 8, the place of record 2. For the name used thrice the index is written
  // anew with the users, so that the names are the one thing wrong.
  const Case cases[] = {
      {"a sound board", [](auto&, auto&) {}, "no problems: 4 users\n", 0},
      {"a partial record",
       [](TestBoard& b, auto& u) { b.Write(kUsersFile, EncodeUsers(u) + "xyz"); },
       "USERS.BBS: 4067 bytes, 4 whole records and 3 bytes more\n", 1},
      {"no index", [](TestBoard& b, auto&) { b.Remove(kIndexFile); }, "USERSIDX.BBS is missing\n",
       1},
      {"a short index",
       [](TestBoard& b, auto& u) { b.Write(kIndexFile, IndexOf(u).substr(0, 24)); },
       "USERSIDX.BBS: 24 bytes, not one 8-byte entry for each of the 4 users\n", 1},
      {"a stale entry",
       [](TestBoard& b, auto& u) {
         UserRecord renamed = u[2];
         renamed.Name.Set("Old Name");
         b.Write(kIndexFile, IndexOf(u).replace(16, 8, EncodeIndexRecord(IndexRecordFor(renamed))));
       },
       "USERSIDX.BBS entry 2: not the checksums of the Name and Handle of record 2\n", 1},
      {"the same name thrice",
       [](TestBoard& b, auto& u) {
         u[0].Name.Set("BOB RAY");
         u[3].Name.Set("bob ray");
         b.Write(kUsersFile, EncodeUsers(u));
         b.Write(kIndexFile, IndexOf(u));
       },
       "records 0, 2 and 3 have the same Name: BOB RAY\n", 1},
      {"LASTREAD.BBS out of step",
       [](TestBoard& b, auto&) { b.Write("drive_c/RA/LASTREAD.BBS", std::string(400 * 5, 0)); },
       "LASTREAD.BBS: 2000 bytes, not one 400-byte record for each of the 4 users: not in step "
       "with USERS.BBS\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A board for each case, as a damage left in place would be reported again in the next one.
    // The fixture's Run is bound to its own board, so the session is made here.
    TestBoard board;
    testing::WriteEditorConfig(board);
    std::vector<UserRecord> users = users_;
    board.Write(kUsersFile, EncodeUsers(users));
    board.Write(kIndexFile, IndexOf(users));
    c.damage(board, users);
    Session session(board);
    FakeShellIo io;
    EXPECT_EQ(RunKavuser(session.platform(), io, {"check"}), c.code);
    EXPECT_EQ(io.out, c.out);
  }
  // The index rebuilt through the whole-file replace: the check is then clean.
  board_.Write(kIndexFile, "short");
  Result result = Run({"check", "--repair-index"});
  // The problem is still named in the output, but since it was repaired in the same run the code
  // is 0 and not 1.
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "USERSIDX.BBS: 5 bytes, not one 8-byte entry for each of the 4 users\n"
            "USERSIDX.BBS rebuilt: 4 entries\n");
  ExpectBoard(users_);
  EXPECT_EQ(LastLogLine(), "14:05 : kavuser: check: USERSIDX.BBS rebuilt: 4 entries");
  EXPECT_EQ(Run({"check"}).out, "no problems: 4 users\n");
}

// --- The board's place and the file layer ---

TEST_F(KavuserTest, TheUsersFolderComesFromTheConfigurationOrFromUsers) {
  // Without its configuration kavuser cannot tell where the users are. The board's files are all
  // in place, so the error comes from the missing KAV-EDIT.CFG alone.
  board_.Remove("system/KAV-EDIT.CFG");
  Result result = Run({"show", "0"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "kavuser: no KAV-EDIT.CFG in the current folder (run where kav-edit runs, or give "
            "--users FOLDER)\n");
  // --users replaces what the configuration would say, and writing works as well as reading: both
  // files must show the change.
  result = Run({"--users", board_.Path("drive_c/RA"), "set", "1", "Security=3"});
  EXPECT_EQ(result.code, 0) << result.err;
  users_[1].Security = 3;
  ExpectBoard(users_);
  // This folder is there but lies one level above the users. The message gives the path on this
  // machine that was tried.
  result = Run({"--users", board_.Path("drive_c"), "list"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "kavuser: " + board_.Path("drive_c") + "/USERS.BBS does not exist\n");
}

TEST_F(KavuserTest, AFailedWriteGivesTheRunTimeErrorReportAndLeavesTheRecord) {
  const Result result = Run({"set", "1", "Security=20"}, std::nullopt, [](Session& session) {
    session.files().set_fault_hook([](FileOp op, const std::string& path) {
      // A number other than 0 makes the operation fail with that errno, and 0 lets it through.
      // USERSIDX.BBS does not contain the text USERS.BBS, so the index could still be written; the
      // test also shows that it was not altered.
      return op == FileOp::kWrite && path.find("USERS.BBS") != std::string::npos ? EIO : 0;
    });
  });
  // The exit code is the number of the run-time error. The report names the file as the board
  // knows it, with its DOS path, and the line that announces a change is not printed, as none took
  // place.
  EXPECT_EQ(result.code, EIO);
  EXPECT_EQ(result.report, "Runtime error 5 at write C:\\RA\\USERS.BBS");
  EXPECT_EQ(result.out, "");
  ExpectBoard(users_);
}

TEST_F(KavuserTest, ARecordAnotherProgramHoldsLockedIsNotWritten) {
  {
    // Records are 1016 bytes long, so record 1 begins at byte 1016, and the lock covers just that
    // record. It lasts as long as the braces around it, which frees the file for the next part.
    testing::LockHolder board(board_.Path(kUsersFile), 1 * 1016, 1016);
    const Result result = Run({"set", "1", "Security=20"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "kavuser: record 1 is locked by another program: not written\n");
    ExpectBoard(users_);
  }
  {
    // Four users fill bytes 0 to 4063, so this lock lies past the end of the file, on the place
    // the next record would take. An add has to respect it although no user is stored there yet.
    testing::LockHolder board(board_.Path(kUsersFile), 4 * 1016, 1016);
    const Result result = Run({"add", "Hal"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "kavuser: the user files are locked by another program: no user added\n");
    ExpectBoard(users_);
  }
  // With both locks gone the same command succeeds, so it was the lock that stopped it before.
  EXPECT_EQ(Run({"set", "1", "Security=20"}).code, 0);
}

// --- The real program ---

TEST_F(KavuserTest, TheBuiltProgramGivesItsExitCodesAndItsOutput) {
  const std::string system = board_.Path("system");
  const std::string drive_c = board_.Path("drive_c");
  ProgramRun run = RunBuilt(system, drive_c, {"show", "1"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The text up to Location is compared, which is the record number and the name.
  EXPECT_EQ(run.out.substr(0, run.out.find("Location")), "Record: 1\nName: Ann Lee\n");
  run = RunBuilt(system, drive_c, {"set", "Ann Lee", "Security=12"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "set 1 Ann Lee: Security 10 -> 12\n");
  run = RunBuilt(system, drive_c, {"passwd", "1"}, "hunter2\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The fixture's users have to follow what the built program did, as ExpectBoard compares the
  // files with them. The newline sent after hunter2 ends the line and is not part of the password.
  users_[1].Security = 12;
  SetUserPassword(users_[1], "hunter2",
                  PasswordRules{NameCase::kAsciiOnly, KeptPasswords::kAsRecordShows});
  ExpectBoard(users_);
  run = RunBuilt(system, drive_c, {"set", "7", "Security=1"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "kavuser: no record 7: USERS.BBS holds 4 users\n");
  run = RunBuilt(system, drive_c, {"list", "--bogus"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kavuser: unknown option --bogus (see kavuser --help)\n");
  run = RunBuilt(system, drive_c, {"--help"});
  EXPECT_EQ(run.code, 0);
  // rfind from position 0 finds the text only at the very start, so the help has to begin with
  // this line.
  EXPECT_EQ(run.out.rfind("Usage: kavuser [--users FOLDER] COMMAND [ARGUMENTS]\n", 0), 0u);
  // -h behind a command gives the general help too, the same text as --help alone.
  EXPECT_EQ(RunBuilt(system, drive_c, {"list", "-h"}).out, run.out);
  run = RunBuilt(system, drive_c, {"check"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "no problems: 4 users\n");
  // Its own options reach it: none is refused as the other programs refuse
  // theirs.
  run = RunBuilt(system, drive_c, {"--users", board_.Path("drive_c/RA"), "check"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "no problems: 4 users\n");
  run = RunBuilt(system, drive_c, {"list", "--json", "--where", "Name=ann"});
  EXPECT_EQ(run.code, 0) << run.err;
  // A part of the name in lower case is enough: ann is found in Ann Lee and in no other of the
  // four names.
  EXPECT_EQ(nlohmann::json::parse(run.out).size(), 1u);
  // After -- the rest are plain arguments, so 1 is still taken as the user to show.
  run = RunBuilt(system, drive_c, {"show", "--", "1"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The index stays empty from here on. That is why the end of the test compares USERS.BBS alone
  // and does not call ExpectBoard.
  board_.Write(kIndexFile, "");
  EXPECT_EQ(RunBuilt(system, drive_c, {"check"}).code, 1);
  chmod(board_.Path(kUsersFile).c_str(), 0444);
  run = RunBuilt(system, drive_c, {"set", "1", "Security=1"});
  // The write permission is given back before the results are looked at.
  chmod(board_.Path(kUsersFile).c_str(), 0644);
  // Refused alike whoever runs it, root too, and the record is as it was.
  EXPECT_EQ(run.code, 5);
  EXPECT_EQ(run.err, "Runtime error 5 at write C:\\RA\\USERS.BBS\nC:\\RA\\USERS.BBS is " +
                         board_.Path(kUsersFile) +
                         " on this machine: it is read-only (it has no write permission bit), "
                         "and a read-only file is not written. Give it a write permission bit to "
                         "let the program write it.\n");
  EXPECT_EQ(board_.Read(kUsersFile), EncodeUsers(users_));
}

// A copy of USERS.BBS whose name differs only in case, as a restore from
// another machine leaves it: no command writes either file, the report
// names both, and the check tells of them.
TEST_F(KavuserTest, NothingIsWrittenBesideAFileOfTheSameNameInAnotherCase) {
  const std::string system = board_.Path("system");
  const std::string drive_c = board_.Path("drive_c");
  std::vector<UserRecord> copy = users_;
  // The one difference between the two files: 77 here against 10 in USERS.BBS. The `show` at the
  // end of the test tells by it which of them was read.
  copy[1].Security = 77;
  board_.Write("drive_c/RA/Users.Bbs", EncodeUsers(copy));
  // Four records of 400 bytes for four users: the file is in step, so an add that went through
  // would extend it. Its unchanged bytes therefore mean something in the comparison.
  board_.Write("drive_c/RA/LASTREAD.BBS", std::string(400 * 4, 'L'));
  // The log is there, as kav-edit keeps it: made ready before a write, it
  // takes nothing more from a refused one.
  board_.Write(kLogFile, "an earlier line\r\n");
  const std::vector<std::string> files = {kUsersFile, "drive_c/RA/Users.Bbs", kIndexFile,
                                          "drive_c/RA/LASTREAD.BBS", kLogFile};
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(board_.Read(file));
  const std::string note = "C:\\RA\\USERS.BBS stands for two files on this machine, " +
                           board_.Path(kUsersFile) + " and " + board_.Path("drive_c/RA/Users.Bbs") +
                           ", whose names differ only in case: nothing is written to either. "
                           "Rename or remove the one the board does not use.\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // The three commands are stopped at different steps. `set` and `passwd` fail when they come to
  // write the record, `add` when it opens the file, and the same note follows each time.
  const Case cases[] = {
      {{"set", "1", "Security=12"}, "Runtime error 5 at write C:\\RA\\USERS.BBS\n" + note},
      {{"add", "New Guy"}, "Runtime error 5 at open C:\\RA\\USERS.BBS\n" + note},
      {{"passwd", "1"}, "Runtime error 5 at write C:\\RA\\USERS.BBS\n" + note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    // The password line is given to all three commands, though `passwd` is the one that asks for
    // it.
    const ProgramRun run = RunBuilt(system, drive_c, c.arguments, "hunter2\n");
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.err, c.err);
    // All five files are compared, so a command that was refused at USERS.BBS but had already
    // touched the index, LASTREAD.BBS or the log would be caught.
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(board_.Read(files[i]), before[i]) << files[i];
  }
  const ProgramRun check = RunBuilt(system, drive_c, {"check"});
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, board_.Path(kUsersFile) + " and " + board_.Path("drive_c/RA/Users.Bbs") +
                           ": names that differ only in case, one name to the board: nothing is "
                           "written to either (rename or remove the one the board does not use)\n");
  // Reading goes on: the exact spelling is read.
  const ProgramRun show = RunBuilt(system, drive_c, {"show", "1"});
  EXPECT_EQ(show.code, 0);
  EXPECT_NE(show.out.find("Security: 10\n"), std::string::npos) << show.out;
}

// A user file without a write bit: whoever runs kavuser (root too), no
// command writes any file of the board, however far it got.
TEST_F(KavuserTest, AReadOnlyUserFileStopsEveryChangeBeforeItsFirstByte) {
  // Both companion files have four records and so are in step with the users. An add has to extend
  // them, and so it must find out that one of them is read-only before it writes to any other.
  board_.Write("drive_c/RA/LASTREAD.BBS", std::string(400 * 4, 'L'));
  board_.Write("drive_c/RA/USERSXI.BBS", std::string(kUsersXiRecordSize * 4, 'X'));
  board_.Write(kLogFile, "an earlier line\r\n");
  const std::vector<std::string> files = {kUsersFile, kIndexFile, "drive_c/RA/LASTREAD.BBS",
                                          "drive_c/RA/USERSXI.BBS", kLogFile};
  struct Case {
    std::string read_only;
    std::vector<std::string> arguments;
    std::string report;
  };
  // Each file an add extends is made read-only in turn. With USERSXI.BBS closed, the three others
  // could be written, and yet they must stay as they are: a user added in some files and not in
  // the rest would put the board out of step. `set` meets the read-only index with a new Name,
  // because a name is what the index entry is made from.
  const Case cases[] = {
      {kUsersFile, {"set", "1", "Security=12"}, "Runtime error 5 at write C:\\RA\\USERS.BBS"},
      {kUsersFile, {"add", "New Guy"}, "Runtime error 5 at open C:\\RA\\USERS.BBS"},
      {kIndexFile, {"set", "1", "Name=Ann Other"}, "Runtime error 5 at open C:\\RA\\USERSIDX.BBS"},
      {kIndexFile, {"add", "New Guy"}, "Runtime error 5 at open C:\\RA\\USERSIDX.BBS"},
      {"drive_c/RA/LASTREAD.BBS",
       {"add", "New Guy"},
       "Runtime error 5 at open C:\\RA\\LASTREAD.BBS"},
      {"drive_c/RA/USERSXI.BBS", {"add", "New Guy"}, "Runtime error 5 at open C:\\RA\\USERSXI.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read_only + " " + c.arguments[0]);
    std::vector<std::string> before;
    for (const std::string& file : files) before.push_back(board_.Read(file));
    ASSERT_EQ(chmod(board_.Path(c.read_only).c_str(), 0444), 0);
    const Result result = Run(c.arguments);
    // The mode is put back before the expectations, so the next case begins with all files
    // writable but its own, whatever this one shows.
    ASSERT_EQ(chmod(board_.Path(c.read_only).c_str(), 0644), 0);
    EXPECT_EQ(result.code, 5);
    // Run in-process, the run-time error comes back as a report of one line; the longer
    // explanation for the sysop is looked for where the built program is run.
    EXPECT_EQ(result.report, c.report);
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(board_.Read(files[i]), before[i]) << files[i];
  }
}

}  // namespace
}  // namespace kav
