// kavuser beside a real board: EleBBS, built from its public source (the
// peer board of ../shared/peers/elebbs), finds at its log-on a user that
// kavuser added, by a name and a password with national letters. Skipped,
// with the reason, where the peer or its Debian packages are not there. The
// peer is built once per build tree (its build.sh skips what is built).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/name_case.h"
#include "records/user_record.h"

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif
#ifndef KAV_PEER_DIR
#error "KAV_PEER_DIR names the peer board's folder"
#endif
#ifndef KAV_PEER_BUILD_DIR
#error "KAV_PEER_BUILD_DIR names where the peer is built"
#endif

namespace kav {
namespace {

namespace fs = std::filesystem;

// The output of a shell command and its exit status.
struct Shell {
  int status = -1;
  std::string out;
};

Shell RunShell(const std::string& command) {
  Shell result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The Debian packages the peer's build needs (its build.sh installs them
// as root; a test never does), or the first that is missing.
std::string MissingPeerPackage() {
  for (const char* package : {"fpc", "fpc-source-3.2.2", "libc6-dev-i386", "gcc-multilib",
                              "binutils", "make", "patch", "python3"}) {
    const Shell query =
        RunShell(std::string("dpkg-query -W -f='${Status}' ") + package + " 2>/dev/null");
    if (query.out.find("install ok installed") == std::string::npos) return package;
  }
  return "";
}

// EleBBS on node 1 with its caller's line on a pseudo-terminal.
class Board {
 public:
  Board(const std::string& program, const std::string& folder) {
    pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("ELEBBS", folder.c_str(), 1);
      if (chdir(folder.c_str()) != 0) _exit(127);
      execl(program.c_str(), program.c_str(), "-N1", static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~Board() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // Reads until `text` has come (true) or `refused` has, or 20 s pass.
  bool WaitFor(const std::string& text, const std::string& refused = "\x01") {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      if (seen_.find(text, from_) != std::string::npos) {
        from_ = seen_.find(text, from_) + text.size();
        return true;
      }
      if (seen_.find(refused, from_) != std::string::npos) return false;
      char buffer[4096];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got > 0) {
        seen_.append(buffer, static_cast<size_t>(got));
      } else {
        usleep(20000);
      }
    }
    return false;
  }
  void Type(const std::string& bytes) {
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  const std::string& seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string seen_;
  size_t from_ = 0;
};

TEST(PeerBoardTest, AUserKavuserAddedWithNationalLettersLogsOnAtEleBBS) {
  // KAV_PEER_ELEBBS names another copy (a worktree beside the project's).
  const char* elsewhere = std::getenv("KAV_PEER_ELEBBS");
  const std::string peer = elsewhere != nullptr ? elsewhere : KAV_PEER_DIR;
  if (!fs::exists(peer + "/build.sh")) GTEST_SKIP() << "no peer board at " << peer;
  if (const std::string missing = MissingPeerPackage(); !missing.empty()) {
    GTEST_SKIP() << "the peer board needs the Debian package " << missing
                 << " (scripts/setup.sh installs it)";
  }
  const std::string out = KAV_PEER_BUILD_DIR;
  const Shell built = RunShell(Quoted(peer + "/build.sh") + " " + Quoted(out));
  ASSERT_EQ(built.status, 0) << built.out;

  // A short folder of its own: EleBBS keeps paths of at most 60 characters.
  char folder_template[] = "/tmp/kavpeerXXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  struct Remove {
    std::string path;
    ~Remove() { fs::remove_all(path); }
  } remove{folder};
  const std::string board = folder + "/board";
  const Shell laid = RunShell(Quoted(peer + "/make-board.sh") + " " + Quoted(board));
  ASSERT_EQ(laid.status, 0) << laid.out;
  // A board before its first sign-up: empty user files.
  for (const char* name : {"users.bbs", "usersidx.bbs"}) {
    std::ofstream(board + "/msgbase/" + name, std::ios::binary);
  }

  // kavuser where kav-edit runs beside the board, with drive C: the board.
  auto kavuser = [&](const std::string& input, const std::string& arguments) {
    return RunShell("cd " + Quoted(board + "/kavedit") + " && printf '%s\\n' " + Quoted(input) +
                    " | env -u KAVEDIT_NAME_CASE KAVEDIT_DRIVE_C=" + Quoted(board) + " " +
                    Quoted(KAVUSER_BINARY) + " " + arguments);
  };
  const Shell added = kavuser("", "add 'J\xC3\xBCrgen M\xC3\xBCller' Security=100");
  ASSERT_EQ(added.status, 0) << added.out;
  const Shell password = kavuser("gr\xC3\xBCn", "passwd 0");
  ASSERT_EQ(password.status, 0) << password.out;
  // CONFIG.ELE beside CONFIG.RA: the key of the name upper-cased as EleBBS does.
  EXPECT_EQ(ReadFile(board + "/msgbase/usersidx.bbs"),
            EncodeIndexRecord({NameChecksum("J\x9ARGEN M\x9ALLER"), 0xFFFFFFFFu}));

  Board elebbs(out + "/elebbs", board);
  ASSERT_TRUE(elebbs.WaitFor("Please enter your full name: ")) << elebbs.seen();
  elebbs.Type("J\x81rgen M\x81ller\r");
  ASSERT_TRUE(elebbs.WaitFor("Password: ", "not located")) << elebbs.seen();
  elebbs.Type("gr\x81n\r");
  EXPECT_TRUE(elebbs.WaitFor("Select your prefered language")) << elebbs.seen();
}

}  // namespace
}  // namespace kav
