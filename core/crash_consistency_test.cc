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

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "companions/pwdedit/pwdedit.h"
#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "platform/program_runner.h"
#include "records/access_file.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/flag_file.h"
#include "records/password.h"
#include "records/password_file.h"
#include "records/user_record.h"
#include "testing/program_run.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RunKavEdit;
using testing::Session;
using testing::TestBoard;

const char* StepName(FileOp op) {
  static const char* kNames[] = {"open",  "create", "read",  "write", "close",
                                 "erase", "rename", "flush", "lock"};
  return kNames[static_cast<int>(op)];
}

// What a file may hold after a run: its old bytes (nullopt: absent) or new
// bytes that `is_new` accepts.
struct Expected {
  std::string file;  // below the board's folder
  std::optional<std::string> old_bytes;
  std::function<bool(const std::string&)> is_new;
  std::string new_bytes_for_message;
};

Expected OldOrExactly(const std::string& file, std::optional<std::string> old_bytes,
                      const std::string& new_bytes) {
  return {file, std::move(old_bytes), [new_bytes](const std::string& b) { return b == new_bytes; },
          new_bytes};
}

struct Walk {
  int runs = 0;
  std::vector<std::string> steps;  // of the run that got through
};

// Fails step N of `run` for N = 1, 2, ... until a run takes fewer steps.
// `prepare` lays the old files; `run` returns the exit code and the report.
Walk WalkEveryStep(TestBoard& board, const std::function<void()>& prepare,
                   const std::function<int(Session&, std::string*)>& run,
                   const std::vector<Expected>& files,
                   const std::function<void(const std::map<std::string, bool>&)>& order = {}) {
  Walk walk;
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE(::testing::Message() << "failing step " << fail_at);
    prepare();
    Session session(board);
    int asked = 0;
    std::string failed_step;
    int injected = 0;
    std::vector<std::string> steps;
    session.files().set_fault_hook([&](FileOp op, const std::string& path) {
      steps.push_back(std::string(StepName(op)) + " " + path.substr(path.find_last_of('/') + 1));
      if (++asked != fail_at) return 0;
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
      const bool old = expected.old_bytes ? (there && bytes == *expected.old_bytes) : !there;
      const bool fresh = there && expected.is_new(bytes);
      EXPECT_TRUE(old || fresh) << "after failing " << failed_step << ", neither old nor new";
      is_new[expected.file] = fresh && !old;
    }
    if (order) order(is_new);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Path(""))) {
      EXPECT_EQ(entry.path().filename().string().find(".kav-tmp-"), std::string::npos)
          << "a temporary file left after failing " << failed_step << ": " << entry.path();
    }
    if (asked < fail_at) {
      walk.steps = steps;
      ::testing::Test::RecordProperty("steps_walked", walk.runs - 1);
      // An orderly ending may still explain what is missing on this machine.
      EXPECT_EQ(report.find("Runtime error"), std::string::npos) << report;
      return walk;
    }
    EXPECT_EQ(exit_code, injected) << failed_step;
    EXPECT_EQ(report.rfind("Runtime error " + std::to_string(injected) + " at ", 0), 0u)
        << failed_step << ": " << report;
  }
}

// The steps of a whole-file replace, as the hook is asked for them.
int ReplaceSteps(const Walk& walk, const std::string& name) {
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

std::string Backspaces(int count) { return std::string(static_cast<size_t>(count), '\b'); }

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
            session.platform(), [&] { SaveConfig(session.files(), changed); }, report);
      },
      {OldOrExactly("system/KAV-EDIT.CFG", old_bytes, fresh)});
  EXPECT_EQ(walk.runs, 7) << "create, write, flush, close, rename, flush of the folder, done";
}

TEST_F(CrashConsistencyTest, DoorSaveOfTheCallersOwnRecord) {
  // The caller (record 1) raises his own security in the door.
  UserRecord caller;
  caller.Name.Set("John Smith");
  caller.Security = 10;
  UserRecord sysop;
  sysop.Name.Set("Sysop Sam");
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
        board_.Remove("system/KAVED.LOG");
      },
      [](Session& session, std::string* report) {
        session.script().Caller("\r").Caller("U").Caller(">").Caller("E");
        for (char c : Backspaces(3) + "77\r*Y\x1bQ") session.script().Caller(std::string(1, c));
        return RunKav(session, {}, report);
      },
      {OldOrExactly("drive_c/RA/USERS.BBS", users, new_users),
       OldOrExactly("drive_c/RA/EXITINFO.BBS", old_exit_info, MakeExitInfo(saved, 1)),
       OldOrExactly("drive_c/RA/USERSIDX.BBS", old_index, new_index)},
      // In the order of the save: the record, EXITINFO.BBS, the index.
      [](const std::map<std::string, bool>& is_new) {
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
        {Expected{"system/PASSWORD.KAV", old_bytes, c.is_new, "the new line"}});
    EXPECT_EQ(ReplaceSteps(walk, "PASSWORD.KAV"), 1);
  }
}

TEST_F(CrashConsistencyTest, ResetOfLockedUsersCreatingThePasswordFile) {
  const Walk walk = WalkEveryStep(
      board_,
      [&] {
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
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      16, 16
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    Session session(board_);
    session.script().Local("Y").Local("A password longer than the disk has room for\r");
    std::string report;
    const int code = RunPwdedit(session.platform(), &report);
    _exit(report == "Runtime error 101 at write PASSWORD.KAV" ? 0 : (code == 0 ? 3 : 4));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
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
  new_lines[31] = "New D8";
  std::string old_flags;
  std::string new_flags;
  {
    TestBoard scratch;
    Session session(scratch);
    WriteFlagLines(session.files(), old_lines);
    old_flags = scratch.Read("system/FLAGSTAT.KAV");
    WriteFlagLines(session.files(), new_lines);
    new_flags = scratch.Read("system/FLAGSTAT.KAV");
  }
  Walk walk = WalkEveryStep(
      board_, [&] { board_.Write("system/FLAGSTAT.KAV", old_flags); },
      [&](Session& session, std::string* report) {
        return RunProgram(
            session.platform(), [&] { WriteFlagLines(session.files(), new_lines); }, report);
      },
      {OldOrExactly("system/FLAGSTAT.KAV", old_flags, new_flags)});
  EXPECT_EQ(ReplaceSteps(walk, "FLAGSTAT.KAV"), 1);

  walk = WalkEveryStep(
      board_, [&] { board_.Remove("system/ACCESS.KAV"); },
      [&](Session& session, std::string* report) {
        return RunProgram(
            session.platform(), [&] { CreateAccessFileIfMissing(session.files()); }, report);
      },
      {OldOrExactly("system/ACCESS.KAV", std::nullopt, NewAccessFile())});
  EXPECT_EQ(ReplaceSteps(walk, "ACCESS.KAV"), 1);
}

}  // namespace
}  // namespace kav
