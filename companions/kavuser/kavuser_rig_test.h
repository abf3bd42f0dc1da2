// The rig of kavuser's tests: a small board of four users written through
// the test board, kavuser run in-process on the fakes with a fake shell,
// the board's files compared byte for byte, and the built program run with
// pipes for its exit code and streams.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companions/kavuser/fake_shell_io_test.h"
#include "companions/kavuser/kavuser.h"
#include "companions/kavuser/shell_io.h"
#include "records/user_record.h"
#include "testing/session.h"
#include "testing/user_board.h"

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif

namespace kav {

using testing::EncodeUsers;
using testing::kIndexFile;
using testing::kUsersFile;
using testing::Session;
using testing::TestBoard;
using testing::TestUser;

inline const std::string kLogFile = "system/KAVED.LOG";
inline const std::string kOnlineFile = "drive_c/RA/USERON.BBS";

// What one in-process run gave. The text of a run-time error arrives in `report`, through the
// pointer handed to RunKavuser, and not in `err`; the built program shows the same text on its
// standard error. A code of -1 means no run has filled it in.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
  std::string report;
};

// The index that belongs to `users`: one entry for each user in record order, so entry n answers
// to record n. Tests use it both to write a sound board and to say what the index must be after a
// command.
inline std::string IndexOf(const std::vector<UserRecord>& users) {
  std::string index;
  for (const UserRecord& user : users) index += EncodeIndexRecord(IndexRecordFor(user));
  return index;
}

class KavuserTest : public ::testing::Test {
 protected:
  // The four users differ where commands decide by what a record holds. Records count from 0, so
  // users_[1] is record 1, Ann Lee.
  KavuserTest() {
    testing::WriteEditorConfig(board_);
    users_ = {TestUser(1, "Sysop Sam"), TestUser(2, "Ann Lee"), TestUser(3, "Bob Ray"),
              TestUser(4, "Cy Dee")};
    users_[2].Handle.Set("Bobby");
    users_[1].KeptPassword.Set("SECRET");
    // The first byte is the text's length, so zero makes the kept password empty. Record 2 thus
    // stands for a user without one, beside record 1 with SECRET.
    users_[2].KeptPassword.bytes[0] = 0;
    users_[1].LastDateCentury.Set("19");
    users_[1].SubDateCentury.Set("19");
    users_[2].LastDateCentury.bytes[0] = 0;
    WriteBoard();
  }

  void WriteBoard() {
    board_.Write(kUsersFile, EncodeUsers(users_));
    board_.Write(kIndexFile, IndexOf(users_));
  }

  Result Run(const std::vector<std::string>& arguments,
             std::optional<std::string> input = std::nullopt,
             const std::function<void(Session&)>& prepare = nullptr) {
    // Each run gets a session of its own, so what one command leaves for the next is what it wrote
    // to the board's files. `prepare` must come before RunKavuser, since it may set faults that
    // the run has to meet.
    Session session(board_);
    if (prepare) prepare(session);
    FakeShellIo io;
    io.input = std::move(input);
    Result result;
    result.code = RunKavuser(session.platform(), io, arguments, &result.report);
    result.out = io.out;
    result.err = io.err;
    return result;
  }

  // Both files hold exactly these users and their index entries.
  void ExpectBoard(const std::vector<UserRecord>& users) {
    EXPECT_EQ(board_.Read(kUsersFile), EncodeUsers(users));
    EXPECT_EQ(board_.Read(kIndexFile), IndexOf(users));
  }

  std::string LastLogLine() {
    const std::vector<std::string> lines = board_.Lines(kLogFile);
    // A log without lines gives an empty text, as back() on an empty vector is undefined.
    return lines.empty() ? "" : lines.back();
  }

  TestBoard board_;
  std::vector<UserRecord> users_;
};

struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// The built program with `arguments` in `folder`, drive C: mapped, standard
// input from `input`.
inline ProgramRun RunBuilt(const std::string& folder, const std::string& drive_c,
                           const std::vector<std::string>& arguments,
                           const std::string& input = "") {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  EXPECT_EQ(pipe(in_pipe), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child closes the pipes' own descriptors once 0, 1 and 2 stand for them. If it kept
    // in_pipe[1], its standard input would have a writer left and never come to an end.
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]}) {
      close(fd);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("KAVEDIT_DRIVE_C", drive_c.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(KAVUSER_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(KAVUSER_BINARY, argv.data());
    // Reached when execv fails. _exit leaves the test's buffers and exit handlers, copied by fork,
    // alone.
    _exit(127);
  }
  // The parent gives up its copies of the write ends; otherwise drain would wait for an end of
  // file that cannot come.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  if (!input.empty()) {
    EXPECT_EQ(write(in_pipe[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  close(in_pipe[1]);
  ProgramRun run;
  auto drain = [](int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(fd);
    return text;
  };
  run.out = drain(out_pipe[0]);
  run.err = drain(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A program ended by a signal gives -1, which no exit code can be.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace kav
