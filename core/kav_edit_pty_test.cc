// The built kav-edit run for real: the sysop's console is a pseudo-terminal,
// and in door mode so is COM1, whose master side is the caller's modem.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "testing/pty_runner.h"
#include "testing/session.h"
#include "testing/shell_options.h"
#include "testing/user_board.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

// Runs the built program as a child process on pseudo-terminals and checks what a sysop, a caller
// or a shell gets from it: screen text, raw bytes, exit status and the files left on the board. A
// run goes from Options() to a PtyRunner, which waits for a prompt, types the answer and waits for
// the exit. Waiting before typing matters, because a key wait may drop what came before it
// started. gtest builds a new fixture for each TEST_F, so one test's board changes do not reach
// the next.
class KavEditPtyTest : public ::testing::Test {
 protected:
  KavEditPtyTest() { board_.WriteMinimalBoard(); }

  // The working directory is the board's system folder, where KAVED.LOG and KAV-EDIT.CFG are
  // found. The drive variable makes C:\RA\USERS.BBS the host file drive_c/RA/USERS.BBS. Changes to
  // the returned options must be made before the PtyRunner is constructed from them.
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
  // Asking for the usage screen does not count as a run, so no activity log may appear.
  EXPECT_FALSE(board_.Has("system/KAVED.LOG"));
}

TEST_F(KavEditPtyTest, ShellOptionsAreAnsweredOrRefusedAndOnlyTheBoardsParametersRun) {
  const std::string folder = board_.Path("system");
  testing::ExpectShellOptionsAnswered(KAV_EDIT_BINARY, "kav-edit",
                                      "Kav-Edit /L - Load program in local mode", folder);

  // --help names every variable of the environment the program reads.
  const testing::ShellRun help = testing::RunFromShell(KAV_EDIT_BINARY, {"--help"}, folder);
  for (const char* variable : {"KAVEDIT_DRIVE_<letter>", "KAVEDIT_COM<n>", "KAVEDIT_CALLER_CHARSET",
                               "KAVEDIT_LOCAL_IDLE_MINUTES"}) {
    // The message prints the whole help text, so a failure shows which variable is absent and what
    // was printed instead.
    EXPECT_NE(help.console.find(variable), std::string::npos) << variable << " in\n"
                                                              << help.console;
  }

  // -? is the board's usage request: the usage screen, and no file changes.
  auto before = testing::FolderFiles(folder);
  {
    PtyRunner run(Options({"-?"}));
    EXPECT_TRUE(run.WaitForConsole("Kav-Edit /L /Text - Local textfile viewer"))
        << run.console().Dump();
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  // The folder is compared as a whole, so a file that was added, removed or changed would show
  // here, not just a new log.
  EXPECT_EQ(testing::FolderFiles(folder), before);

  // /L runs, and the run's one new file is the activity log.
  {
    PtyRunner run(Options({"/L"}));
    ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
    run.TypeLocal("\r");
    ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
    run.TypeLocal("q");
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  auto after = testing::FolderFiles(folder);
  // erase() reports how many entries it removed. The line therefore requires the log to exist and
  // also takes it out, so that the comparison below can demand equality for the rest of the
  // folder.
  EXPECT_TRUE(after.erase("KAVED.LOG"));
  EXPECT_EQ(after, before);
}

// A missing board file is an ordinary ending with exit code 0. It is told three times: on the
// screen, on standard error and as the log's last line.
TEST_F(KavEditPtyTest, AnEditorsMissingBoardFileIsExplainedOnStandardErrorAfterTheScreens) {
  PtyRunner run(Options({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("m");  // the board has no LANGUAGE.RA
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  // EverHad() is asked because the message belongs to a screen that may be gone by the time the
  // program has exited.
  EXPECT_TRUE(run.console().EverHad("C:\\RA\\LANGUAGE.RA doesnt exist!"));
  EXPECT_TRUE(
      run.WaitForConsole("kav-edit: LANGUAGE.RA is not in C:\\RA\\, the folder that line 5"))
      << run.console().Dump();
  // The note comes once the terminal is given back: after the screen's last byte.
  const std::string& bytes = run.console_bytes();
  // The first byte of the note must lie beyond the last screen message. The wait above has to
  // prove that the note exists, since find() gives npos for a missing text and npos is larger than
  // any position.
  EXPECT_GT(bytes.find("kav-edit: LANGUAGE.RA"), bytes.rfind("doesnt exist!"));
  // substr(5) skips the characters ahead of the " : " separator, which differ between runs, and
  // leaves the fixed text to compare.
  EXPECT_EQ(board_.Lines("system/KAVED.LOG").back().substr(5), " : Ended: LANGUAGE.RA missing");
}

TEST(KavEditHelpTest, TheManualPageHasEveryScreensKeysAndEveryVariable) {
  std::ifstream in(KAV_EDIT_MANUAL_PAGE);
  std::ostringstream page;
  page << in.rdbuf();
  const std::string text = page.str();
  // A page that cannot be opened reads as empty text, so this stops the test with one failure
  // instead of one for each heading below.
  ASSERT_FALSE(text.empty());
  for (const char* wanted :
       {"## The user edit screen", "## The extra commands", "## The menu editor",
        "## The text file viewer", "## The board log viewer", "## The configuration menu",
        "## The system information editor", "*>*, *<*", "KAVEDIT\\_DRIVE\\_<letter>",
        "KAVEDIT\\_COM<n>", "KAVEDIT\\_CALLER\\_CHARSET", "KAVEDIT\\_LOCAL\\_IDLE\\_MINUTES",
        "unknown option"}) {
    // The search runs over the page's Markdown source, where underscores are escaped. That is why
    // the wanted names hold \_ and would not match if written plainly.
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
  }
}

TEST(KavEditHelpTest, TheDemosTryItLineNamesTheBuiltProgram) {
  TestBoard board;
  // The 2>&1 puts the tool's error output into the same pipe, so the failure messages below can
  // show it.
  const std::string command =
      std::string(MAKE_DEMO_BOARD_BINARY) + " " + board.Path("demo") + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string printed;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, out)) printed.append(buffer, n);
  // pclose() returns the child's wait status, which is 0 only for a normal exit with code 0. It
  // also has to come after the read loop has met the end of the output.
  ASSERT_EQ(pclose(out), 0) << printed;
  // The inner find() makes the search start at "Try it:", so an earlier "  cd " is not taken. If
  // the heading is missing, it gives npos, the outer search finds nothing from there, and the
  // assertion below fails.
  const size_t line = printed.find("  cd ", printed.find("Try it:"));
  ASSERT_NE(line, std::string::npos) << printed;
  const std::string try_it = printed.substr(line, printed.find('\n', line) - line);
  // "cd DIR/system && KAVEDIT_DRIVE_C=DIR/drive_c PROGRAM /L"
  const size_t end = try_it.rfind(" /L");
  ASSERT_NE(end, std::string::npos) << try_it;
  // The program is the word before the final " /L". Searching back from end - 1 steps over the
  // space that begins " /L" itself, so for "DIR/drive_c PROGRAM /L" the result starts at the P.
  // This relies on the program's path having no space in it.
  const size_t start = try_it.rfind(' ', end - 1) + 1;
  const std::string program = try_it.substr(start, end - start);
  std::error_code error;
  // equivalent() compares the files themselves and not their spelling, so two different paths to
  // the same binary pass. With the error argument, a path that does not exist gives false instead
  // of an exception.
  EXPECT_TRUE(std::filesystem::equivalent(program, KAV_EDIT_BINARY, error))
      << try_it << ": the program as built, before anything is installed";
  const std::string folder = board.Path("demo");
  // rfind() with position 0 can match only at the start of the line, so this is a starts-with
  // check on the folder and the drive setting.
  EXPECT_EQ(
      try_it.rfind("  cd " + folder + "/system && KAVEDIT_DRIVE_C=" + folder + "/drive_c ", 0), 0u)
      << try_it;
}

TEST_F(KavEditPtyTest, LocalModeToTheMenuAndOutWithQ) {
  PtyRunner run(Options({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("The KAVORITE User and Menu Editor For RemoteAccess 2.XX"));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  EXPECT_TRUE(run.WaitForConsole("[U]ser Editor"));
  // A local run has no caller's line, which the menu shows as port 0. The name is the sysop's from
  // the minimal board.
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
  // A terminal sends Alt-C as Escape followed by c. The literal is split because a hex escape
  // takes every hex digit that follows, so "\x1Bc" would be read as one escape with the digits
  // 1Bc.
  run.TypeLocal(
      "\x1B"
      "c");
  ASSERT_TRUE(run.WaitForConsole("No User On-Line!!")) << run.console().Dump();
  EXPECT_TRUE(run.console().EverHad("Sysop Has Broken Into Chat!"));
  // A second later the menu is drawn again in place of the chat.
  bool redrawn = false;
  // The menu text alone would not prove a redraw, as it may stand there from before the chat. The
  // loop therefore waits for a moment when the menu is present and the chat's message is gone.
  for (int i = 0; i < 100 && !redrawn; ++i) {
    run.Pump(50);
    redrawn = run.console().Has("[Q]uit to BBS") && !run.console().Has("No User On-Line!!");
  }
  EXPECT_TRUE(redrawn) << run.console().Dump();
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0);
}

TEST_F(KavEditPtyTest, AltJStartsTheShellOnAClearedScreen) {
  std::string shell = board_.Path("shell.sh");
  {
    FILE* script = fopen(shell.c_str(), "w");
    ASSERT_NE(script, nullptr);
    // The read keeps the script alive after its line is printed, so the screen can be examined
    // while the shell still owns it. The Enter typed further down ends it.
    fputs("#!/bin/sh\necho SHELL-IS-HERE\nread answer\n", script);
    fclose(script);
  }
  ASSERT_EQ(chmod(shell.c_str(), 0755), 0);
  PtyRunOptions options = Options({"/L"});
  // COMSPEC names the shell to start, so the script takes the place of a real one and its output
  // is predictable.
  options.environment.push_back({"COMSPEC", shell});
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ..."));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS"));
  run.TypeLocal(
      "\x1B"
      "j");
  ASSERT_TRUE(run.WaitForConsole("SHELL-IS-HERE")) << run.console().Dump();
  // The shell has the screen to itself: nothing of the menu stands beside it,
  // and the screen the terminal gives back when the program lets go of it
  // (whatever stood there before the program started) is cleared too.
  EXPECT_FALSE(run.console().Has("[Q]uit to BBS")) << run.console().Dump();
  EXPECT_FALSE(run.console().Has("Sysop has shelled")) << run.console().Dump();
  const std::string& bytes = run.console_bytes();
  // ESC[?1049l is the xterm sequence that leaves the alternate screen. The last one so far marks
  // the moment the program handed the terminal over, so this has to be read before Enter lets the
  // shell end.
  size_t let_go = bytes.rfind("\x1B[?1049l");
  ASSERT_NE(let_go, std::string::npos);
  size_t cleared = bytes.find("\x1B[H\x1B[2J", let_go);
  // The home-and-clear sequence must come between leaving the alternate screen and the shell's
  // first output. If it never came, cleared is npos and the comparison fails.
  EXPECT_LT(cleared, bytes.find("SHELL-IS-HERE", let_go));
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("Thanks for waiting ...")) << run.console().Dump();
  bool redrawn = false;
  for (int i = 0; i < 100 && !redrawn; ++i) {
    run.Pump(50);
    redrawn = run.console().Has("[Q]uit to BBS") && !run.console().Has("SHELL-IS-HERE");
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
    // A wait of 0 gives no extra time: once [Q]uit has reached the caller, the other entries must
    // already be there.
    EXPECT_TRUE(run.WaitForCaller(entry, 0)) << entry;
  }
  EXPECT_TRUE(run.WaitForConsole("[Q]uit to BBS"));
  // The door file's JOHN and SMITH are shown as John Smith, and its COM1 as port 1.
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

  // Closing the master side is the hang-up as the program sees it. It is done at the file name
  // prompt, so the loss is noticed in the middle of an input field and not in the menu.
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
    // Both flags off means keys arrive one at a time and are not echoed. Checking this first gives
    // the later check its meaning, because modes that were never changed would also look restored.
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "raw while the program runs";
    kill(run.pid(), c.signal_number);
    // The status follows the shell's convention for a death by signal: SIGTERM is 15, so 143 is
    // expected.
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(console, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
        << c.signal_number;
    close(console);
  }
}

TEST_F(KavEditPtyTest, TheErrorReportShowsControlCodesOfAPathAsGlyphs) {
  // A configured board directory whose name sets the terminal's title; its
  // CONFIG.RA is short, so the report names it.
  const std::string hostile = "\x1B]0;PWNED\x07";
  std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
  // This sixth line of the configuration is the folder CONFIG.RA is read from, as the path in the
  // expected report shows.
  config[5] = "C:\\RA\\" + hostile + "\\";
  board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
  // The host folder carries the name in UTF-8, with the control codes as their CP437 glyphs: ESC
  // becomes U+2190 and BEL becomes U+2022. The file must exist at that path, or the run would fail
  // on opening it and not on reading it.
  board_.Write("drive_c/RA/" + Cp437ToUtf8(hostile) + "/CONFIG.RA", "short");
  PtyRunner run(Options({"/L"}));
  // The run-time error number is also the exit code, here 100 for a read past the end of the
  // five-byte file.
  EXPECT_EQ(run.WaitForExit(), 100) << run.console().Dump();
  const std::string& bytes = run.console_bytes();
  // ESC ]0; starts the sequence that sets a terminal's title. It must not appear anywhere in the
  // raw output, neither from the screen nor from the report on standard error.
  EXPECT_EQ(bytes.find("\x1B]0;"), std::string::npos) << "the title sequence reached the terminal";
  EXPECT_NE(bytes.find("Runtime error 100 at read C:\\RA\\\u2190]0;PWNED\u2022\\CONFIG.RA\r\n"),
            std::string::npos)
      << bytes;
  // The screen's copy, left in the terminal, has the stand-ins of a value on
  // screen; its BEL did not beep.
  EXPECT_NE(bytes.find("Runtime error 100 at read C:\\RA\\?]0;PWNED?\\CONFIG.RA"),
            std::string::npos);
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
}

TEST_F(KavEditPtyTest, ASignalEndingErasesTheUnlockedMarkerAndGivesTheLinesBack) {
  struct Case {
    int signal_number;
    bool headless;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "signal " << c.signal_number << " headless " << c.headless);
    board_.Remove("system/PASSWORD.KAV");
    PtyRunOptions options = Options({}, /*com1=*/true);
    // In the headless case the hang-up must still reach the ending step and restore the COM line,
    // though the program has no console.
    options.headless = c.headless;
    PtyRunner run(options);
    // The test's own hold on both lines, so their settings outlive the program.
    int line = open(run.com1_name().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int console = open(ptsname(run.console_fd()), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(line, 0);
    ASSERT_GE(console, 0);
    ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
    run.TypeCaller("\r");
    ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
    // Without PASSWORD.KAV the reset unlocks at once and makes the marker.
    bool unlocked = false;
    for (int attempt = 0; attempt < 30 && !unlocked; ++attempt) {
      run.TypeCaller("r");
      unlocked = run.WaitForCaller("Users Unlocked ...", 300);
    }
    ASSERT_TRUE(unlocked);
    // The marker has to be seen before the signal is sent, since its absence afterwards would
    // otherwise prove nothing.
    ASSERT_TRUE(board_.Has(testing::UnlockedMarkerPath()));
    termios during{};
    ASSERT_EQ(tcgetattr(line, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the COM line is raw while the door runs";

    kill(run.pid(), c.signal_number);
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal_number);
    // The marker stands for unlocked users, so one left behind by a dead run would still speak for
    // the next run.
    EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath()))
        << "a second copy would edit locked users";
    termios after{};
    ASSERT_EQ(tcgetattr(line, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
        << "the COM line has the board's settings back";
    ASSERT_EQ(tcgetattr(console, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
        << "the console has the sysop's modes back";
    close(line);
    close(console);
  }
}

// Each signal from outside ends the run through the one ending step: its
// line in the activity log, one line on standard error once the console is
// given back, and the exit status of a death by that signal.
TEST_F(KavEditPtyTest, EachEndingSignalIsLoggedAndToldOnStandardError) {
  const rlimit no_core{0, 0};  // SIGQUIT's death would leave a core file
  rlimit had{};
  getrlimit(RLIMIT_CORE, &had);
  // Resource limits are inherited by child processes, so the limit is set on the test process
  // before the runs start and put back after the last one.
  setrlimit(RLIMIT_CORE, &no_core);
  const struct {
    int signal_number;
    const char* name;
  } cases[] = {{SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}, {SIGQUIT, "QUIT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round begins without a log, so the single "Ended:" line checked below belongs to this
    // signal and not to the round before.
    board_.Remove("system/KAVED.LOG");
    PtyRunner run(Options({"/L"}));
    ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
    kill(run.pid(), c.signal_number);
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal_number);
    const std::string log = board_.Log();
    const std::string logged = std::string("Ended: signal ") + c.name + "\r\n";
    ASSERT_GE(log.size(), logged.size()) << log;
    // Comparing the tail shows that nothing was logged after the ending line.
    EXPECT_EQ(log.substr(log.size() - logged.size()), logged) << "the log's last line:\n" << log;
    // The first and the last match are at the same position only when there is exactly one, so a
    // second ending line would fail here.
    EXPECT_EQ(log.find("Ended:"), log.rfind("Ended:")) << "one line";
    const std::string told = std::string("kav-edit: ended by signal ") + c.name + "\r\n";
    const std::string& console = run.console_bytes();
    ASSERT_NE(console.find(told), std::string::npos) << console;
    EXPECT_EQ(console.find(told), console.rfind(told)) << "one line";
    // The message must end exactly where the output ends, so any screen restoring has to happen
    // before it is written.
    EXPECT_EQ(console.find(told) + told.size(), console.size()) << "the last the sysop sees";
  }
  setrlimit(RLIMIT_CORE, &had);
}

// A save over the process's file-size limit (ulimit -f) fails as a full disk
// does: reported, nothing logged as saved, the record and the console as
// they were.
TEST_F(KavEditPtyTest, ASaveOverTheFileSizeLimitIsReportedAndNotLoggedAsSaved) {
  testing::WriteUsers(board_, {testing::TestUser(1, "Sysop Sam"), testing::TestUser(2, "Ann Lee"),
                               testing::TestUser(3, "Bob Ray")});
  const std::string users_before = board_.Read(testing::kUsersFile);
  // Room for the first two records and the log; the third lies beyond.
  const rlimit limit{2 * kUserRecordSize, RLIM_INFINITY};
  rlimit had{};
  getrlimit(RLIMIT_FSIZE, &had);
  // The child inherits the limit when it is started, so it is lowered just before the PtyRunner
  // and restored right after. The test process can then write its own files without the limit.
  setrlimit(RLIMIT_FSIZE, &limit);
  PtyRunner run(Options({"/L"}));
  setrlimit(RLIMIT_FSIZE, &had);
  const int console = open(ptsname(run.console_fd()), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(console, 0);
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[U]ser Editor")) << run.console().Dump();
  run.TypeLocal("u");
  ASSERT_TRUE(run.WaitForConsole("Sysop Sam")) << run.console().Dump();
  run.TypeLocal(">");
  ASSERT_TRUE(run.WaitForConsole("Ann Lee")) << run.console().Dump();
  run.TypeLocal(">");
  ASSERT_TRUE(run.WaitForConsole("Bob Ray")) << run.console().Dump();
  // The change and the save go in one string; the * brings up the question that the y answers.
  run.TypeLocal("+*");
  ASSERT_TRUE(run.WaitForConsole("Yes or No?")) << run.console().Dump();
  run.TypeLocal("y");
  // With room for two records, the third begins exactly at the limit, so writing it fails with
  // EFBIG. That is 27 on Linux, the same number as in the report, and it becomes the exit code.
  EXPECT_EQ(run.WaitForExit(), EFBIG) << run.console().Dump();
  EXPECT_NE(run.console_bytes().find("Runtime error 27 at write C:\\RA\\USERS.BBS"),
            std::string::npos)
      << run.console_bytes();
  // The whole file is compared, so neither a partly written third record nor a change to the first
  // two would pass.
  EXPECT_EQ(board_.Read(testing::kUsersFile), users_before);
  const std::string log = board_.Log();
  EXPECT_EQ(log.find("Saved user"), std::string::npos) << log;
  EXPECT_NE(log.find("Ended: run-time error 27 at write C:\\RA\\USERS.BBS"), std::string::npos)
      << log;
  termios after{};
  ASSERT_EQ(tcgetattr(console, &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
      << "the console has the sysop's modes back";
  close(console);
}

// README's "Pointing it at your board", followed as a new sysop would: a
// new KAV-EDIT.CFG from kav-edit /C with the name, the three folders and
// the board log's name, then the console run and its log viewer.
TEST_F(KavEditPtyTest, TheReadmesSetUpStepsGiveAWorkingLogViewer) {
  // The minimal board comes with a configuration, which has to go so that /C starts as it would
  // for a new sysop.
  board_.Remove("system/KAV-EDIT.CFG");
  board_.Write("drive_c/RA/RA.LOG",
               "RemoteAccess log\r\n================\r\n+ 01-Jan 10:00 Sysop Sam on line\r\n");
  {
    PtyRunner run(Options({"/C"}));
    ASSERT_TRUE(run.WaitForConsole("Press Escape To Save And Exit")) << run.console().Dump();
    const struct {
      const char* keys;
      const char* shown;
    } steps[] = {{"A", nullptr}, {"Sysop Sam\r", "Sysop Name: Sysop Sam"},
                 {"D", nullptr}, {"\bC:\\RA\\\r", "USERS.BBS Path: C:\\RA\\"},
                 {"E", nullptr}, {"\bC:\\RA\\\r", "Main RA Path  : C:\\RA\\"},
                 {"F", nullptr}, {"\bC:\\RA\\\r", "Config.RA Path: C:\\RA\\"},
                 {"R", nullptr}, {"RA.LOG\r", "RA Log File Name: RA.LOG"}};
    for (const auto& step : steps) {
      run.TypeLocal(step.keys);
      // A letter only opens a field and has no fixed text to wait for, so the output is pumped for
      // a short while instead. The value typed next is confirmed by the line it leaves on the
      // menu.
      if (step.shown == nullptr) {
        run.Pump(150);
        continue;
      }
      ASSERT_TRUE(run.WaitForConsole(step.shown)) << run.console().Dump();
    }
    run.TypeLocal("\x1B");
    EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  }
  const std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
  // This guards the read of config[28] below, which needs at least 29 lines.
  ASSERT_GE(config.size(), 29u);
  EXPECT_EQ(config[0], "Sysop Sam");
  EXPECT_EQ(config[28], "RA.LOG") << "the board log's name";

  PtyRunner run(Options({"/L"}));
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("l");
  ASSERT_TRUE(run.WaitForConsole("Sysop Sam on line")) << run.console().Dump();
  EXPECT_TRUE(run.console().Has("Log Viewer - Orvel Dansky"));
  run.TypeLocal("q");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  // Notes on standard error begin with the program's name, so finding none shows that a board set
  // up this way ends without a complaint.
  EXPECT_EQ(run.console_bytes().find("kav-edit: "), std::string::npos) << run.console_bytes();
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
  // The comparison is on raw bytes, so even a lone control sequence sent to the console would
  // fail.
  EXPECT_EQ(run.console_bytes(), "") << "nothing reaches a console that is not there";
}

// Keys a wait that drops type-ahead may miss: typed again until `shown`
// stands on the caller's screen.
bool TypeCallerUntil(PtyRunner& run, std::string_view keys, std::string_view shown) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    // The keys are sent again after each wait of 1000 that does not show the text, so a caller of
    // this helper should use keys that do no harm when they arrive twice.
    run.TypeCaller(keys);
    if (run.WaitForCaller(shown, 1000)) return true;
  }
  return false;
}

TEST_F(KavEditPtyTest, DoorForACallerOnAUtf8TerminalWithTelnetEnters) {
  PtyRunOptions options = Options({}, /*com1=*/true);
  options.environment.emplace_back("KAVEDIT_CALLER_CHARSET", "utf-8");
  options.caller_utf8 = true;
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.caller_bytes();
  // Telnet may send Enter as CR and NUL. The length is given because a string built from the
  // literal alone would stop at the NUL and send just the CR.
  run.TypeCaller(std::string("\r\0", 2));
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  ASSERT_TRUE(run.WaitForCaller("\xC0\xC4\xC4\xC4"));
  const std::string frame = "\xB3          The Kavorite User/Menu Editor         \xB3";
  // The caller's screen is compared in CP437, where \xB3 is the upright frame line. The text is 50
  // characters wide: 48 inside and a line at each end.
  EXPECT_EQ(testing::TextAt(run.caller(), 2, 16, 50), frame);
  EXPECT_TRUE(run.WaitForConsole("\u2502          The Kavorite User/Menu Editor         \u2502"))
      << run.console().Dump();
  // The raw bytes show what was really sent: the same frame line as U+2502, which UTF-8 writes as
  // E2 94 82.
  EXPECT_NE(run.caller_bytes().find("\xE2\x94\x82"), std::string::npos);

  // The user editor opens the empty first record's name; the caller types
  // one in UTF-8 and ends it as telnet does.
  ASSERT_TRUE(TypeCallerUntil(run, "u", "Record 0 of")) << testing::RowAt(run.caller(), 24);
  // The typed letters are two bytes each in UTF-8 and must become one in CP437: C3 AB becomes 89
  // and C3 A9 becomes 82.
  ASSERT_TRUE(TypeCallerUntil(run, "Zo\xC3\xAB Ald\xC3\xA9n", "Zo\x89 Ald\x82n"));
  // CR and LF together are telnet's other form of Enter and must end the field once.
  run.TypeCaller("\r\n");
  ASSERT_TRUE(TypeCallerUntil(run, "*", "Save this line?"));
  ASSERT_TRUE(TypeCallerUntil(run, "y", "Saved ..."));
  ASSERT_TRUE(run.WaitForCaller("Select:"));
  ASSERT_TRUE(TypeCallerUntil(run, "\x1B", "[Q]uit to BBS"));
  ASSERT_TRUE(TypeCallerUntil(run, "q", "Thanks for using The Kavorite User & Menu Editor!"));
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();
  EXPECT_EQ(run.caller_unshown(), 0) << "every byte sent is UTF-8 with a CP437 form";
  // The name is stored with its length in front: nine characters, so 09, followed by the nine
  // CP437 bytes. A name kept in UTF-8 would have a length of 11.
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(0, 10), "\x09Zo\x89 Ald\x82n");
}

TEST_F(KavEditPtyTest, ComDeviceThatIsNoTerminalIsTheMissingDriver) {
  board_.Write("plain-file", "not a serial line");
  // The two devices fail in different ways: a folder cannot be opened for writing, while a plain
  // file opens but is not a terminal. Both must end with the same message and exit code.
  for (const std::string& device : {board_.Path("drive_c"), board_.Path("plain-file")}) {
    PtyRunOptions options = Options({});
    options.environment.emplace_back("KAVEDIT_COM1", device);
    PtyRunner run(options);
    EXPECT_EQ(run.WaitForExit(), 1) << device;
    EXPECT_TRUE(run.console().EverHad("Fossil driver is not loaded.")) << run.console().Dump();
    EXPECT_EQ(board_.Lines("system/KAVED.LOG").back().substr(5), " : Ended: COM1 missing");
    // Without this the second round could pass on the line that the first one logged.
    board_.Remove("system/KAVED.LOG");
  }
}

}  // namespace
}  // namespace kav
