// kav-edit as EleBBS's door: menu item D runs the board's kavdoor.sh, which
// gives kav-edit EleBBS's line as COM1 and a console of its own. The caller
// gets the door's screens on EleBBS's line, and EleBBS takes the call back
// when the door ends. Run as a Linux board runs its doors, on the caller's
// own terminal with no console (the README's recipe), the door shows the
// caller what a door with a console shows him, and nothing of the sysop's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "peer/testing/peer_board.h"
#include "platform/local_console.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::BoardCall;
using testing::PeerBoard;
using testing::ProgramRun;
using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::RowAt;
using testing::TestBoard;

class ElebbsDoorTest : public testing::PeerBoardTest {};

constexpr char kMenuPrompt[] = "Select: D)oor  G)oodbye: ";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(ElebbsDoorTest, TheDoorsScreensReachTheCallerAndTheBoardTakesTheCallBack) {
  PeerBoard board;
  board.StartEmptyUserFiles();
  const ProgramRun add =
      board.Kavuser({"add", "Anna Schmidt", "Security=100", "Options1=8", "Language=1", "Sex=2"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  ASSERT_EQ(board.Kavuser({"passwd", "0"}, "Geheim42\n").exit_code, 0);

  BoardCall call(board);
  ASSERT_TRUE(call.Answer("Please enter your full name: ", "Anna Schmidt\r")) << call.Tail();
  ASSERT_TRUE(call.Answer("Password: ", "Geheim42\r")) << call.Tail();
  ASSERT_TRUE(call.Await("You have no new mail in your mail-box.")) << call.Tail();
  ASSERT_TRUE(call.Await(kMenuPrompt)) << call.Tail();

  const size_t door_from = call.read_up_to();
  call.Type("D");
  ASSERT_TRUE(call.Await("Press Enter To Continue ...")) << call.Tail();
  call.run().Pump(100);
  {
    // The caller's ANSI terminal (CP437) shows the door's first screen.
    LocalConsole caller;
    caller.Write(call.Since(door_from));
    const Screen& screen = caller.screen();
    EXPECT_EQ(RowAt(screen, 1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
    EXPECT_EQ(RowAt(screen, 2).rfind("Kav-Edit version ", 0), 0u) << RowAt(screen, 2);
    EXPECT_EQ(RowAt(screen, 3), "");
    EXPECT_EQ(RowAt(screen, 4), "Press Enter To Continue ...");
    EXPECT_EQ(screen.At(1, 1).attr, 0x0E);  // bright yellow on black
    EXPECT_EQ(screen.At(4, 1).attr, 0x0F);
  }
  // The door's local console is its own: its status line never reaches the caller.
  call.Type("\r");
  ASSERT_TRUE(call.Await("uit to BBS")) << call.Tail();
  ASSERT_TRUE(call.Await("Select:")) << call.Tail();
  call.run().Pump(100);
  {
    LocalConsole caller;
    caller.Write(call.Since(door_from));
    const Screen& screen = caller.screen();
    EXPECT_EQ(RowAt(screen, 2),
              "               \xB3          The Kavorite User/Menu Editor         \xB3\xDB");
    EXPECT_EQ(RowAt(screen, 6), "                                [U]ser Editor");
    EXPECT_EQ(RowAt(screen, 14), "                                [Q]uit to BBS");
    EXPECT_EQ(call.Since(door_from).find("Com Port:"), std::string::npos) << call.Tail();
  }
  // Its user editor opens the board's own USERS.BBS (lower-case, in
  // msgbase/ through KAV-EDIT.CFG and the drive mapping): the caller herself.
  const size_t editor_from = call.read_up_to();
  call.Type("u");
  ASSERT_TRUE(call.AwaitShown("Record 0 of 0", editor_from)) << call.Tail();
  ASSERT_TRUE(call.AwaitShown("Name: Anna Schmidt", editor_from)) << call.Tail();
  {
    LocalConsole caller;
    caller.Write(call.Since(editor_from));
    EXPECT_EQ(RowAt(caller.screen(), 2).substr(0, 29), " [A] Users Name: Anna Schmidt")
        << RowAt(caller.screen(), 2);
  }
  call.Type("\x1B");
  ASSERT_TRUE(call.Await("uit to BBS")) << call.Tail();
  ASSERT_TRUE(call.Await("Select:")) << call.Tail();
  call.Type("q");
  ASSERT_TRUE(call.Await("Thanks for using The Kavorite User & Menu Editor! Returning To BBS!"))
      << call.Tail();
  ASSERT_TRUE(call.Await(kMenuPrompt)) << "the board did not take the call back\n" << call.Tail();
  call.Type("G");
  EXPECT_EQ(call.run().WaitForExit(), 0) << call.Tail();

  // The board told the door who called, with the security kavuser gave.
  const std::vector<std::string> dorinfo = LinesOf(board.Read("dorinfo1.def"));
  ASSERT_GE(dorinfo.size(), 11u) << board.Read("dorinfo1.def");
  EXPECT_EQ(dorinfo[3], "COM1");
  EXPECT_EQ(dorinfo[6], "ANNA");
  EXPECT_EQ(dorinfo[7], "SCHMIDT");
  EXPECT_EQ(dorinfo[10], "100");
  // The door ran on EleBBS's line and ended well; the sysop's console got
  // kav-edit's own screen, status line and all.
  const std::vector<std::string> log = LinesOf(board.Read("kavdoor.log"));
  ASSERT_EQ(log.size(), 2u) << board.Read("kavdoor.log");
  EXPECT_NE(log[0].find(" door: COM1=/dev/pts/"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find(" door: kav-edit ended, status 0"), std::string::npos) << log[1];
  EXPECT_NE(board.Read("kavdoor.console").find("Name: Anna Schmidt - Com Port: 1"),
            std::string::npos);
}

// Keys a wait of the board's that drops type-ahead may miss: typed again
// until `text` comes.
bool TypeUntil(BoardCall& call, std::string_view keys, std::string_view text) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    call.Type(keys);
    if (call.Await(text, 1000)) return true;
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
  for (int attempt = 0; attempt < 10 && !run.WaitForCaller("Thanks for using", 1000); ++attempt) {
    run.TypeCaller("q");
  }
  run.WaitForExit();
  return menu;
}

TEST_F(ElebbsDoorTest, TheDoorOnTheCallersOwnTerminalShowsHimHisScreensAlone) {
  PeerBoard board;
  board.StartEmptyUserFiles();
  std::ofstream(board.Path("msgbase/lastread.bbs"), std::ios::binary);
  // A caller the board finds at log-on, with the answers it would ask for.
  const ProgramRun add = board.Kavuser({"add", "Zoe Alden", "Security=100", "Sex=2", "Language=1"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  ASSERT_EQ(board.Kavuser({"passwd", "Zoe Alden"}, "SECRET\n").exit_code, 0);
  // The README's recipe, in place of the board's own script.
  {
    std::ofstream door(board.Path("kavdoor.sh"));
    door << "#!/bin/sh\n"
            "BOARD=$(cd \"$(dirname \"$0\")\" && pwd)\n"
            "export KAVEDIT_DRIVE_C=\"$BOARD\"\n"
            "export KAVEDIT_COM1=$(tty)\n"
            "cd \"$BOARD/kavedit\" && exec \"$KAV_BIN/kav-edit\"\n";
  }
  std::filesystem::permissions(board.Path("kavdoor.sh"), std::filesystem::perms::owner_all);

  const Screen reference = MainMenuOfADoorWithAConsole();
  BoardCall call(board);
  ASSERT_TRUE(call.Answer("Please enter your full name", "Zoe Alden\r", 20'000)) << call.Tail();
  ASSERT_TRUE(call.Answer("Password:", "SECRET\r")) << call.Tail();
  ASSERT_TRUE(call.Await(kMenuPrompt)) << call.Tail();
  const size_t door_from = call.read_up_to();
  ASSERT_TRUE(TypeUntil(call, "D", "Turn ANSI on? (Y/N)")) << call.Tail();
  ASSERT_TRUE(TypeUntil(call, "Y", "Press Enter To Continue ...")) << call.Tail();
  call.run().Pump(100);
  {
    LocalConsole caller;
    caller.Write(call.Since(door_from));
    EXPECT_EQ(RowAt(caller.screen(), 1), "The KAVORITE User and Menu Editor For RemoteAccess 2.XX");
    EXPECT_EQ(RowAt(caller.screen(), 2), "Kav-Edit version 1.0 for Linux");
  }
  call.Type("\r");
  ASSERT_TRUE(call.Await("uit to BBS")) << call.Tail();
  call.run().Pump(300);
  {
    LocalConsole caller;
    caller.Write(call.Since(door_from));
    const Screen& screen = caller.screen();
    for (int row = 1; row <= Screen::kRows; ++row) {
      EXPECT_EQ(RowAt(screen, row), RowAt(reference, row)) << "row " << row;
      for (int column = 1; column <= Screen::kColumns; ++column) {
        if (reference.At(row, column).character == ' ') continue;
        EXPECT_EQ(screen.At(row, column).attr, reference.At(row, column).attr)
            << "row " << row << ", column " << column;
      }
    }
  }
  ASSERT_TRUE(TypeUntil(call, "q", kMenuPrompt)) << call.Tail();
  const std::string door_bytes = call.Since(door_from);
  EXPECT_NE(door_bytes.find("Thanks for using The Kavorite User & Menu Editor!"),
            std::string::npos);
  EXPECT_EQ(door_bytes.find("Com Port:"), std::string::npos) << "no status line";
  EXPECT_EQ(door_bytes.find("\x1B[?1049h"), std::string::npos) << "no sysop screen";
  call.Type("G");
  EXPECT_TRUE(call.run().WaitForExit(20'000).has_value()) << call.Tail();

  const std::string log = board.Read("kavedit/KAVED.LOG");
  EXPECT_NE(log.find("ZOE ALDEN"), std::string::npos) << log;
  EXPECT_NE(log.find("ANSI emulation required"), std::string::npos) << log;
  EXPECT_EQ(log.find("Ended:"), std::string::npos) << "left with Q: " << log;
}

}  // namespace
}  // namespace kav
