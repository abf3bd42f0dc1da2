/*
 * Checks the explanations of file failures against a real directory tree, and how a run's notes
 * reach its report. The fixture builds a small board below a fresh temporary folder with drive C:
 * mapped to it and drive D: mapped to a path that does not exist. Its tests pass names and
 * hand-written reports to WhyMissing and ExplainFileFailure and compare whole texts, so a change
 * of wording there must be made here too. The RunProgramNote tests use a session instead and
 * follow what EndProgram, a run-time error and the gathered notes leave in the report and on the
 * screen.
 */
#include "platform/file_trouble.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <functional>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/program_runner.h"
#include "testing/map_environment.h"
#include "testing/session.h"

namespace kav {
namespace {

// <root>/work is the working directory, <root>/cdrive drive C: with RA\ and
// a file RA\USERS.BBS; RA\MENUS is a file where a folder is expected.
class FileTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kav-trouble-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/work");
    std::filesystem::create_directories(root_ + "/cdrive/RA/Text");
    // The stream is a temporary that closes at the end of the statement, so the 3 bytes are in the
    // file before a test asks for its size. The mixed case on disk lets the tests find it by an
    // upper-case or lower-case DOS name.
    std::ofstream(root_ + "/cdrive/RA/Users.bbs") << "abc";
    std::ofstream(root_ + "/cdrive/RA/MENUS") << "x";
    env_.values["KAVEDIT_DRIVE_C"] = root_ + "/cdrive";
    // This folder is deliberately not created: drive D: is set up but leads nowhere, unlike drive
    // E:, which has no variable at all.
    env_.values["KAVEDIT_DRIVE_D"] = root_ + "/nowhere";
    files_ = std::make_unique<FileLayer>(root_ + "/work", env_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;
  testing::MapEnvironment env_;
  std::unique_ptr<FileLayer> files_;
};

// The cases go from the drive inward: no variable, a variable without a folder, a missing folder,
// a file in a folder's place, a missing file, a folder in the file's place. The last one exists
// and must give an empty text.
TEST_F(FileTroubleTest, SaysWhichDriveFolderOrFileIsMissing) {
  struct Case {
    const char* name;
    std::string why;
  } cases[] = {
      {"E:\\RA\\USERS.BBS",
       "Drive E: is not set up: KAVEDIT_DRIVE_E is not set; set it to the host folder that is "
       "E:\\."},
      {"d:\\RA\\USERS.BBS",
       "KAVEDIT_DRIVE_D names " + root_ + "/nowhere for drive D:, which is no folder."},
      {"C:\\BOARD\\RA\\USERS.BBS", "The folder C:\\BOARD\\ is " + root_ +
                                       "/cdrive/BOARD on this machine, which does not exist."},
      {"C:\\RA\\MENUS\\MAIN.MNU",
       "The folder C:\\RA\\MENUS\\ is " + root_ +
           "/cdrive/RA/MENUS on this machine, which is a file, not a folder."},
      {"C:/ra/CONFIG.RA",
       "The folder " + root_ + "/cdrive/RA holds no CONFIG.RA (names match in any case)."},
      {"C:\\RA\\TEXT", root_ + "/cdrive/RA/Text is a folder, not the file TEXT."},
      {"KAV-EDIT.CFG",
       "The folder " + root_ + "/work holds no KAV-EDIT.CFG (names match in any case)."},
      {"c:\\ra\\users.bbs", ""},  // it is there
  };
  for (const Case& c : cases) EXPECT_EQ(WhyMissing(*files_, env_, c.name), c.why) << c.name;
}

// The reports are written by hand and the operations are not carried out; only the state of the
// disk set up here and the number in the report decide the text. That lets one test cover errors
// that are hard to provoke, such as a failing read.
TEST_F(FileTroubleTest, ExplainsARunTimeErrorOfTheFileLayer) {
  std::ofstream(root_ + "/cdrive/RA/Main.mnu") << "menu";
  // Two names that differ only in case need a host file system that tells case apart. The
  // lower-case users.bbs in the report then matches both.
  std::ofstream(root_ + "/work/USERS.BBS") << "one";
  std::ofstream(root_ + "/work/Users.bbs") << "another";
  // The link's target need not exist, since the explanation depends on the link itself and not on
  // what it leads to.
  ASSERT_EQ(symlink("/tmp/elsewhere", (root_ + "/work/KAVED.LOG").c_str()), 0);
  ASSERT_EQ(mkfifo((root_ + "/work/OUT.PIPE").c_str(), 0600), 0);
  // Joins the Text folder from SetUp as its twin. It is made here and not in SetUp because the
  // other test expects TEXT to resolve to a single folder.
  std::filesystem::create_directories(root_ + "/cdrive/RA/text");
  // Replaces the whole mode with 0440, which has no write bit for anyone, so the read-only
  // explanation applies even if the test runs as root.
  std::filesystem::permissions(
      root_ + "/cdrive/RA/Main.mnu",
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // The number picks the path: 13 with open on a readable file must speak of writing, 5 with read
  // must fall through to the host's own words, and 100 must give the length. The last three must
  // stay empty: a bad number, an operation that is not a file's, and no report.
  struct Case {
    std::string report;
    std::string note;
  } cases[] = {
      {"Runtime error 13 at create C:\\RA\\USERSIDX.BBS",
       "C:\\RA\\USERSIDX.BBS is " + root_ +
           "/cdrive/RA/USERSIDX.BBS on this machine: Permission denied. The user running the "
           "program must be able to write its folder.\n"},
      {"Runtime error 13 at read C:\\RA\\USERS.BBS",
       "C:\\RA\\USERS.BBS is " + root_ +
           "/cdrive/RA/Users.bbs on this machine: Permission denied. The user running the program "
           "must be able to read it.\n"},
      {"Runtime error 13 at open C:\\RA\\USERS.BBS",
       "C:\\RA\\USERS.BBS is " + root_ +
           "/cdrive/RA/Users.bbs on this machine: Permission denied. The user running the program "
           "must be able to write it.\n"},
      {"Runtime error 5 at create C:\\RA\\MAIN.MNU",
       "C:\\RA\\MAIN.MNU is " + root_ +
           "/cdrive/RA/Main.mnu on this machine: it is read-only (it has no write "
           "permission bit), and a read-only file is not replaced. Give it a write permission bit "
           "to let the program replace it.\n"},
      {"Runtime error 5 at open C:\\RA\\MAIN.MNU",
       "C:\\RA\\MAIN.MNU is " + root_ +
           "/cdrive/RA/Main.mnu on this machine: it is read-only (it has no write "
           "permission bit), and a read-only file is not written. Give it a write permission bit "
           "to let the program write it.\n"},
      {"Runtime error 5 at write users.bbs",
       "users.bbs stands for two files on this machine, " + root_ + "/work/USERS.BBS and " + root_ +
           "/work/Users.bbs, whose names differ only in case: nothing is written to "
           "either. Rename or remove the one the board does not use.\n"},
      {"Runtime error 5 at create C:\\RA\\TEXT\\NEW.ASC",
       "C:\\RA\\TEXT\\NEW.ASC is in a folder that stands for two folders on this machine, " +
           root_ + "/cdrive/RA/Text and " + root_ +
           "/cdrive/RA/text, whose names differ only in case: nothing is written to either. "
           "Rename or remove the one the board does not use.\n"},
      {"Runtime error 5 at open KAVED.LOG",
       "KAVED.LOG is " + root_ +
           "/work/KAVED.LOG on this machine: a symbolic link, which is not followed to write a "
           "file (whoever may write its folder could point it anywhere). Name the file itself.\n"},
      {"Runtime error 5 at create OUT.PIPE",
       "OUT.PIPE is " + root_ +
           "/work/OUT.PIPE on this machine: a FIFO, not a regular file, which is never "
           "replaced.\n"},
      {"Runtime error 5 at create C:\\RA",
       "C:\\RA is " + root_ +
           "/cdrive/RA on this machine: a folder, not a regular file, which is never "
           "replaced.\n"},
      {"Runtime error 5 at read C:\\RA\\USERS.BBS",
       "C:\\RA\\USERS.BBS is " + root_ +
           "/cdrive/RA/Users.bbs on this machine: " + std::strerror(EIO) + ".\n"},
      {"Runtime error 100 at read C:\\RA\\USERS.BBS",
       "C:\\RA\\USERS.BBS is " + root_ +
           "/cdrive/RA/Users.bbs on this machine, 3 bytes long: shorter than a whole record.\n"},
      {"Runtime error 2 at open E:\\X.DAT",
       "Drive E: is not set up: KAVEDIT_DRIVE_E is not set; set it to the host folder that is "
       "E:\\.\n"},
      {"Runtime error 2 at open C:\\RA\\MISSING.BBS",
       "The folder " + root_ + "/cdrive/RA holds no MISSING.BBS (names match in any case).\n"},
      {"Runtime error 106 at read KAV-EDIT.CFG line 7", ""},
      {"Runtime error 22 at hash password", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExplainFileFailure(*files_, env_, c.report), c.note) << c.report;
}

// A note given to a normal exit reaches the caller's string without its line end, while the screen
// shows nothing of it. A run-time error goes to both.
TEST(RunProgramNote, GoesToTheReportOnlyNeverToTheScreen) {
  testing::TestBoard board;
  testing::Session session(board);
  std::string report;
  EXPECT_EQ(RunProgram(
                session.platform(), [] { EndProgram(0, "Set KAVEDIT_DRIVE_C.\n"); },
                NothingMoreOnEnding, &report),
            0);
  EXPECT_EQ(report, "Set KAVEDIT_DRIVE_C.");
  EXPECT_FALSE(testing::ScreenHas(session.local(), "KAVEDIT"));

  // A run-time error keeps its report as it was, on the screen and in `report`.
  EXPECT_EQ(RunProgram(
                session.platform(), [&] { session.files().ReadAll("C:\\RA\\NONE.BBS"); },
                NothingMoreOnEnding, &report),
            ENOENT);
  // The bare line is expected: RunProgram adds no explanation of the host file, which is the host
  // main's task.
  EXPECT_EQ(report, "Runtime error 2 at open C:\\RA\\NONE.BBS");
  EXPECT_TRUE(testing::ScreenHas(session.local(), "Runtime error 2 at open C:\\RA\\NONE.BBS"));
}

// Whatever the ending, its own text comes first and the notes follow in the order they were added.
// With no text of its own, the report starts at the first note.
TEST(RunProgramNote, TheNotesARunGatheredFollowTheEndingsOwnWhateverTheEnding) {
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string report;
  };
  const Case cases[] = {
      {"the body returns", [] {}, "Menu gone.\nUser gone."},
      {"the normal exit with a note", [] { EndProgram(0, "Set KAVEDIT_DRIVE_C.\n"); },
       "Set KAVEDIT_DRIVE_C.\nMenu gone.\nUser gone."},
      {"a run-time error", [] { FailRuntime(2, "open C:\\RA\\NONE.BBS"); },
       "Runtime error 2 at open C:\\RA\\NONE.BBS\nMenu gone.\nUser gone."},
  };
  // Each case gets a fresh board and session, so notes gathered in one cannot appear in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestBoard board;
    testing::Session session(board);
    session.platform().notes.Add("Menu gone.\n");
    session.platform().notes.Add("User gone.");    // the line end is added
    session.platform().notes.Add("Menu gone.\n");  // kept once
    // The old text must be gone afterwards, which shows that the report is replaced and not
    // appended to, even when the body just returns.
    std::string report = "left from before";
    RunProgram(session.platform(), c.body, NothingMoreOnEnding, &report);
    EXPECT_EQ(report, c.report);
    EXPECT_FALSE(testing::ScreenHas(session.local(), "gone")) << "never on the screen";
  }
}

}  // namespace
}  // namespace kav
