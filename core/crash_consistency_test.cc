// Every whole-file replace, walked step by step: each run fails one more
// host step of the file layer (the first, the second, ...) until a run gets
// through, and after every run each file holds its old bytes or its new
// ones, never anything between, no temporary file is left, and the run
// ended with the run-time error report of the step that failed. A full
// disk is the failing write of the walk (ENOSPC) and, for real, a file
// size limit of the kernel's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "companions/accedit/accedit.h"
#include "companions/flagedit/flagedit.h"
#include "companions/kavsetup/kavsetup.h"
#include "companions/pwdedit/pwdedit.h"
#include "core/kav_edit.h"
#include "core/testing/program_run.h"
#include "platform/file_layer.h"
#include "platform/program_runner.h"
#include "platform/text.h"
#include "records/access_file.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/extra_info_file.h"
#include "records/flag_file.h"
#include "records/menu_record.h"
#include "records/password.h"
#include "records/password_file.h"
#include "records/user_addition.h"
#include "records/user_record.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace kav {
namespace {

using testing::Backspaces;
using testing::RunKavEdit;
using testing::Session;
using testing::TestBoard;

// Names a step for the walk's messages and lists. The table is indexed by the enum's value, so its
// order must follow FileOp's, and a new FileOp needs its name at the same place: without one the
// index would run past the end.
const char* StepName(FileOp op) {
  static const char* kNames[] = {"open",  "create", "read",  "write", "close",
                                 "erase", "rename", "flush", "lock"};
  return kNames[static_cast<int>(op)];
}

// What a file may hold after a run: its old bytes (nullopt: absent) or new
// bytes that `is_new` accepts; after the run that gets through, the new
// bytes (`final_bytes` exactly, when given).
struct Expected {
  std::string file;  // below the board's folder
  std::optional<std::string> old_bytes;
  std::function<bool(const std::string&)> is_new;
  std::string new_bytes_for_message;
  // Left empty when the new bytes cannot be foretold, as with a hashed password; the last run is
  // then judged by `is_new` alone.
  std::optional<std::string> final_bytes;
};

// Builds the expectation for a file with a single new state. The bytes are captured by copy,
// because the walk calls the function long after the argument may be gone.
Expected OldOrExactly(const std::string& file, std::optional<std::string> old_bytes,
                      const std::string& new_bytes) {
  return {file, std::move(old_bytes), [new_bytes](const std::string& b) { return b == new_bytes; },
          new_bytes, new_bytes};
}

// A file that a run writes more than once: its old bytes or any of the
// states the run leaves it in, one write after another, ending in the last.
Expected OldOrAnyOf(const std::string& file, std::optional<std::string> old_bytes,
                    const std::vector<std::string>& states) {
  // `states` must not be empty and must be in the order of writing, since its last entry becomes
  // the bytes demanded of the run that gets through.
  return {file, std::move(old_bytes),
          [states](const std::string& b) {
            return std::find(states.begin(), states.end(), b) != states.end();
          },
          "one of the states written", states.back()};
}

// The temporaries of a whole-file replace: "<name>.kav-tmp-<pid>[-<n>]",
// and the menu rebuild's "KAVEDIT$.<pid>[-<n>]" (and the older editor's
// KAVEDIT$.$$$) in any case.
bool IsTemporary(const std::string& name) {
  // The first form is looked for anywhere in the name and as written, the second only at its start
  // and in upper case, so both "PASSWORD.KAV.kav-tmp-4711" and "kavedit$.4711-1" count.
  return name.find(".kav-tmp-") != std::string::npos ||
         UpperString(name).rfind("KAVEDIT$.", 0) == 0;
}

// A file or link laid at a temporary name before each run, as another
// program or a hostile user might: every run must leave it as it was.
struct Planted {
  std::string file;         // below the board's folder
  std::string bytes;        // of a file
  std::string link_target;  // below the board's folder; empty: a file
};

// A stray file at the first temporary name of `target` (a host name beside
// it, `stem` + pid) and a link at the second, to a file that must stay.
std::vector<Planted> AtTemporaryNames(const std::string& folder, const std::string& stem) {
  // Uses this process's number, which the program shares because it runs in-process. With 4711 and
  // the stem "KAV-EDIT.CFG.kav-tmp-" the file lands at "KAV-EDIT.CFG.kav-tmp-4711" and the link at
  // "KAV-EDIT.CFG.kav-tmp-4711-1".
  const std::string first = folder + stem + std::to_string(getpid());
  return {{"system/VICTIM", "must stay", ""},
          {first, "another program's", ""},
          {first + "-1", "", "system/VICTIM"}};
}

void Plant(TestBoard& board, const std::vector<Planted>& planted) {
  for (const Planted& p : planted) {
    // Takes away what the run before left. create_symlink fails on a name in use, and a plain
    // write could follow a link; remove drops the link itself, not its target.
    std::filesystem::remove(board.Path(p.file));
    if (p.link_target.empty()) {
      board.Write(p.file, p.bytes);
    } else {
      std::filesystem::create_symlink(board.Path(p.link_target), board.Path(p.file));
    }
  }
}

void ExpectPlantedUntouched(TestBoard& board, const std::vector<Planted>& planted,
                            const std::string& after) {
  for (const Planted& p : planted) {
    if (p.link_target.empty()) {
      // Checked apart from the bytes, because reading a link would show its target's bytes and
      // could hide that the file was replaced by one.
      EXPECT_FALSE(std::filesystem::is_symlink(board.Path(p.file))) << p.file << " " << after;
      EXPECT_EQ(board.Has(p.file) ? board.Read(p.file) : "(gone)", p.bytes)
          << p.file << " " << after;
    } else {
      // Only the link's presence matters here; the file it points to is compared through its own
      // entry.
      EXPECT_TRUE(std::filesystem::is_symlink(board.Path(p.file))) << p.file << " " << after;
    }
  }
}

bool IsPlanted(TestBoard& board, const std::vector<Planted>& planted,
               const std::filesystem::path& path) {
  for (const Planted& p : planted) {
    // Compares the whole path, because the planted names look like the program's own temporaries
    // and the name alone would excuse a real leftover elsewhere.
    if (path == std::filesystem::path(board.Path(p.file))) return true;
  }
  return false;
}

struct Walk {
  // Counts the last, unfailed run too, so the number of steps failed is one less.
  int runs = 0;
  std::vector<std::string> steps;  // of the run that got through
};

// Fails step N of `run` for N = 1, 2, ... until a run takes fewer steps.
// `prepare` lays the old files; `run` returns the exit code and the report.
Walk WalkEveryStep(TestBoard& board, const std::function<void()>& prepare,
                   const std::function<int(Session&, std::string*)>& run,
                   const std::vector<Expected>& files,
                   const std::function<void(const std::map<std::string, bool>&)>& order = {},
                   const std::vector<Planted>& planted = {}) {
  Walk walk;
  // Ends only when a run asks the hook fewer times than `fail_at`. With six steps, runs 1 to 6
  // fail one each, and run 7 asks six times, gets through and returns with `runs` at 7. This needs
  // `run` to take the same steps each time, which is why `prepare` must undo what the last run
  // wrote.
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE(::testing::Message() << "failing step " << fail_at);
    prepare();
    Plant(board, planted);
    Session session(board);
    int asked = 0;
    std::string failed_step;
    int injected = 0;
    std::vector<std::string> steps;
    session.files().set_fault_hook([&](FileOp op, const std::string& path) {
      // Keeps the name without its folder. A path with no '/' stays whole, since npos + 1 is 0.
      steps.push_back(std::string(StepName(op)) + " " + path.substr(path.find_last_of('/') + 1));
      // The count goes on after the failure, so one run has one failing step and the steps of its
      // clean-up go through. Returning 0 lets a step proceed; another value becomes its error.
      if (++asked != fail_at) return 0;
      // A write fails as on a full disk, the other steps with a general input/output error; the
      // report below must carry the same number.
      injected = op == FileOp::kWrite ? ENOSPC : EIO;
      failed_step = steps.back();
      return injected;
    });
    std::string report;
    const int exit_code = run(session, &report);
    ++walk.runs;

    std::map<std::string, bool> is_new;
    for (const Expected& expected : files) {
      SCOPED_TRACE(expected.file);
      const bool there = board.Has(expected.file);
      const std::string bytes = there ? board.Read(expected.file) : "";
      // `there` is asked beside the bytes so that a file that is missing and one that is empty are
      // not taken for each other.
      const bool old = expected.old_bytes ? (there && bytes == *expected.old_bytes) : !there;
      const bool fresh = there && expected.is_new(bytes);
      EXPECT_TRUE(old || fresh) << "after failing " << failed_step << ", neither old nor new";
      // A file whose old bytes also pass as new counts as old, so `order` sees true only for a
      // file that has really changed.
      is_new[expected.file] = fresh && !old;
    }
    if (order) order(is_new);
    ExpectPlantedUntouched(board, planted, "after failing " + failed_step);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Path(""))) {
      if (IsPlanted(board, planted, entry.path())) continue;
      EXPECT_FALSE(IsTemporary(entry.path().filename().string()))
          << "a temporary file left after failing " << failed_step << ": " << entry.path();
    }
    // The fault was never reached, so this run did all its steps and the files must now be the new
    // ones, where the old would still have passed above.
    if (asked < fail_at) {
      walk.steps = steps;
      for (const Expected& expected : files) {
        const std::string bytes = board.Has(expected.file) ? board.Read(expected.file) : "";
        if (expected.final_bytes) {
          EXPECT_TRUE(bytes == *expected.final_bytes) << expected.file << " is not the new file";
        } else {
          EXPECT_TRUE(board.Has(expected.file) && expected.is_new(bytes))
              << expected.file << " is not the new file";
        }
      }
      ::testing::Test::RecordProperty("steps_walked", walk.runs - 1);
      // An orderly ending may still explain what is missing on this machine.
      EXPECT_EQ(report.find("Runtime error"), std::string::npos) << report;
      return walk;
    }
    // The error injected must come out as the exit code and head the report: a failing write gives
    // ENOSPC, so 28 on Linux and "Runtime error 28 at ...". rfind with position 0 matches at the
    // start only.
    EXPECT_EQ(exit_code, injected) << failed_step;
    EXPECT_EQ(report.rfind("Runtime error " + std::to_string(injected) + " at ", 0), 0u)
        << failed_step << ": " << report;
  }
}

// The steps of a whole-file replace, as the hook is asked for them.
int ReplaceSteps(const Walk& walk, const std::string& name) {
  // Counts the renames onto `name` in the run that got through. A replace ends in one such rename,
  // so the result is the number of replaces; a file written in place gives 0.
  int count = 0;
  for (const std::string& step : walk.steps) {
    if (step == "rename " + name) ++count;
  }
  return count;
}

int RunKav(Session& session, const std::vector<std::string>& arguments, std::string* report) {
  KavEdit program(session.platform());
  const int code = program.Run(arguments);
  *report = program.ending_report();
  return code;
}

class CrashConsistencyTest : public ::testing::Test {
 protected:
  CrashConsistencyTest() { board_.WriteMinimalBoard("Sysop Sam", 3); }
  TestBoard board_;
};

TEST_F(CrashConsistencyTest, StartUpCreatingTheConfiguration) {
  std::string fresh;
  {
    TestBoard scratch;
    Session session(scratch);
    CreateDefaultConfig(session.files());
    fresh = scratch.Read("system/KAV-EDIT.CFG");
  }
  const Walk walk = WalkEveryStep(
      board_, [&] { board_.Remove("system/KAV-EDIT.CFG"); },
      [](Session& session, std::string* report) {
        session.script().Local("\r").Local("Q");
        return RunKav(session, {"/L"}, report);
      },
      {OldOrExactly("system/KAV-EDIT.CFG", std::nullopt, fresh)});
  EXPECT_EQ(ReplaceSteps(walk, "KAV-EDIT.CFG"), 1);
  // More than six runs means that at least as many steps as one replace takes were failed in turn.
  EXPECT_GT(walk.runs, 6);
}

TEST_F(CrashConsistencyTest, ConfigurationSavedOverTheOldOne) {
  const std::string old_bytes = board_.Read("system/KAV-EDIT.CFG");
  ConfigRecord changed;
  {
    Session session(board_);
    changed = LoadConfig(session.files());
  }
  changed.BbsName = "Another Board";
  const std::string fresh = JoinDosLines(FormatConfig(changed));
  const Walk walk = WalkEveryStep(
      board_, [&] { board_.Write("system/KAV-EDIT.CFG", old_bytes); },
      [&](Session& session, std::string* report) {
        return RunProgram(
            session.platform(), [&] { SaveConfig(session.files(), changed); }, NothingMoreOnEnding,
            report);
      },
      {OldOrExactly("system/KAV-EDIT.CFG", old_bytes, fresh)}, {},
      AtTemporaryNames("system/", "KAV-EDIT.CFG.kav-tmp-"));
  // Six failing steps and the run that gets through. The two temporary names planted above add no
  // step of their own, although one is taken by a file and the other by a link.
  EXPECT_EQ(walk.runs, 7) << "create, write, flush, close, rename, flush of the folder, done";
}

TEST_F(CrashConsistencyTest, DoorSaveOfTheCallersOwnRecord) {
  // The caller (record 1) raises his own security in the door.
  UserRecord caller;
  caller.Name.Set("John Smith");
  caller.Security = 10;
  UserRecord sysop;
  sysop.Name.Set("Sysop Sam");
  // The caller stands between two other records, so a write at a wrong place would damage a
  // neighbour.
  std::string users = EncodeUserRecord(sysop) + EncodeUserRecord(caller) + EncodeUserRecord(sysop);
  const std::string old_exit_info = MakeExitInfo(caller, 1);
  const std::string old_index = board_.Read("drive_c/RA/USERSIDX.BBS");
  UserRecord saved = caller;
  saved.Security = 77;
  std::string new_users = users;
  new_users.replace(kUserRecordSize, kUserRecordSize, EncodeUserRecord(saved));
  std::string new_index = old_index;
  new_index.replace(kIndexRecordSize, kIndexRecordSize, EncodeIndexRecord(IndexRecordFor(saved)));
  const Walk walk = WalkEveryStep(
      board_,
      [&] {
        board_.Write("drive_c/RA/USERS.BBS", users);
        board_.Write("drive_c/RA/USERSIDX.BBS", old_index);
        board_.Write("drive_c/RA/EXITINFO.BBS", old_exit_info);
        // Removed so that a log left by one run cannot change the steps of the next.
        board_.Remove("system/KAVED.LOG");
      },
      [](Session& session, std::string* report) {
        session.script().Caller("\r").Caller("U").Caller(">").Caller("E");
        // The backspaces clear the old security before 77 is typed, and each key is its own entry
        // of the script.
        for (char c : Backspaces(3) + "77\r*Y\x1bQ") session.script().Caller(std::string(1, c));
        return RunKav(session, {}, report);
      },
      {OldOrExactly("drive_c/RA/USERS.BBS", users, new_users),
       OldOrExactly("drive_c/RA/EXITINFO.BBS", old_exit_info, MakeExitInfo(saved, 1)),
       OldOrExactly("drive_c/RA/USERSIDX.BBS", old_index, new_index)},
      // In the order of the save: the record, EXITINFO.BBS, the index.
      [](const std::map<std::string, bool>& is_new) {
        // Read as a chain: a new EXITINFO.BBS needs a new USERS.BBS, and a new index needs a new
        // EXITINFO.BBS. A failure may leave none, the first, the first two or all three of them
        // new, but not the index alone.
        if (is_new.at("drive_c/RA/EXITINFO.BBS")) {
          EXPECT_TRUE(is_new.at("drive_c/RA/USERS.BBS"));
        }
        if (is_new.at("drive_c/RA/USERSIDX.BBS")) {
          EXPECT_TRUE(is_new.at("drive_c/RA/EXITINFO.BBS"));
        }
      });
  EXPECT_EQ(ReplaceSteps(walk, "EXITINFO.BBS"), 1);
  EXPECT_GT(walk.runs, 20);
}

TEST_F(CrashConsistencyTest, PwdeditDeletingAndSettingThePassword) {
  const std::string old_bytes = ScramblePassword("OLDPASS") + "\r\n";
  struct Case {
    const char* typed;
    std::function<bool(const std::string&)> is_new;
  };
  const Case cases[] = {
      {"\r", [](const std::string& b) { return b == NoPasswordLine() + "\r\n"; }},
      {"New Word\r",
       [](const std::string& b) {
         // The size comes first, because substr at size - 2 would throw on a text shorter than two
         // bytes.
         return b.size() > 2 && b.substr(b.size() - 2) == "\r\n" &&
                IsHashedLine(b.substr(0, b.size() - 2)) &&
                PasswordMatches("NEW WORD", b.substr(0, b.size() - 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Walk walk = WalkEveryStep(
        board_, [&] { board_.Write("system/PASSWORD.KAV", old_bytes); },
        [&](Session& session, std::string* report) {
          session.script().Local("Y").Local(c.typed);
          return RunPwdedit(session.platform(), report);
        },
        {Expected{"system/PASSWORD.KAV", old_bytes, c.is_new, "the new line", std::nullopt}});
    EXPECT_EQ(ReplaceSteps(walk, "PASSWORD.KAV"), 1);
  }
}

TEST_F(CrashConsistencyTest, ResetOfLockedUsersCreatingThePasswordFile) {
  const Walk walk = WalkEveryStep(
      board_,
      [&] {
        // Both are removed before each run: the reset is to create the password file anew, and the
        // marker may be left from a run that got further.
        board_.Remove("system/PASSWORD.KAV");
        board_.Remove(testing::UnlockedMarkerPath());
      },
      [](Session& session, std::string* report) {
        session.script().Local("\r").Local("R").Local("\r").Local("Q");
        return RunKav(session, {"/L"}, report);
      },
      {OldOrExactly("system/PASSWORD.KAV", std::nullopt, NoPasswordLine() + "\r\n")});
  EXPECT_EQ(ReplaceSteps(walk, "PASSWORD.KAV"), 1);
}

// A real full disk, as far as the kernel lets a test have one: a file size
// limit makes the write of the temporary file come up short.
TEST_F(CrashConsistencyTest, AFullDiskReportsTheRuntimeErrorAndKeepsTheOldFile) {
  const std::string old_bytes = ScramblePassword("OLDPASS") + "\r\n";
  board_.Write("system/PASSWORD.KAV", old_bytes);
  // The limit holds for a whole process, and its hard value cannot be raised again without
  // privilege, so it is set in a child and the test itself goes on unlimited.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which would kill the child; ignored, the write comes back
    // short or failing instead.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      // Sixteen bytes are fewer than the stored line takes, so the write is cut short.
      16, 16
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    Session session(board_);
    session.script().Local("Y").Local("A password longer than the disk has room for\r");
    std::string report;
    const int code = RunPwdedit(session.platform(), &report);
    // A short write carries no errno, so it is reported as 101. Exit code 3 means the run claimed
    // success, 4 that it ended with another report. _exit leaves out the destructors and gtest's
    // ending, which belong to the parent.
    _exit(report == "Runtime error 101 at write PASSWORD.KAV" ? 0 : (code == 0 ? 3 : 4));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS only means something after a normal exit, so a child killed by a signal must stop
  // the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not the short write's report";
  EXPECT_EQ(board_.Read("system/PASSWORD.KAV"), old_bytes);
  for (const auto& entry : std::filesystem::directory_iterator(board_.Path("system"))) {
    EXPECT_EQ(entry.path().filename().string().find(".kav-tmp-"), std::string::npos);
  }
}

TEST_F(CrashConsistencyTest, FlagDescriptionsSavedAndTemplatesCreated) {
  FlagLines old_lines{};
  old_lines[0] = "Old A1";
  FlagLines new_lines = old_lines;
  new_lines[0] = "New A1";
  // Eight lines to a letter: D8 is 3 * 8 + 7 = 31, far from the A1 at 0, so the save is checked at
  // both ends.
  new_lines[31] = "New D8";
  std::string old_flags;
  std::string new_flags;
  {
    TestBoard scratch;
    Session session(scratch);
    // Both images are written by the function under test on a scratch board, so the walk tests
    // only how the bytes reach the disk and not their layout.
    WriteFlagLines(session.files(), old_lines);
    old_flags = scratch.Read("system/FLAGSTAT.KAV");
    WriteFlagLines(session.files(), new_lines);
    new_flags = scratch.Read("system/FLAGSTAT.KAV");
  }
  Walk walk = WalkEveryStep(
      board_, [&] { board_.Write("system/FLAGSTAT.KAV", old_flags); },
      [&](Session& session, std::string* report) {
        return RunProgram(
            session.platform(), [&] { WriteFlagLines(session.files(), new_lines); },
            NothingMoreOnEnding, report);
      },
      {OldOrExactly("system/FLAGSTAT.KAV", old_flags, new_flags)});
  EXPECT_EQ(ReplaceSteps(walk, "FLAGSTAT.KAV"), 1);

  // Here the old state is no file at all, so a failing step must leave ACCESS.KAV absent and not
  // empty.
  walk = WalkEveryStep(
      board_, [&] { board_.Remove("system/ACCESS.KAV"); },
      [&](Session& session, std::string* report) {
        return RunProgram(
            session.platform(), [&] { CreateAccessFileIfMissing(session.files()); },
            NothingMoreOnEnding, report);
      },
      {OldOrExactly("system/ACCESS.KAV", std::nullopt, NewAccessFile())});
  EXPECT_EQ(ReplaceSteps(walk, "ACCESS.KAV"), 1);
}

// The bytes `files` hold after `run` gets through without a fault.
std::map<std::string, std::string> AfterACleanRun(
    TestBoard& board, const std::function<void()>& prepare,
    const std::function<int(Session&, std::string*)>& run, const std::vector<std::string>& files) {
  // Prepared twice: before the run, and again after it so that the caller finds the old files
  // back. The session is closed before the files are read.
  prepare();
  {
    Session session(board);
    std::string report;
    EXPECT_EQ(run(session, &report), 0) << report;
  }
  std::map<std::string, std::string> bytes;
  for (const std::string& file : files) bytes[file] = board.Has(file) ? board.Read(file) : "";
  prepare();
  return bytes;
}

// Each walk's steps, for the record of the run (gtest's XML output).
void RecordSteps(const std::string& operation, const Walk& walk) {
  ::testing::Test::RecordProperty(operation, walk.runs - 1);
}

// Types `keys` at the console one key at a time.
void TypeLocal(Session& session, const std::string& keys) {
  for (char c : keys) session.script().Local(std::string(1, c));
}

TEST_F(CrashConsistencyTest, SystemInformationSaved) {
  SysInfoRecord record;
  record.TotalCalls = 1234;
  record.LastCaller.Set("Old Caller");
  // The tail makes the old file longer than the new one, so a save that wrote over it in place
  // would leave the tail behind and match neither state.
  const std::string old_bytes = EncodeSysInfo(record) + "a tail the save drops";
  record.LastCaller.Set("New Caller");
  record.LastHandle.Set("New Caller");  // no user of that name: the handle is the name
  const std::string new_bytes = EncodeSysInfo(record);
  const Walk walk = WalkEveryStep(
      board_,
      [&] {
        board_.Write("drive_c/RA/SYSINFO.BBS", old_bytes);
        board_.Remove("system/KAVED.LOG");
      },
      [](Session& session, std::string* report) {
        // Ten backspaces remove "Old Caller", which has ten characters.
        session.script().Local("\r").Local("S").Local("B").Local(Backspaces(10) + "New Caller\r");
        session.script().Local("Q").Local("Y").Local("Q");
        return RunKav(session, {"/L"}, report);
      },
      {OldOrExactly("drive_c/RA/SYSINFO.BBS", old_bytes, new_bytes)});
  EXPECT_EQ(ReplaceSteps(walk, "SYSINFO.BBS"), 1);
  RecordSteps("sysinfo_save", walk);
}

TEST_F(CrashConsistencyTest, ConfigurationMenusEscapeSavesTheFile) {
  const std::string old_bytes = board_.Read("system/KAV-EDIT.CFG");
  std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
  auto prepare = [&] {
    board_.Write("system/KAV-EDIT.CFG", old_bytes);
    board_.Remove("system/KAVED.LOG");
  };
  auto run = [](Session& session, std::string* report) {
    // Forty backspaces clear a name of any length up to that; the Escape below then leaves the
    // menu with the save.
    session.script().Local("\r").Local("C").Local("B").Local(std::string(40, '\b') + "Renamed\r");
    session.script().Local("\x1b").Local("Q");
    return RunKav(session, {"/L"}, report);
  };
  // The new bytes come from a run without a fault, so the lines below first make sure that this
  // run changed what it should.
  const std::string new_bytes =
      AfterACleanRun(board_, prepare, run, {"system/KAV-EDIT.CFG"})["system/KAV-EDIT.CFG"];
  std::vector<std::string> saved = SplitDosLines(new_bytes);
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(saved[1], "Renamed");
  // Puts the old name back and cuts or fills the old lines to the new count, so that one
  // comparison covers the other lines; a line the save added must be empty to pass.
  saved[1] = lines[1];
  lines.resize(saved.size());
  EXPECT_EQ(saved, lines) << "only the board's name changed";
  const Walk walk = WalkEveryStep(board_, prepare, run,
                                  {OldOrExactly("system/KAV-EDIT.CFG", old_bytes, new_bytes)});
  EXPECT_EQ(ReplaceSteps(walk, "KAV-EDIT.CFG"), 1);
  RecordSteps("configuration_menu_escape", walk);
}

TEST_F(CrashConsistencyTest, KavsetupRewritesTheConfiguration) {
  std::vector<std::string> lines = board_.Lines("system/KAV-EDIT.CFG");
  // Brought to 29 lines so that index 28, the log's name, exists; a shorter file is filled with
  // empty lines.
  lines.resize(29);
  lines[28] = "OLD.LOG";
  const std::string old_bytes = JoinDosLines(lines);
  lines[28] = "RA-NODE1.LOG";
  const std::string new_bytes = JoinDosLines(lines);
  const Walk walk = WalkEveryStep(
      board_, [&] { board_.Write("system/KAV-EDIT.CFG", old_bytes); },
      [](Session& session, std::string* report) {
        TypeLocal(session, "RA-NODE1.LOG\r");
        return RunKavsetup(session.platform(), report);
      },
      {OldOrExactly("system/KAV-EDIT.CFG", old_bytes, new_bytes)}, {},
      AtTemporaryNames("system/", "KAV-EDIT.CFG.kav-tmp-"));
  EXPECT_EQ(ReplaceSteps(walk, "KAV-EDIT.CFG"), 1);
  RecordSteps("kavsetup", walk);
}

TEST_F(CrashConsistencyTest, UserSaveMakesOrUpdatesTheNotesThenWritesTheUser) {
  testing::WriteEditorConfig(board_);
  const std::vector<UserRecord> users = {testing::TestUser(1, "Anne Able"),
                                         testing::TestUser(2, "John Smith")};
  testing::WriteUsers(board_, users);
  const std::string old_users = board_.Read(testing::kUsersFile);
  const std::string old_index = board_.Read(testing::kIndexFile);
  auto notes = [](const std::string& name, const std::string& by) {
    ExtraInfoRecord record;
    record.UpdatedDate.Set("01-02-93");
    record.UpdatedTime.Set("10:11");
    record.Comment1.Set("kept as it was");
    record.AccountName.Set(name);
    record.UpdatedBy.Set(by);
    return EncodeExtraInfo(record);
  };
  struct Case {
    const char* what;
    std::optional<std::string> old_notes;
  };
  // The three states the user's notes can be in: no file, a file without him, and a file where his
  // record is the second and in capitals, which must still match "John Smith".
  const Case cases[] = {
      {"KAV-EDIT.USR made", std::nullopt},
      {"a record added for the user", notes("Someone Else", "Dale")},
      {"the user's record updated", notes("Someone Else", "Dale") + notes("JOHN SMITH", "Dale")},
  };
  const std::string kNotes = "system/KAV-EDIT.USR";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      board_.Write(testing::kUsersFile, old_users);
      board_.Write(testing::kIndexFile, old_index);
      if (c.old_notes) {
        board_.Write(kNotes, *c.old_notes);
      } else {
        board_.Remove(kNotes);
      }
      board_.Remove("system/KAVED.LOG");
    };
    // John Smith's security from 10 to 77.
    auto run = [](Session& session, std::string* report) {
      session.script().Local("\r").Local("U").Local(">").Local("E");
      TypeLocal(session, Backspaces(2) + "77\r*Y\x1bQ");
      return RunKav(session, {"/L"}, report);
    };
    std::map<std::string, std::string> fresh =
        AfterACleanRun(board_, prepare, run, {kNotes, testing::kUsersFile, testing::kIndexFile});
    UserRecord saved = users[1];
    saved.Security = 77;
    ASSERT_EQ(fresh[testing::kUsersFile], testing::EncodeUsers({users[0], saved}));
    ASSERT_EQ(fresh[testing::kIndexFile].substr(kIndexRecordSize),
              EncodeIndexRecord(IndexRecordFor(saved)));
    const std::string& new_notes = fresh[kNotes];
    // Where the user's record starts: 0 with no file, one record in when the file holds someone
    // else's alone, and again one record in when his is the second of two. The new file is thus
    // one, two and two records long.
    const size_t entry = c.old_notes && c.old_notes->size() > kExtraInfoRecordSize
                             ? kExtraInfoRecordSize
                             : (c.old_notes ? c.old_notes->size() : 0);
    ASSERT_EQ(new_notes.size(), entry + kExtraInfoRecordSize);
    EXPECT_EQ(new_notes.substr(0, entry), c.old_notes.value_or("").substr(0, entry));
    const ExtraInfoRecord stamped = DecodeExtraInfo(new_notes.substr(entry));
    EXPECT_EQ(UpperString(stamped.AccountName.text()), "JOHN SMITH");
    EXPECT_EQ(stamped.UpdatedBy.text(), "Sysop Sam");
    // A record made for the user is written once unstamped, then stamped.
    std::vector<std::string> notes_states = {new_notes};
    // True for the first two cases, where the record is added at the end of the old bytes. In the
    // third, one record against two, the existing record is overwritten and there is no state in
    // between.
    if (entry == (c.old_notes ? c.old_notes->size() : 0)) {
      ExtraInfoRecord made;
      // Date and time are taken from the unfailed run, so the walk relies on the session giving
      // the same ones in every run.
      made.UpdatedDate = stamped.UpdatedDate;
      made.UpdatedTime = stamped.UpdatedTime;
      made.AccountName = stamped.AccountName;
      notes_states.insert(notes_states.begin(), new_notes.substr(0, entry) + EncodeExtraInfo(made));
    }
    const Walk walk =
        WalkEveryStep(board_, prepare, run,
                      {OldOrAnyOf(kNotes, c.old_notes, notes_states),
                       OldOrExactly(testing::kUsersFile, old_users, fresh[testing::kUsersFile]),
                       OldOrExactly(testing::kIndexFile, old_index, fresh[testing::kIndexFile])},
                      // The notes are stamped first, then the record and its index entry.
                      [&](const std::map<std::string, bool>& is_new) {
                        // The same kind of chain as in the door save, with the notes first: a run
                        // cut off early may leave a stamp without the change, but no change
                        // without its stamp.
                        if (is_new.at(testing::kUsersFile)) {
                          EXPECT_TRUE(is_new.at(kNotes));
                        }
                        if (is_new.at(testing::kIndexFile)) {
                          EXPECT_TRUE(is_new.at(testing::kUsersFile));
                        }
                      });
    // Only a missing file is made by a whole-file replace; a record added or updated is written in
    // place and shows no rename.
    EXPECT_EQ(ReplaceSteps(walk, "KAV-EDIT.USR"), c.old_notes ? 0 : 1);
    RecordSteps(std::string("user_save: ") + c.what, walk);
  }
}

TEST_F(CrashConsistencyTest, AcceditMakesTheFileThenWritesEachRecordLeft) {
  AccessTemplate first;
  first.Name.Set("Newcomer");
  AccessTemplate second;
  second.Security = 77;
  std::string made = NewAccessFile();
  // Each state builds on the one before: the new file, then the first record written, then the
  // second, so a second record without the first would fail.
  std::string first_written = made;
  first_written.replace(0, kAccessRecordSize, EncodeAccessTemplate(first));
  std::string second_written = first_written;
  second_written.replace(kAccessRecordSize, kAccessRecordSize, EncodeAccessTemplate(second));
  const Walk walk = WalkEveryStep(
      board_, [&] { board_.Remove("system/ACCESS.KAV"); },
      [](Session& session, std::string* report) {
        // The '>' leaves the first record and the Escape the second, and leaving is what writes
        // them.
        TypeLocal(session, "ANewcomer\r>B77\r\x1b");
        return RunAccedit(session.platform(), report);
      },
      {OldOrAnyOf("system/ACCESS.KAV", std::nullopt, {made, first_written, second_written})});
  // Creating the file is the one replace; both records go into it in place.
  EXPECT_EQ(ReplaceSteps(walk, "ACCESS.KAV"), 1);
  RecordSteps("accedit", walk);
}

TEST_F(CrashConsistencyTest, FlageditMakesTheFileThenSavesIt) {
  FlagLines lines{};
  std::string made;
  std::string saved;
  {
    TestBoard scratch;
    Session session(scratch);
    WriteFlagLines(session.files(), lines);
    made = scratch.Read("system/FLAGSTAT.KAV");
    // Index 8 is B1, the first line after the eight of A, and B1 is also what is typed below.
    lines[8] = "Can read the sysop's area";
    WriteFlagLines(session.files(), lines);
    saved = scratch.Read("system/FLAGSTAT.KAV");
  }
  const Walk walk = WalkEveryStep(
      board_, [&] { board_.Remove("system/FLAGSTAT.KAV"); },
      [](Session& session, std::string* report) {
        TypeLocal(session, "B1Can read the sysop's area\rQQY");
        return RunFlagedit(session.platform(), report);
      },
      {OldOrAnyOf("system/FLAGSTAT.KAV", std::nullopt, {made, saved})});
  EXPECT_EQ(ReplaceSteps(walk, "FLAGSTAT.KAV"), 2) << "made, then saved";
  RecordSteps("flagedit", walk);
}

TEST_F(CrashConsistencyTest, MenuRebuildsOfTheMenuEditor) {
  LanguageRecord language;
  language.Name.Set("English");
  language.MenuDirectory.Set("C:\\RA\\MENUS");
  language.TextDirectory.Set("C:\\RA\\TEXT");
  board_.Write("drive_c/RA/LANGUAGE.RA", EncodeLanguageRecord(language));
  MenuFile menu;
  menu.prompt.Display.Set("Select:");
  for (int k = 1; k <= 3; ++k) {
    MenuRecord line;
    line.Display.Set("Line " + std::to_string(k));
    // Filled with a different byte for each line, so a rebuild that lost or mixed up these bytes
    // would show.
    line.Reserved.fill(static_cast<uint8_t>(k));
    menu.lines.push_back(line);
  }
  const std::string old_bytes = EncodeMenuFile(menu);
  struct Case {
    const char* what;
    std::string answers;     // after the menu's name
    std::vector<int> order;  // old line numbers, 0 a new blank line
    int rebuilds;
    std::string tail;  // after the last whole record
  };
  // Shorter than a record. The expected file has no trace of it, since a rebuild copies whole
  // records only and an append starts at the end of the last whole one.
  const std::string damaged = "part of a record";
  const Case cases[] = {
      {"copy 3 in front of 1", "C\r3\r1\r", {3, 1, 2, 3}, 1, ""},
      {"move 1 in front of 3", "M\r1\r3\r", {2, 1, 3}, 1, ""},
      {"erase 2", "E\r2\r", {1, 3}, 1, ""},
      {"insert before 1", "I\r1\r", {0, 1, 2, 3}, 1, ""},
      {"append", "I\rA\r", {1, 2, 3, 0}, 0, ""},  // one record written in place
      {"copy on a damaged menu", "C\r3\r1\r", {3, 1, 2, 3}, 1, damaged},
      {"append to a damaged menu", "I\rA\r", {1, 2, 3, 0}, 0, damaged},
  };
  const std::string kMenu = "drive_c/RA/MENUS/MAIN.MNU";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFile rebuilt = menu;
    rebuilt.lines.clear();
    for (int line : c.order) {
      rebuilt.lines.push_back(line == 0 ? NewBlankLine()
                                        : menu.lines[static_cast<size_t>(line - 1)]);
    }
    const Walk walk = WalkEveryStep(
        board_,
        [&] {
          board_.Write(kMenu, old_bytes + c.tail);
          board_.Remove("system/KAVED.LOG");
        },
        [&](Session& session, std::string* report) {
          session.script().Local("\r").Local("\r").Local("main\r");
          std::string answer;
          for (char key : c.answers) {
            answer += key;
            // Cuts the answers after each Enter, so the copy's C, 3 and 1 become three entries of
            // the script; keys after the last Enter would not be sent.
            if (key != '\r') continue;
            session.script().Local(answer);
            answer.clear();
          }
          session.script().Local("Q\r").Local("N");
          return RunKav(session, {"/L", "/MENU"}, report);
        },
        {OldOrExactly(kMenu, old_bytes + c.tail, EncodeMenuFile(rebuilt))}, {},
        AtTemporaryNames("drive_c/RA/MENUS/", "KAVEDIT$."));
    EXPECT_EQ(ReplaceSteps(walk, "MAIN.MNU"), c.rebuilds);
    RecordSteps(std::string("menu: ") + c.what, walk);
  }
}

TEST_F(CrashConsistencyTest, AddingAUserIsWholeOrNothingAtEveryFailingStep) {
  testing::WriteEditorConfig(board_);
  const std::vector<UserRecord> users = {testing::TestUser(1, "Anne Able"),
                                         testing::TestUser(2, "John Smith")};
  testing::WriteUsers(board_, users);
  const std::string last_read = "drive_c/RA/LASTREAD.BBS";
  const std::string users_xi = "drive_c/RA/USERSXI.BBS";
  const std::string users_pb = "drive_c/RA/USERSPB.BBS";
  const std::string old_users = board_.Read(testing::kUsersFile);
  const std::string old_index = board_.Read(testing::kIndexFile);
  // LASTREAD.BBS is a record longer than USERS.BBS: the new user's record
  // goes over the one there.
  const std::string old_last_read(3 * kLastReadRecordSize, 'L');
  const std::string old_users_xi(2 * kUsersXiRecordSize, 'X');
  const std::string old_users_pb(2 * kUsersPbRecordSize, 'P');
  // The expected new user is a copy of the first record with the values for a new user set over
  // it. XiRecord counts from 0, so 2 is the record after the two in USERSXI.BBS.
  UserRecord added = users[0];
  SetNewUserValues(added);
  added.XiRecord = 2;
  const Walk walk = WalkEveryStep(
      board_,
      [&] {
        board_.Write(testing::kUsersFile, old_users);
        board_.Write(testing::kIndexFile, old_index);
        board_.Write(last_read, old_last_read);
        board_.Write(users_xi, old_users_xi);
        board_.Write(users_pb, old_users_pb);
        board_.Remove("system/KAVED.LOG");
      },
      [](Session& session, std::string* report) {
        session.script().Local("\r").Local("U").Local(".").Local("A").Local("\x1b").Local("Q");
        return RunKav(session, {"/L"}, report);
      },
      {OldOrExactly(testing::kUsersFile, old_users, old_users + EncodeUserRecord(added)),
       OldOrExactly(last_read, old_last_read,
                    old_last_read.substr(0, 2 * kLastReadRecordSize) +
                        std::string(kLastReadRecordSize, '\0')),
       OldOrExactly(users_xi, old_users_xi, old_users_xi + std::string(kUsersXiRecordSize, '\0')),
       OldOrExactly(users_pb, old_users_pb, old_users_pb + NewUsersPbRecord("New User")),
       OldOrExactly(testing::kIndexFile, old_index,
                    old_index + EncodeIndexRecord(IndexRecordFor(added)))},
      // A failed add is taken back: every file old, or every file new.
      [&](const std::map<std::string, bool>& is_new) {
        // Compares each file with USERS.BBS, so one that differs means an add half done. The saves
        // above may stop part of the way in a fixed order; here no partial state is allowed.
        for (const auto& [file, fresh] : is_new) {
          EXPECT_EQ(fresh, is_new.at(testing::kUsersFile)) << file;
        }
      });
  EXPECT_GT(walk.runs, 16);
  RecordSteps("add_user", walk);
}

// The add under a file size limit the new record would pass: refused
// before a byte is written, and reported.
TEST_F(CrashConsistencyTest, AFileSizeLimitRefusesAnAddWithNothingWritten) {
  testing::WriteEditorConfig(board_);
  testing::WriteUsers(board_,
                      {testing::TestUser(1, "Anne Able"), testing::TestUser(2, "John Smith")});
  board_.Write("drive_c/RA/LASTREAD.BBS", std::string(2 * kLastReadRecordSize, 'L'));
  const std::vector<std::string> files = {testing::kUsersFile, testing::kIndexFile,
                                          "drive_c/RA/LASTREAD.BBS"};
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(board_.Read(file));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      // Lets the two records stand and leaves 100 bytes, which a third does not fit in.
      2 * kUserRecordSize + 100, 2 * kUserRecordSize + 100
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    Session session(board_);
    session.script().Local("\r").Local("U").Local(".").Local("A").Local("\x1b").Local("Q");
    std::string report;
    const int code = RunKav(session, {"/L"}, &report);
    // 27 is EFBIG on Linux, not the 101 of a short write, because the add is refused before it
    // writes. Exit codes 3 and 4 mean the same as in the test of the full disk.
    _exit(report == "Runtime error 27 at write C:\\RA\\USERS.BBS" ? 0 : (code == 0 ? 3 : 4));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not the file size limit's report";
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(board_.Read(files[i]), before[i]) << files[i];
}

}  // namespace
}  // namespace kav
