// The board's users shared with EleBBS: a user kavuser writes is found at
// EleBBS's log-on with the password kavuser gave, and a caller EleBBS signs
// up is read by kavuser as EleBBS wrote him, his date format included.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "peer/testing/peer_board.h"
#include "platform/cp437.h"

namespace kav {
namespace {

using testing::BoardCall;
using testing::BoardCrc;
using testing::PeerBoard;
using testing::ProgramRun;

class ElebbsUsersTest : public testing::PeerBoardTest {};

constexpr char kNamePrompt[] = "Please enter your full name: ";
constexpr char kNoMail[] = "You have no new mail in your mail-box.";
constexpr char kMenuPrompt[] = "Select: D)oor  G)oodbye: ";
// USERS.BBS: a record is 1016 bytes; the name a Pascal string of 35 at 0,
// the security a little-endian word at 450, the date format a byte at 916.
constexpr size_t kUserRecordSize = 1016;
constexpr size_t kSecurityOffset = 450;
constexpr size_t kDateFormatOffset = 916;

// The value of `field` in kavuser's `show` ("" when it is not there).
std::string ShownField(const ProgramRun& show, const std::string& field) {
  const std::string key = "\n" + field + ": ";
  const std::string text = "\n" + show.output;
  const size_t at = text.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

// After the password: the mail-box check, two seconds later the menu; G
// logs off and EleBBS ends.
void LogOffFromTheMenu(BoardCall& call) {
  ASSERT_TRUE(call.Await(kNoMail)) << call.Tail();
  ASSERT_TRUE(call.Await(kMenuPrompt)) << call.Tail();
  call.Type("G");
  EXPECT_EQ(call.run().WaitForExit(), 0) << call.Tail();
}

// A new caller's answers to EleBBS's sign-up questions.
struct NewCaller {
  std::string name;
  std::string home_phone;
  std::string data_phone;
  std::string password;
};

// EleBBS's questions to a new caller, in its order, answered; he comes to
// the mail-box check.
void SignUp(BoardCall& call, const NewCaller& caller) {
  const struct {
    const char* prompt;
    std::string answer;
  } sign_up[] = {
      {kNamePrompt, caller.name + "\r"},
      {"Did you enter your name correctly (Y/n)? ", "Y"},
      {"Would you like ANSI colour and graphics (Y/n)? ", "Y"},
      {"Would you like AVATAR codes to be sent (y/N)? ", "N"},
      {"Use the full screen message viewer (Y/n)? ", "Y"},
      {"How many lines does your display have (10-66, Enter=24): ", "\r"},
      {"Would you like to pause after each screen page (Y/n)? ", "Y"},
      {"Do you want screen clearing codes to be sent (Y/n)? ", "Y"},
      {"Where are you calling from? ", "Berlin\r"},
      {"What is your sex? (M)ale or (F)emale:", "M"},
      {"Please enter your home/voice phone number:", caller.home_phone + "\r"},
      {"Is this correct (Y/n)? ", "Y"},
      {"Please enter your business/data phone number:", caller.data_phone + "\r"},
      {"Is this correct (Y/n)? ", "Y"},
      {"Enter your password to use: ", caller.password + "\r"},
      {"Please re-enter for verification: ", caller.password + "\r"},
      {"Did you enter all the above information correctly (Y/n)? ", "Y"},
  };
  for (const auto& step : sign_up) {
    ASSERT_TRUE(call.Answer(step.prompt, step.answer)) << step.prompt << "\n" << call.Tail();
  }
}

// A known user's log-on: found, his password taken, and off again.
void LogOn(const PeerBoard& board, const std::string& name, const std::string& password) {
  BoardCall call(board);
  ASSERT_TRUE(call.Answer(kNamePrompt, name + "\r")) << call.Tail();
  ASSERT_TRUE(call.Answer("Password: ", password + "\r")) << name << "\n" << call.Tail();
  LogOffFromTheMenu(call);
}

TEST_F(ElebbsUsersTest, AUserKavuserAddsIsFoundAtTheLogOnAndTheBoardTakesOnlyHisPassword) {
  const std::string crc = std::to_string(BoardCrc("GEHEIM42"));
  const struct Case {
    const char* what;
    // kavuser's arguments that give Anna Schmidt her password, and its input.
    std::vector<std::string> password_by;
    const char* input;
    const char* typed;  // at the log-on, three times when refused
    bool taken;
  } cases[] = {
      {"passwd, typed as given", {"passwd", "anna schmidt"}, "Geheim42\n", "Geheim42", true},
      {"passwd, typed in other case", {"passwd", "0"}, "Geheim42\n", "gEHEIM42", true},
      {"set PasswordCrc", {"set", "Anna Schmidt", "PasswordCrc=" + crc}, "", "Geheim42", true},
      {"passwd, another password typed", {"passwd", "0"}, "Geheim42\n", "Geheim24", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerBoard board;
    board.StartEmptyUserFiles();
    // ANSI, the language and the sex given: EleBBS asks for none of them.
    const ProgramRun add =
        board.Kavuser({"add", "Anna Schmidt", "Security=100", "Options1=8", "Language=1", "Sex=2"});
    ASSERT_EQ(add.exit_code, 0) << add.output;
    const ProgramRun password = board.Kavuser(c.password_by, c.input);
    ASSERT_EQ(password.exit_code, 0) << password.output;

    BoardCall call(board);
    ASSERT_TRUE(call.Answer(kNamePrompt, "Anna Schmidt\r")) << call.Tail();
    ASSERT_TRUE(call.Await("Scanning user-file ...")) << call.Tail();
    ASSERT_TRUE(call.Answer("Password: ", std::string(c.typed) + "\r")) << call.Tail();
    if (c.taken) {
      ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));
      EXPECT_EQ(call.Since(0).find("Incorrect"), std::string::npos) << call.Tail();
    } else {
      for (int retry = 0; retry < 2; ++retry) {
        ASSERT_TRUE(call.Await("Incorrect, try again.")) << call.Tail();
        ASSERT_TRUE(call.Answer("Password: ", std::string(c.typed) + "\r")) << call.Tail();
      }
      ASSERT_TRUE(call.Await("Access denied!")) << call.Tail();
      call.run().WaitForExit();
      EXPECT_EQ(call.Since(0).find(kMenuPrompt), std::string::npos) << call.Tail();
    }
    // EleBBS wrote the record back (a call counted only when he got in);
    // kavuser reads it, and the index is still in step with it.
    const ProgramRun show = board.Kavuser({"show", "Anna Schmidt"});
    ASSERT_EQ(show.exit_code, 0) << show.output;
    EXPECT_EQ(ShownField(show, "NumberOfCalls"), c.taken ? "1" : "0") << show.output;
    EXPECT_EQ(ShownField(show, "Security"), "100") << show.output;
    EXPECT_EQ(ShownField(show, "PasswordCrc"), crc) << show.output;
    const ProgramRun check = board.Kavuser({"check"});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(check.output, "no problems: 1 users\n");
    EXPECT_EQ(board.Read("msgbase/users.bbs").size(), kUserRecordSize);
  }
}

TEST_F(ElebbsUsersTest, ACallerTheBoardSignsUpIsReadByKavuserAsTheBoardWroteHim) {
  PeerBoard board;
  BoardCall call(board);
  ASSERT_NO_FATAL_FAILURE(SignUp(call, {"Test Caller", "030-1234567", "030-7654321", "Secret1"}));
  ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));

  const std::string users = board.Read("msgbase/users.bbs");
  ASSERT_EQ(users.size(), kUserRecordSize);
  const std::string name = users.substr(1, static_cast<unsigned char>(users[0]));
  const unsigned security = static_cast<unsigned char>(users[kSecurityOffset]) |
                            static_cast<unsigned char>(users[kSecurityOffset + 1]) << 8;
  EXPECT_EQ(name, "Test Caller");
  EXPECT_NE(security, 0u);

  // Found by his name in any case, every field as he gave it.
  const ProgramRun show = board.Kavuser({"show", "TEST CALLER"});
  ASSERT_EQ(show.exit_code, 0) << show.output;
  const struct {
    const char* field;
    std::string value;
  } fields[] = {
      {"Record", "0"},
      {"Name", name},
      {"Security", std::to_string(security)},
      {"Location", "Berlin"},
      {"HomePhone", "030-1234567"},
      {"DataPhone", "030-7654321"},
      {"PasswordCrc", std::to_string(BoardCrc("SECRET1"))},
      {"NumberOfCalls", "1"},
      {"ScreenLength", "24"},
  };
  for (const auto& field : fields) {
    EXPECT_EQ(ShownField(show, field.field), field.value) << field.field << "\n" << show.output;
  }
  const ProgramRun list = board.Kavuser({"list", "--where", "Name=test caller"});
  EXPECT_EQ(list.exit_code, 0) << list.output;
  EXPECT_NE(list.output.find("Test Caller"), std::string::npos) << list.output;
  const ProgramRun check = board.Kavuser({"check"});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "no problems: 1 users\n");

  // EleBBS gives its sign-ups its fifth date format, DD-MM-YYYY, beside a
  // CONFIG.RA that says 2.50: kavuser chooses him by it and takes the
  // board's formats.
  const int date_format = static_cast<unsigned char>(users[kDateFormatOffset]);
  EXPECT_EQ(date_format, 5);
  const std::string format = "DateFormat=" + std::to_string(date_format);
  const ProgramRun chosen = board.Kavuser({"list", "--where", format});
  EXPECT_EQ(chosen.exit_code, 0) << chosen.output;
  EXPECT_NE(chosen.output.find("Test Caller"), std::string::npos) << chosen.output;
  const ProgramRun kept = board.Kavuser({"set", "0", format});
  EXPECT_EQ(kept.exit_code, 0) << kept.output;
  EXPECT_EQ(kept.output, "set 0 Test Caller: no change\n");
  const ProgramRun eighth = board.Kavuser({"set", "0", "DateFormat=8"});
  EXPECT_EQ(eighth.exit_code, 0) << eighth.output;
  EXPECT_EQ(static_cast<unsigned char>(board.Read("msgbase/users.bbs")[kDateFormatOffset]), 8);
}

// Users added from both sides stay in step: EleBBS signs a caller up, kavuser
// adds one after him, EleBBS signs up another after that; each logs on, and
// the per-user files grow a record a user.
TEST_F(ElebbsUsersTest, UsersAddedByTheBoardAndByKavuserInTurnAllLogOn) {
  PeerBoard board;
  {
    BoardCall call(board);
    ASSERT_NO_FATAL_FAILURE(SignUp(call, {"Test Caller", "030-1234567", "030-7654321", "Secret1"}));
    ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));
  }
  const std::string lastread = board.Read("msgbase/lastread.bbs");
  ASSERT_FALSE(lastread.empty()) << "EleBBS wrote no LASTREAD.BBS";
  const size_t lastread_record = lastread.size();

  const ProgramRun add =
      board.Kavuser({"add", "Anna Schmidt", "Security=100", "Options1=8", "Language=1", "Sex=2"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  EXPECT_EQ(add.output.rfind("add 1 Anna Schmidt: ", 0), 0u) << add.output;
  ASSERT_EQ(board.Kavuser({"passwd", "1"}, "Geheim42\n").exit_code, 0);
  EXPECT_EQ(board.Read("msgbase/lastread.bbs").size(), 2 * lastread_record);
  // Hers were written after the board's: the board's pointers are as it left them.
  EXPECT_EQ(board.Read("msgbase/lastread.bbs").substr(0, lastread_record), lastread);

  {
    BoardCall call(board);
    ASSERT_NO_FATAL_FAILURE(SignUp(call, {"Carl Caller", "040-1111111", "040-2222222", "Third3"}));
    ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));
  }
  ASSERT_NO_FATAL_FAILURE(LogOn(board, "Anna Schmidt", "Geheim42"));
  ASSERT_NO_FATAL_FAILURE(LogOn(board, "Test Caller", "Secret1"));
  ASSERT_NO_FATAL_FAILURE(LogOn(board, "Carl Caller", "Third3"));

  EXPECT_EQ(board.Read("msgbase/users.bbs").size(), 3 * kUserRecordSize);
  EXPECT_EQ(board.Read("msgbase/usersidx.bbs").size(), 3 * 8u);
  EXPECT_EQ(board.Read("msgbase/lastread.bbs").size(), 3 * lastread_record);
  const struct {
    const char* user;
    const char* name;
    const char* calls;
  } users[] = {
      {"0", "Test Caller", "2"},
      {"1", "Anna Schmidt", "1"},
      {"2", "Carl Caller", "2"},
  };
  for (const auto& user : users) {
    const ProgramRun show = board.Kavuser({"show", user.user});
    EXPECT_EQ(ShownField(show, "Name"), user.name) << show.output;
    EXPECT_EQ(ShownField(show, "NumberOfCalls"), user.calls) << show.output;
  }
  const ProgramRun check = board.Kavuser({"check"});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "no problems: 3 users\n");
}

// Until the console shows `text` now (not only on a screen since cleared).
bool ConsoleShows(testing::PtyRunner& run, std::string_view text, int timeout_ms = 10'000) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    if (run.console().Has(text)) return true;
    if (run.exited()) return false;
    run.Pump(20);
  }
  return run.console().Has(text);
}

// The sysop renames record 0 in kav-edit's user editor (local mode) and
// saves it; `name` as typed on the console (UTF-8).
void RenameInKavEdit(const PeerBoard& board, const std::string& name) {
  testing::PtyRunner run(board.SysopConsole({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(ConsoleShows(run, "[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("u");
  ASSERT_TRUE(ConsoleShows(run, "Record 0 of 0")) << run.console().Dump();
  run.TypeLocal("a");
  ASSERT_TRUE(ConsoleShows(run, "Select:A")) << run.console().Dump();
  run.TypeLocal(std::string(40, '\b') + name + "\r");
  ASSERT_TRUE(ConsoleShows(run, "[A] Users Name: " + name)) << run.console().Dump();
  run.TypeLocal("*");
  ASSERT_TRUE(ConsoleShows(run, "Save this line? Yes or No?")) << run.console().Dump();
  run.TypeLocal("Y");
  // The activity log is the board's text, CP437.
  const std::string saved = " : Saved user: " + Utf8ToCp437(name);
  for (int waited = 0; waited < 10'000; waited += 20) {
    if (board.Read("kavedit/KAVED.LOG").find(saved) != std::string::npos) break;
    run.Pump(20);
  }
  ASSERT_NE(board.Read("kavedit/KAVED.LOG").find(saved), std::string::npos)
      << board.Read("kavedit/KAVED.LOG") << run.console().Dump();
  run.TypeLocal("\x1B");
  ASSERT_TRUE(ConsoleShows(run, "[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
}

// A user renamed by kav-edit or by kavuser logs on by the new name; the
// old one is a stranger to the board.
TEST_F(ElebbsUsersTest, AUserRenamedByTheToolkitLogsOnByTheNewName) {
  const struct { const char* by; } cases[] = {{"kav-edit"}, {"kavuser"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.by);
    PeerBoard board;
    board.StartEmptyUserFiles();
    ASSERT_EQ(
        board.Kavuser({"add", "Anna Schmidt", "Security=100", "Options1=8", "Language=1", "Sex=2"})
            .exit_code,
        0);
    ASSERT_EQ(board.Kavuser({"passwd", "0"}, "Geheim42\n").exit_code, 0);
    if (std::string(c.by) == "kav-edit") {
      ASSERT_NO_FATAL_FAILURE(RenameInKavEdit(board, "Anna Schulz"));
    } else {
      const ProgramRun set = board.Kavuser({"set", "0", "Name=Anna Schulz"});
      ASSERT_EQ(set.exit_code, 0) << set.output;
    }
    ASSERT_NO_FATAL_FAILURE(LogOn(board, "Anna Schulz", "Geheim42"));
    {
      BoardCall call(board);
      ASSERT_TRUE(call.Answer(kNamePrompt, "Anna Schmidt\r")) << call.Tail();
      EXPECT_TRUE(call.Await("Your name was not located in the system user file.")) << call.Tail();
    }
    const ProgramRun check = board.Kavuser({"check"});
    EXPECT_EQ(check.output, "no problems: 1 users\n");
  }
}

// A board file kavuser makes where there was none must be the one the board
// keeps: EleBBS on Linux reads and writes lower-case names (usersidx.bbs),
// and an index made as USERSIDX.BBS beside it is one it never sees, left
// stale by its next sign-up.
TEST_F(ElebbsUsersTest, AnIndexKavuserMakesIsTheOneTheBoardKeepsUpToDate) {
  PeerBoard board;
  std::ofstream(board.Path("msgbase/users.bbs"), std::ios::binary);
  const ProgramRun repair = board.Kavuser({"check", "--repair-index"});
  ASSERT_EQ(repair.exit_code, 0) << repair.output;
  {
    BoardCall call(board);
    ASSERT_NO_FATAL_FAILURE(SignUp(call, {"Test Caller", "030-1234567", "030-7654321", "Secret1"}));
    ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));
  }
  std::vector<std::string> indexes;
  for (const auto& entry : std::filesystem::directory_iterator(board.Path("msgbase"))) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "usersidx.bbs") indexes.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(indexes, std::vector<std::string>{"usersidx.bbs"});
  const ProgramRun check = board.Kavuser({"check"});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "no problems: 1 users\n");
}

// The board upper-cases the CP437 letters ü é ä å ç æ ö ñ in the names it
// indexes and the passwords it checks; a user kavuser adds with one must be
// found by the same rule.
TEST_F(ElebbsUsersTest, AUserWithANationalLetterIsFoundAtTheLogOn) {
  const struct { const char* by; } cases[] = {{"kavuser add"}, {"kav-edit's rename"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.by);
    PeerBoard board;
    board.StartEmptyUserFiles();
    const bool renamed = std::string(c.by) == "kav-edit's rename";
    const ProgramRun add =
        board.Kavuser({"add", renamed ? "Anna Schmidt" : "J\u00FCrgen M\u00FCller", "Security=100",
                       "Options1=8", "Language=1", "Sex=1"});
    ASSERT_EQ(add.exit_code, 0) << add.output;
    // The sysop's console speaks UTF-8; the board's files hold CP437.
    if (renamed) {
      ASSERT_NO_FATAL_FAILURE(RenameInKavEdit(board, "J\u00FCrgen M\u00FCller"));
    }
    const ProgramRun password = board.Kavuser({"passwd", "0"}, "M\u00FCsli42\n");
    ASSERT_EQ(password.exit_code, 0) << password.output;
    ASSERT_EQ(board.Read("msgbase/users.bbs").substr(0, 14),
              "\x0D"
              "J\x81rgen M\x81ller");

    BoardCall call(board);
    // The caller's CP437 terminal sends ü as 0x81.
    ASSERT_TRUE(call.Answer(kNamePrompt, "J\x81rgen M\x81ller\r")) << call.Tail();
    ASSERT_TRUE(call.Await("Scanning user-file ...")) << call.Tail();
    ASSERT_TRUE(call.Answer("Password: ", "m\x81sli42\r")) << call.Tail();
    ASSERT_NO_FATAL_FAILURE(LogOffFromTheMenu(call));
    EXPECT_EQ(call.Since(0).find("not located"), std::string::npos) << call.Tail();
    EXPECT_EQ(board.Read("msgbase/users.bbs").size(), kUserRecordSize) << "signed up a second time";
    const ProgramRun show = board.Kavuser({"show", "0"});
    EXPECT_EQ(ShownField(show, "NumberOfCalls"), "1") << show.output;
  }
}

// A user kavuser adds by a name with national letters, left to the board's
// own rule (KAVEDIT_NAME_CASE unset, CONFIG.ELE beside CONFIG.RA), is
// indexed by the key EleBBS computes, and logs on with a password with one,
// as a caller the board has not yet asked for a language.
TEST_F(ElebbsUsersTest, AUserKavuserAddsWithNationalLettersIsIndexedByTheBoardsKey) {
  PeerBoard board;
  board.StartEmptyUserFiles();
  const ProgramRun add = board.Kavuser({"add", "J\u00FCrgen M\u00FCller", "Security=100"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  const ProgramRun password = board.Kavuser({"passwd", "0"}, "gr\u00FCn\n");
  ASSERT_EQ(password.exit_code, 0) << password.output;
  // The index record: the key of the name as the board upper-cases it (ü
  // to Ü, 0x9A), then the all-ones word, both little-endian.
  auto little_endian = [](uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    return bytes;
  };
  EXPECT_EQ(board.Read("msgbase/usersidx.bbs"), little_endian(BoardCrc("J\x9A"
                                                                       "RGEN M\x9A"
                                                                       "LLER")) +
                                                    little_endian(0xFFFFFFFFu));

  BoardCall call(board);
  ASSERT_TRUE(call.Answer(kNamePrompt, "J\x81rgen M\x81ller\r")) << call.Tail();
  ASSERT_TRUE(call.Answer("Password: ", "gr\x81n\r")) << call.Tail();
  EXPECT_TRUE(call.Await("Select your prefered language")) << call.Tail();
  EXPECT_EQ(call.Since(0).find("not located"), std::string::npos) << call.Tail();
}

}  // namespace
}  // namespace kav
