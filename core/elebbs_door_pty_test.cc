// kav-edit as a door of the peer board EleBBS (../shared/peers/elebbs): a
// Linux board that runs its doors on the caller's own terminal. The door
// script is the README's recipe (KAVEDIT_COM1 names that terminal); the
// caller logs on through EleBBS, takes the door, answers its ANSI question,
// sees the screens a door with a console shows him and nothing of the
// sysop's, and is back at the board's menu when he leaves.
//
// Skipped, with the reason, when the peer board's folder is absent (or
// KAV_PEER_ELEBBS names none) or the
// Debian packages its build needs are not installed (scripts/setup.sh).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "testing/pty_runner.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::RowAt;
using testing::TestBoard;

// ../shared/peers/elebbs beside the project's root, or where KAV_PEER_ELEBBS
// says (a clone kept elsewhere).
std::string PeerFolder() {
  if (const char* named = std::getenv("KAV_PEER_ELEBBS")) return named;
  return std::string(KAV_SOURCE_DIR) + "/../shared/peers/elebbs";
}

// The shell's exit status of `command`.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keys a wait that drops type-ahead may miss: typed again until `shown`
// stands on the caller's screen.
bool TypeCallerUntil(PtyRunner& run, std::string_view keys, std::string_view shown) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    run.TypeCaller(keys);
    if (run.WaitForCaller(shown, 1000)) return true;
  }
  return false;
}

// The main menu as a door with a console of its own shows it to the caller.
Screen MainMenuOfADoorWithAConsole() {
  TestBoard board;
  board.WriteMinimalBoard();
  PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  options.working_directory = board.Path("system");
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  options.with_com1 = true;
  PtyRunner run(options);
  EXPECT_TRUE(run.WaitForCaller("Press Enter To Continue ..."));
  run.TypeCaller("\r");
  EXPECT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  run.Pump(300);
  const Screen menu = run.caller();
  TypeCallerUntil(run, "q", "Thanks for using");
  run.WaitForExit();
  return menu;
}

class EleBbsDoorPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string peer = PeerFolder();
    if (!std::filesystem::exists(peer + "/build.sh")) {
      GTEST_SKIP() << "the peer board is absent: " << peer;
    }
    for (const char* package : {"fpc", "fpc-source-3.2.2", "libc6-dev-i386", "gcc-multilib"}) {
      if (Shell(std::string("dpkg -s ") + package + " >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "the peer board's build needs the Debian package " << package
                     << " (scripts/setup.sh installs it)";
      }
    }
    ASSERT_EQ(Shell(peer + "/build.sh " + ELEBBS_OUT + " >" + ELEBBS_OUT + ".log 2>&1"), 0)
        << "see " << ELEBBS_OUT << ".log";
    // EleBBS keeps paths of at most 60 characters: a short folder of its own.
    char folder[] = "/tmp/kav-ele-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    board_ = folder;
    ASSERT_EQ(Shell(peer + "/make-board.sh " + board_ + "/b >/dev/null"), 0);
    board_ += "/b";
  }
  void TearDown() override {
    if (!board_.empty()) std::filesystem::remove_all(std::filesystem::path(board_).parent_path());
  }

  std::string board_;
};

TEST_F(EleBbsDoorPtyTest, TheDoorOnTheCallersOwnTerminalShowsHimHisScreensAlone) {
  const std::string users = board_ + "/msgbase";
  // A caller the board finds at log-on, with the answers it would ask for.
  std::ofstream(users + "/users.bbs").close();
  std::ofstream(users + "/usersidx.bbs").close();
  std::ofstream(users + "/lastread.bbs").close();
  const std::string kavuser = std::string(KAVUSER_BINARY) + " --users " + users;
  ASSERT_EQ(Shell(kavuser + " add 'Zoe Alden' Security=100 Sex=2 Language=1 >/dev/null"), 0);
  ASSERT_EQ(Shell("printf 'SECRET\\n' | " + kavuser + " passwd 'Zoe Alden' >/dev/null"), 0);
  // The README's recipe, in place of the board's own script.
  {
    std::ofstream door(board_ + "/kavdoor.sh");
    door << "#!/bin/sh\n"
            "BOARD=$(cd \"$(dirname \"$0\")\" && pwd)\n"
            "export KAVEDIT_DRIVE_C=\"$BOARD\"\n"
            "export KAVEDIT_COM1=$(tty)\n"
            "cd \"$BOARD/kavedit\" && exec \"$KAV_BIN/kav-edit\"\n";
  }
  std::filesystem::permissions(board_ + "/kavdoor.sh", std::filesystem::perms::owner_all);

  const Screen reference = MainMenuOfADoorWithAConsole();
  PtyRunOptions options;
  options.binary = std::string(ELEBBS_OUT) + "/elebbs";
  options.arguments = {"-N1"};
  options.working_directory = board_;
  options.environment = {
      {"ELEBBS", board_},
      {"KAV_BIN", std::filesystem::path(KAV_EDIT_BINARY).parent_path().string()}};
  options.com1_is_own_terminal = true;  // EleBBS's line is its standard input and output
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForCaller("Please enter your full name", 20'000)) << run.caller_bytes();
  run.TypeCaller("Zoe Alden\r");
  ASSERT_TRUE(run.WaitForCaller("Password:"));
  run.TypeCaller("SECRET\r");
  ASSERT_TRUE(run.WaitForCaller("Select: D)oor  G)oodbye:")) << RowAt(run.caller(), 24);
  ASSERT_TRUE(TypeCallerUntil(run, "D", "Turn ANSI on? (Y/N)")) << run.caller_bytes();
  const size_t door_began = run.caller_bytes().size();
  ASSERT_TRUE(TypeCallerUntil(run, "Y", "Press Enter To Continue ..."));
  EXPECT_EQ(RowAt(run.caller(), 1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
  EXPECT_EQ(RowAt(run.caller(), 2), "Kav-Edit version 1.0 for Linux");
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  run.Pump(300);
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(RowAt(run.caller(), row), RowAt(reference, row)) << "row " << row;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (reference.At(row, column).character == ' ') continue;
      EXPECT_EQ(run.caller().At(row, column).attr, reference.At(row, column).attr)
          << "row " << row << ", column " << column;
    }
  }
  ASSERT_TRUE(TypeCallerUntil(run, "q", "Select: D)oor  G)oodbye:"));
  const std::string door_bytes = run.caller_bytes().substr(door_began);
  EXPECT_NE(door_bytes.find("Thanks for using The Kavorite User & Menu Editor!"),
            std::string::npos);
  EXPECT_EQ(door_bytes.find("Com Port:"), std::string::npos) << "no status line";
  EXPECT_EQ(door_bytes.find("\x1B[?1049h"), std::string::npos) << "no sysop screen";
  run.TypeCaller("G");
  EXPECT_TRUE(run.WaitForExit(20'000).has_value());

  std::ifstream log(board_ + "/kavedit/KAVED.LOG");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("ZOE ALDEN"), std::string::npos) << text;
  EXPECT_NE(text.find("ANSI emulation required"), std::string::npos) << text;
  EXPECT_EQ(text.find("Ended:"), std::string::npos) << "left with Q: " << text;
}

}  // namespace
}  // namespace kav
