// The built kavuser's export --output into what a sysop names: /dev/null,
// /dev/stdout piped on, a FIFO, a link. Each run is in a mount namespace of
// its own whose /dev is a small tmpfs (a null device and a /dev/stdout link
// of its own), so that a fault that replaced a device would replace only
// the namespace's; a user's run takes a user namespace too, and the host's
// null device bound into it. Where the host allows no namespace the test is
// skipped (the file layer's own tests hold the same rules on a temp folder).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/session.h"
#include "testing/user_board.h"

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::TestBoard;

std::string Drain(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fd);
  return text;
}

bool WriteFile(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// Enters a mount namespace (and a user namespace when not root) whose /dev
// is a tmpfs holding "null" and "stdout" -> /proc/self/fd/1. False when the
// host refuses.
bool EnterPrivateDev(const std::string& stage) {
  const bool root = geteuid() == 0;
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  if (!root && !(WriteFile("/proc/self/setgroups", "deny") &&
                 WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                 WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
    return false;
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount("none", stage.c_str(), "tmpfs", 0, "mode=755") != 0) return false;
  const std::string null = stage + "/null";
  if (root) {
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return false;
  } else {
    std::ofstream{null};
    if (mount("/dev/null", null.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  }
  if (symlink("/proc/self/fd/1", (stage + "/stdout").c_str()) != 0) return false;
  return mount(stage.c_str(), "/dev", nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

struct Outcome {
  int code = -1;
  std::string out;  // what reached standard output, or the file it was
  std::string err;
};

// kavuser `arguments` in `folder`, its standard output a pipe read here, or
// the file `stdout_file` when one is named.
Outcome RunKavuser(const std::string& folder, const std::string& drive_c,
                   const std::vector<std::string>& arguments, const std::string& stdout_file) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int out = stdout_file.empty() ? out_pipe[1] : open(stdout_file.c_str(), O_WRONLY);
    dup2(out, 1);
    dup2(err_pipe[1], 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("KAVEDIT_DRIVE_C", drive_c.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(KAVUSER_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(KAVUSER_BINARY, argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  outcome.out = Drain(out_pipe[0]);
  outcome.err = Drain(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!stdout_file.empty()) {
    std::ifstream in(stdout_file, std::ios::binary);
    outcome.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return outcome;
}

// The kind and the bytes of what stands at a name, a link not followed.
std::string Described(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) {
    char target[256] = {};
    readlink(path.c_str(), target, sizeof target - 1);
    return std::string("link to ") + target;
  }
  if (S_ISCHR(info.st_mode)) return "character device";
  if (S_ISFIFO(info.st_mode)) return "FIFO";
  std::ifstream in(path, std::ios::binary);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
  return std::string("file ") + mode + " of " +
         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KavuserExportOutputTest, APipeOrADeviceIsWrittenIntoAndNoLinkOrDeviceIsReplaced) {
  TestBoard board;
  testing::WriteEditorConfig(board);
  testing::WriteUsers(board, {testing::TestUser(1, "Sysop Sam"), testing::TestUser(2, "Ann Lee")});
  const std::string system = board.Path("system");
  const std::string drive_c = board.Path("drive_c");
  const std::string document = RunKavuser(system, drive_c, {"export"}, "").out;
  ASSERT_NE(document.find("\"format\": \"kavuser-users\""), std::string::npos) << document;
  board.Write("system/PRECIOUS.TXT", "the sysop's notes");
  ASSERT_EQ(chmod(board.Path("system/PRECIOUS.TXT").c_str(), 0644), 0);
  ASSERT_EQ(symlink("PRECIOUS.TXT", board.Path("system/backup.json").c_str()), 0);
  ASSERT_EQ(mkfifo(board.Path("system/pipe").c_str(), 0600), 0);
  board.Write("system/redirected", "");
  const std::string stage = board.Path("dev-stage");
  std::filesystem::create_directory(stage);

  struct Case {
    const char* what;
    std::string output;       // --output
    std::string stdout_file;  // standard output redirected to it, else a pipe
    std::string watched;      // what must stand there as it stood
    int code;
    std::string out;  // standard output (or the file it was)
  };
  const Case cases[] = {
      {"the null device", "/dev/null", "", "/dev/null", 0, ""},
      {"/dev/stdout piped on", "/dev/stdout", "", "/dev/stdout", 0, document},
      {"a FIFO", board.Path("system/pipe"), "", board.Path("system/pipe"), 0, ""},
      {"a link to a file", board.Path("system/backup.json"), "", board.Path("system/PRECIOUS.TXT"),
       5, ""},
      {"/dev/stdout redirected to a file", "/dev/stdout", board.Path("system/redirected"),
       "/dev/stdout", 5, ""},
  };

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (!EnterPrivateDev(stage)) _exit(77);
    std::string lines;
    for (const Case& c : cases) {
      const std::string before = Described(c.watched);
      // A reader of the FIFO, taking what the export writes.
      int reader = -1;
      if (Described(c.output) == "FIFO") reader = open(c.output.c_str(), O_RDONLY | O_NONBLOCK);
      const Outcome outcome =
          RunKavuser(system, drive_c, {"export", "--output", c.output}, c.stdout_file);
      const std::string through = reader >= 0 ? Drain(reader) : "";
      lines += std::string(c.what) + "|" + std::to_string(outcome.code) + "|" +
               (outcome.out == c.out ? "out as expected" : "out: " + outcome.out) + "|" +
               (reader < 0 || through == document ? "" : "FIFO got: " + through) + "|" +
               (Described(c.watched) == before ? "unchanged"
                                               : before + " became " + Described(c.watched)) +
               "|" + outcome.err.substr(0, outcome.err.find('\n')) + "\n";
    }
    const bool sent =
        write(report[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    _exit(sent ? 0 : 1);
  }
  close(report[1]);
  const std::string lines = Drain(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "the host allows no mount namespace of a test's own";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << lines;
  std::string expected;
  for (const Case& c : cases) {
    // The refusal names the file as given (its DOS form: the same for these names).
    std::string first_error;
    if (c.code == 5) first_error = "Runtime error 5 at create " + c.output;
    expected += std::string(c.what) + "|" + std::to_string(c.code) +
                "|out as expected||unchanged|" + first_error + "\n";
  }
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Described(board.Path("system/PRECIOUS.TXT")), "file 0644 of the sysop's notes");
}

}  // namespace
}  // namespace kav
