// No password typed anywhere shows on either screen or lands in any file:
// not as typed, not upper- or lower-cased, not shifted or XORed by any
// constant byte (a scrambling that can be reversed). The board's own
// password field keeps its checksum, the only form the file format has.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "companions/pwdedit/pwdedit.h"
#include "platform/file_layer.h"
#include "platform/text.h"
#include "records/password.h"
#include "records/user_record.h"
#include "core/testing/program_run.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RunKavEdit;
using testing::Session;
using testing::TestBoard;

// Whole programs run in-process on scripted keys, and whatever they show, send or store is
// searched for every listed form of the typed password. Watch looks at both screens during the
// program's pauses, TypePassword queues a look after each key, and NoFileHoldsIt sweeps the
// board's folder once a run is over. Leak does the searching, with forms that GiveAways builds
// once per secret. Scripts must be queued before the program is run, because the run consumes
// them. The looks search for what secrets_ holds, so a test that types a second password to be
// kept secret has to list it there first.
const std::string kTyped = "Zebra Quartz 42";  // 15 characters, the longest field

// Folds only A to Z; digits, blanks and bytes above 127 pass through unchanged.
std::string LowerAscii(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// Every form of a password that counts as giving it away.
std::vector<std::string> GiveAways(const std::string& secret) {
  std::vector<std::string> forms;
  // Three spellings times 256 constants times two operations give 1536 forms. At k = 0 both
  // operations yield the spelling itself, so the plain text needs no separate entry. Subtraction
  // is covered too: taking away 1 is the same as adding 255.
  for (const std::string& base : {secret, UpperString(secret), LowerAscii(secret)}) {
    for (int k = 0; k < 256; ++k) {
      std::string shifted = base;
      std::string xored = base;
      for (size_t i = 0; i < base.size(); ++i) {
        // The sum wraps within a byte: 'Z' is 0x5A, and with k = 0xC0 it becomes 0x11A, stored as
        // 0x1A. The cast to unsigned char keeps bytes above 127 from turning negative first.
        shifted[i] = static_cast<char>((static_cast<unsigned char>(base[i]) + k) & 0xFF);
        xored[i] = static_cast<char>(static_cast<unsigned char>(base[i]) ^ k);
      }
      forms.push_back(shifted);
      forms.push_back(xored);
    }
  }
  return forms;
}

// The first give-away of `secret` found in `bytes`, or empty.
std::string Leak(const std::string& bytes, const std::string& secret = kTyped) {
  // Kept for the life of the test program, because Leak runs several times after each key and
  // building 1536 strings each time would be wasteful. An empty entry means the forms are not
  // built yet.
  static std::map<std::string, std::vector<std::string>> forms_of;
  std::vector<std::string>& forms = forms_of[secret];
  if (forms.empty()) forms = GiveAways(secret);
  for (const std::string& form : forms) {
    // The form itself is returned, so a failed comparison with "" prints what was found. Forms may
    // contain zero bytes (a blank XORed by 0x20 is one), which is why std::string searches are
    // used and not C string functions.
    if (bytes.find(form) != std::string::npos) return form;
  }
  return "";
}

class SecretsTest : public ::testing::Test {
 protected:
  // The two records are encoded back to back, with Ann Arbor first, so the user editor opens on
  // her and the checksum test can decode her from the start of the file.
  SecretsTest() {
    board_.WriteMinimalBoard("Sysop Sam", 2);
    std::string users;
    for (const char* name : {"Ann Arbor", "Bob Baker"}) {
      UserRecord user;
      user.Name.Set(name);
      users += EncodeUserRecord(user);
    }
    board_.Write("drive_c/RA/USERS.BBS", users);
  }
  // Both screens as they stand, after every step of a script.
  void Watch(Session& session) {
    // Catches text that is drawn and wiped again between two keys, which a look after each key
    // would miss. The hook holds the session by reference and must not be called after it is gone.
    session.clock().on_sleep = [this, &session](int) { Look(session, "during a pause"); };
  }
  void Look(Session& session, const std::string& when) {
    for (const std::string& secret : secrets_) {
      EXPECT_EQ(Leak(session.local().ToUtf8() + std::string(session.local().RowText(24)), secret),
                "")
          << "the sysop's screen, " << when;
      EXPECT_EQ(Leak(session.caller().ToUtf8(), secret), "") << "the caller's screen, " << when;
      // The sent bytes accumulate over the run, so a password that was sent and then overwritten
      // on the caller's screen is still found here.
      EXPECT_EQ(Leak(session.link().sent(), secret), "") << "sent to the caller, " << when;
    }
  }
  // Types the password one key at a time, looking at both screens after each.
  void TypePassword(Session& session, bool from_caller, const std::string& typed = kTyped) {
    // Only queues the keys and the looks; nothing is typed until the program runs. Enter is left
    // to the test, which may want to send it from the other keyboard.
    for (char c : typed) {
      if (from_caller) {
        session.script().Caller(std::string(1, c));
      } else {
        session.script().Local(std::string(1, c));
      }
      session.script().Then([this, &session] { Look(session, "while typing"); });
    }
  }
  void NoFileHoldsIt() {
    // Walks every folder below the board's root, so logs and files newly made by the run are
    // searched as well. Paths are made relative because the board's Read expects them so.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board_.Path(""))) {
      if (!entry.is_regular_file()) continue;
      const std::string relative =
          std::filesystem::relative(entry.path(), board_.Path("")).string();
      for (const std::string& secret : secrets_) {
        EXPECT_EQ(Leak(board_.Read(relative), secret), "") << relative;
      }
    }
  }

  TestBoard board_;
  // What no screen, byte sent or file may hold in any form.
  std::vector<std::string> secrets_ = {kTyped};
};

TEST_F(SecretsTest, PwdeditsNewPasswordIsKeptOnlyAsAHash) {
  Session session(board_);
  Watch(session);
  session.script().Local("Y");
  TypePassword(session, false);
  session.script().Local("\r");
  EXPECT_EQ(RunPwdedit(session.platform()), 0);
  Look(session, "at the end");
  NoFileHoldsIt();
  const std::vector<std::string> lines = board_.Lines("system/PASSWORD.KAV");
  // Stops the test here when the count is wrong, since the next lines index the first element.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(IsHashedLine(lines[0]));
  EXPECT_TRUE(PasswordMatches(kTyped, lines[0]));

  // Shown again later: that a password is set, never which.
  Session again(board_);
  // A second session on the same board reads the file the first run saved.
  again.script().Local("N");
  EXPECT_EQ(RunPwdedit(again.platform()), 0);
  Look(again, "when shown again");
}

TEST_F(SecretsTest, TheResetOfLockedUsersTakesThePasswordUnseenRightOrWrong) {
  board_.Write("system/PASSWORD.KAV", StorePassword(kTyped) + "\r\n");
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "the right password" : "a wrong one");
    // Both passes share one board, so each starts without the marker. The log is not cleared,
    // which does no harm: each pass looks for its own message, and the failed pass comes first.
    board_.Remove(testing::UnlockedMarkerPath());
    Session session(board_);
    Watch(session);
    session.script().Caller("\r").Caller("R");
    if (right) {
      TypePassword(session, true);
    } else {
      // One character short: 14 of the 15, so the entry must be refused.
      for (char c : std::string("Zebra Quartz 4")) session.script().Caller(std::string(1, c));
    }
    session.script().Caller("\r").Caller("\r").Caller("Q");
    EXPECT_EQ(RunKavEdit(session, {}), 0);
    EXPECT_EQ(board_.Has(testing::UnlockedMarkerPath()), false) << "erased at the end";
    EXPECT_NE(
        board_.Read("system/KAVED.LOG").find(right ? "Users unlocked" : "Reset password failed"),
        std::string::npos);
    Look(session, "at the end");
    NoFileHoldsIt();
  }
}

TEST_F(SecretsTest, AUsersNewPasswordLeavesOnlyItsChecksum) {
  Session session(board_);
  Watch(session);
  session.script().Caller("\r").Caller("U").Caller("D").Caller("Y");
  TypePassword(session, true);
  session.script().Caller("\r").Caller("*").Caller("Y").Caller("\x1b").Caller("Q");
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  Look(session, "at the end");
  NoFileHoldsIt();
  // The file holds two records; the decoding starts at its beginning, where the fixture put Ann.
  const UserRecord ann = DecodeUserRecord(board_.Read("drive_c/RA/USERS.BBS"));
  // The checksum is taken over the upper-case form, so the test folds the password before
  // comparing.
  EXPECT_EQ(ann.PasswordCrc, NameChecksum(UpperString(kTyped)));
  EXPECT_NE(board_.Read("system/KAVED.LOG").find("Password changed for user: Ann Arbor"),
            std::string::npos);
}

// The configuration menu: its gate, the password change and the removal.
class ConfigurationSecretsTest : public SecretsTest {
 protected:
  // The base constructor has already written the minimal board, so the configuration exists to be
  // read back. Only its third line (index 2) is replaced, with the hash of the upper-case
  // password; that is why the gate accepts lower case too.
  ConfigurationSecretsTest() {
    std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
    lines[2] = StorePassword(UpperString(kTyped));
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(lines));
  }
  std::string PasswordLine() const { return board_.Lines("system/KAV-EDIT.CFG").at(2); }
};

TEST_F(ConfigurationSecretsTest, TheGateTakesThePasswordUnseenRightOrWrong) {
  struct Case {
    const char* what;
    std::string typed;
    bool from_caller;
  };
  const Case cases[] = {
      {"the right password, typed by the caller", kTyped, true},
      {"the right one in lower case, at the console", LowerAscii(kTyped), false},
      {"a wrong one, one character short", kTyped.substr(0, 14), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a failure logged by one case would still be found by the next, whose check
    // reads the whole log.
    board_.Remove("system/KAVED.LOG");
    const std::string before = board_.Read("system/KAV-EDIT.CFG");
    Session session(board_);
    Watch(session);
    session.script().Caller("\r").Caller("C");
    TypePassword(session, c.from_caller, c.typed);
    session.script().Caller("\r").Then([&] { Look(session, "after Enter"); });
    // Length decides: both right entries have 15 characters, the wrong one 14. A new wrong case of
    // full length would need its own flag.
    const bool right = c.typed.size() == kTyped.size();
    // Only an accepted password opens the menu, so only then is there a menu to leave before Q.
    if (right) session.script().Caller("X");
    session.script().Caller("Q");
    EXPECT_EQ(RunKavEdit(session, {}), 0);
    Look(session, "at the end");
    NoFileHoldsIt();
    EXPECT_EQ(board_.Read("system/KAV-EDIT.CFG"), before);
    EXPECT_EQ(
        board_.Read("system/KAVED.LOG").find("Configuration password failed") != std::string::npos,
        !right);
  }
}

TEST_F(ConfigurationSecretsTest, ChangingOrRemovingThePasswordLeavesNoFormOfEither) {
  const std::string kNew = "Night Owl 7 Gig";  // 15 characters, the longest entry
  struct Case {
    const char* what;
    std::string typed;  // at "Enter A New Password"
    bool removed;
  };
  const Case cases[] = {
      {"changed", kNew, false},
      {"removed with blanks", "   ", true},
  };
  // Both passwords are searched for in both cases. The three blanks are left out on purpose: they
  // would be found on nearly any screen.
  secrets_ = {kTyped, kNew};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
    // The first case leaves the new password stored, so the old one is put back for the second
    // case's gate to accept.
    lines[2] = StorePassword(UpperString(kTyped));
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(lines));
    board_.Remove("system/KAVED.LOG");
    Session session(board_);
    Watch(session);
    session.script().Caller("\r").Caller("C");
    TypePassword(session, true, kTyped);
    session.script().Caller("\r").Then([&] { Look(session, "in the menu"); });
    session.script().Caller("C");
    TypePassword(session, true, c.typed);
    session.script().Caller("\r").Then([&] { Look(session, "after the change"); });
    // Esc leaves the configuration menu and saves, so the file is checked only after this key.
    session.script().Caller("\x1b").Then([&] { Look(session, "after the save"); });
    session.script().Caller("Q");
    EXPECT_EQ(RunKavEdit(session, {}), 0);
    Look(session, "at the end");
    NoFileHoldsIt();
    if (c.removed) {
      EXPECT_EQ(PasswordLine(), NoPasswordLine());
    } else {
      EXPECT_TRUE(IsHashedLine(PasswordLine()));
      EXPECT_TRUE(PasswordMatches(UpperString(kNew), PasswordLine()));
      // Shows that the new hash replaced the old one, and that the line does not merely accept
      // anything.
      EXPECT_FALSE(PasswordMatches(UpperString(kTyped), PasswordLine()));
    }
  }
}

}  // namespace
}  // namespace kav
