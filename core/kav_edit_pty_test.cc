// The built kav-edit run for real: the sysop's console is a pseudo-terminal,
// and in door mode so is COM1, whose master side is the caller's modem.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

class KavEditPtyTest : public ::testing::Test {
 protected:
  KavEditPtyTest() { board_.WriteMinimalBoard(); }

  PtyRunOptions Options(std::vector<std::string> arguments, bool com1 = false) {
    PtyRunOptions options;
    options.binary = KAV_EDIT_BINARY;
    options.arguments = std::move(arguments);
    options.working_directory = board_.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board_.Path("drive_c")}};
    options.with_com1 = com1;
    return options;
  }

  TestBoard board_;
};

TEST_F(KavEditPtyTest, UsageScreen) {
  PtyRunner run(Options({"?"}));
  EXPECT_TRUE(run.WaitForConsole("Parameters")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("        Kav-Edit /C - Load configuration setup"));
  EXPECT_TRUE(run.WaitForConsole("Kav-Edit /L /Text - Local textfile viewer"));
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(board_.Has("system/KAVED.LOG"));
}

TEST_F(KavEditPtyTest, LocalModeToTheMenuAndOutWithQ) {
  PtyRunner run(Options({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("The KAVORITE User and Menu Editor For RemoteAccess 2.XX"));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("[U]ser Editor"));
  EXPECT_TRUE(run.WaitForConsole("Name: Sysop Sam - Com Port: 0"));
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  EXPECT_TRUE(run.console().EverHad("Thanks for using The Kavorite User & Menu Editor!"));
}

TEST_F(KavEditPtyTest, AltCInLocalModeFindsNoUserAndTheMenuComesBack) {
  PtyRunner run(Options({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS"));
  run.TypeLocal(
      "\x1B"
      "c");
  ASSERT_TRUE(run.WaitForConsole("No User On-Line!!")) << run.console().Dump();
  EXPECT_TRUE(run.console().EverHad("Sysop Has Broken Into Chat!"));
  // A second later the menu is drawn again in place of the chat.
  bool redrawn = false;
  for (int i = 0; i < 100 && !redrawn; ++i) {
    run.Pump(50);
    redrawn = run.console().Has("[Q]uit to BBS") && !run.console().Has("No User On-Line!!");
  }
  EXPECT_TRUE(redrawn) << run.console().Dump();
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0);
}

TEST_F(KavEditPtyTest, DoorModeCallerSeesBannerAndMenuAndHangingUpEndsTheRun) {
  // At 9600 every menu line is followed by a short pause.
  board_.WriteDoorFile({"Test Board", "Sysop", "Sam", "COM1", "9600 BAUD,N,8,1", "0", "JOHN",
                        "SMITH", "Town", "1", "60", "100"});
  PtyRunner run(Options({}, /*com1=*/true));
  ASSERT_TRUE(run.WaitForCaller("The KAVORITE User and Menu Editor For RemoteAccess 2.XX"))
      << run.console().Dump();
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ..."));
  EXPECT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  for (const char* entry : {"[U]ser Editor", "[M]enu Editor", "[F]ile Viewer"}) {
    EXPECT_TRUE(run.WaitForCaller(entry, 0)) << entry;
  }
  EXPECT_TRUE(run.WaitForConsole("[Q]uit to BBS"));
  EXPECT_TRUE(run.WaitForConsole("Name: John Smith - Com Port: 1")) << run.console().Dump();

  // The key wait drops what the caller typed before it started: type again
  // until the choice is taken.
  bool chosen = false;
  for (int attempt = 0; attempt < 10 && !chosen; ++attempt) {
    run.TypeCaller("f");
    chosen = run.WaitForCaller("Enter Filename <Enter To Exit> ->", 1000);
  }
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(run.WaitForConsole("Enter Filename <Enter To Exit> ->"));

  run.CloseCaller();
  // The file name prompt's editor sees the carrier go, says so for two
  // seconds and clears the screen.
  EXPECT_TRUE(run.WaitForConsole("Carrier Lost!")) << run.console().Dump();
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
}

TEST_F(KavEditPtyTest, TheConsoleGetsItsModesBackWhenTheProgramIsStopped) {
  struct Case {
    int signal_number;
  } cases[] = {{SIGTERM}, {SIGHUP}, {SIGINT}};
  for (const Case& c : cases) {
    PtyRunner run(Options({"/L"}));
    ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
    // The test's own hold on the console, so its settings outlive the program.
    int console = open(ptsname(run.console_fd()), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(console, 0);
    termios during{};
    ASSERT_EQ(tcgetattr(console, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "raw while the program runs";
    kill(run.pid(), c.signal_number);
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(console, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
        << c.signal_number;
    close(console);
  }
}

TEST_F(KavEditPtyTest, DoorWithoutAConsoleServesTheCallerAndWritesNothingLocally) {
  PtyRunOptions options = Options({}, /*com1=*/true);
  options.headless = true;
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  bool quit = false;
  for (int attempt = 0; attempt < 10 && !quit; ++attempt) {
    run.TypeCaller("q");
    quit = run.WaitForCaller("Thanks for using The Kavorite User & Menu Editor!", 1000);
  }
  EXPECT_TRUE(quit);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(run.console_bytes(), "") << "nothing reaches a console that is not there";
}

TEST_F(KavEditPtyTest, ComDeviceThatIsNoTerminalIsTheMissingDriver) {
  board_.Write("plain-file", "not a serial line");
  for (const std::string& device : {board_.Path("drive_c"), board_.Path("plain-file")}) {
    PtyRunOptions options = Options({});
    options.environment.emplace_back("KAVEDIT_COM1", device);
    PtyRunner run(options);
    EXPECT_EQ(run.WaitForExit(), 1) << device;
    EXPECT_TRUE(run.console().EverHad("Fossil driver is not loaded.")) << run.console().Dump();
    EXPECT_FALSE(board_.Has("system/KAVED.LOG"));
  }
}

}  // namespace
}  // namespace kav
