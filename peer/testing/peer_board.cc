/*
 * Gives tests a real board to work against and a scripted caller on it. PeerBoardTest decides
 * first whether the built board can be used; a PeerBoard then lays its own temporary folder with a
 * script, and deletes that folder when it goes. Programs that run to their end go through
 * RunProgram, which hands back exit code and output, while interactive ones are only described as
 * PtyRunOptions. BoardCall runs such a description and reads the growing byte stream through one
 * offset, so prompts must be awaited in the order they arrive.
 */
#include "peer/testing/peer_board.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/local_console.h"
#include "testing/session.h"

#ifndef KAV_PEER_FOLDER
#error "KAV_PEER_FOLDER names the peer board's folder"
#endif
#ifndef KAV_PEER_OUT
#error "KAV_PEER_OUT names the folder EleBBS is built into"
#endif
#ifndef KAV_PEER_BUILD_SCRIPT
#error "KAV_PEER_BUILD_SCRIPT names peer/build_peer_board.sh"
#endif
#ifndef KAV_BIN
#error "KAV_BIN names the folder of the built kav-edit"
#endif
#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built kavuser"
#endif

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both give "", so a caller that must tell them apart has to ask
// the file system first.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs `argv` in `folder` with `environment` added and `unset` taken away,
// `input` on its standard input; standard output and error are one pipe,
// read to the end.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::string& input, const std::vector<std::string>& unset = {}) {
  // Close-on-exec matters here: the started program must not inherit its own write end of the
  // input pipe, or it would never see the end of its input. The copies dup2 makes below lose the
  // flag and stay open.
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // execv wants writable, null-terminated pointers. They point into these copies, so `strings`
  // must not change once the pointers are taken.
  std::vector<std::string> strings = argv;
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    dup2(from_child[1], 2);
    // A failed chdir shows as exit code 126 and a failed execv as 127. _exit leaves without
    // flushing the stdio buffers copied from the test process, which would otherwise print twice.
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    // Unsetting comes last, so a name given in both lists ends up unset.
    for (const std::string& name : unset) unsetenv(name.c_str());
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(to_child[0]);
  // The parent's copy of the write end has to go, or the read loop below would wait for an end of
  // file that never comes.
  close(from_child[1]);
  if (!input.empty() && write(to_child[1], input.data(), input.size()) < 0) {
    // The program ended without reading: its exit code tells.
  }
  // Closing is what tells the program that its input has ended.
  close(to_child[1]);
  ProgramRun result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(from_child[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(from_child[0]);
  int status = 0;
  // Waiting comes after reading: a program with more output than the pipe holds could not end
  // while nobody reads.
  waitpid(pid, &status, 0);
  // Death by a signal is told as shells tell it: signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A newline becomes a visible \n and a real line break, so long captures stay readable; an escape
// byte becomes \x1B. Backslashes pass unchanged, so the result is for reading and cannot be turned
// back reliably.
std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  return shown;
}

}  // namespace

void PeerBoardTest::SetUp() {
  if (!fs::exists(fs::path(KAV_PEER_FOLDER) / "build.sh")) {
    GTEST_SKIP() << "no peer board here: " << KAV_PEER_FOLDER << " is absent";
  }
  const std::string outcome_file = std::string(KAV_PEER_OUT) + "/outcome";
  std::string build_output;
  // An outcome left by an earlier build is taken as it stands, a failed one too; only a missing
  // file starts a build.
  if (!fs::exists(outcome_file)) {
    // Run outside CTest, which builds the board first: build it now.
    build_output =
        RunProgram({KAV_PEER_BUILD_SCRIPT, KAV_PEER_FOLDER, KAV_PEER_OUT}, ".", {}, "").output;
  }
  // Trailing newlines are stripped because "built" is compared as a whole below.
  std::string outcome = ReadFile(outcome_file);
  while (!outcome.empty() && outcome.back() == '\n') outcome.pop_back();
  // rfind at position 0 tests the prefix only; its six characters are cut, so "skip: no compiler"
  // is reported as "no compiler".
  if (outcome.rfind("skip: ", 0) == 0) GTEST_SKIP() << outcome.substr(6);
  if (outcome != "built") {
    FAIL() << "the peer board: " << (outcome.empty() ? "no outcome" : outcome) << "\n"
           << build_output;
  }
}

PeerBoard::PeerBoard() {
  std::string pattern = "/tmp/kavpeer-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  const ProgramRun made = RunProgram({std::string(KAV_PEER_FOLDER) + "/make-board.sh", folder_},
                                     ".", {{"KAV_BIN", KAV_BIN}}, "");
  if (made.exit_code != 0) throw std::runtime_error("make-board.sh: " + made.output);
  // The fixture is copied with its read-only modes; EleBBS and the toolkit
  // write its files, and the test removes them, without being root.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
    // The iterator doesn't visit folder_ itself, which needs no change: mkdtemp makes it writable
    // for its owner.
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
}

PeerBoard::~PeerBoard() {
  // With an error code remove_all reports failure instead of throwing, and an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string PeerBoard::Read(const std::string& relative) const { return ReadFile(Path(relative)); }

void PeerBoard::StartEmptyUserFiles() const {
  for (const char* name : {"msgbase/users.bbs", "msgbase/usersidx.bbs"}) {
    // Opening for output truncates, so users already in the files are lost; the temporary stream
    // closes at once.
    std::ofstream(Path(name), std::ios::binary);
  }
}

ProgramRun PeerBoard::Kavuser(const std::vector<std::string>& arguments,
                              const std::string& input) const {
  std::vector<std::string> argv = {KAVUSER_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The board's own name rule, whatever the shell the tests run from says.
  return RunProgram(argv, Path("kavedit"), {{"KAVEDIT_DRIVE_C", folder_}}, input,
                    {"KAVEDIT_NAME_CASE"});
}

PtyRunOptions PeerBoard::SysopConsole(const std::vector<std::string>& arguments) const {
  PtyRunOptions options;
  options.binary = std::string(KAV_BIN) + "/kav-edit";
  options.arguments = arguments;
  options.working_directory = Path("kavedit");
  options.environment = {{"KAVEDIT_DRIVE_C", folder_}};
  return options;
}

PtyRunOptions PeerBoard::CallerLine() const {
  PtyRunOptions options;
  options.binary = std::string(KAV_PEER_OUT) + "/elebbs";
  options.arguments = {"-N1"};
  options.working_directory = folder_;
  options.environment = {{"ELEBBS", folder_}, {"KAV_BIN", KAV_BIN}};
  return options;
}

BoardCall::BoardCall(const PeerBoard& board)
    : run_(std::make_unique<PtyRunner>(board.CallerLine())) {
  // The reply claims row 25, column 80, the far corner of an 80 x 25 screen. If the question never
  // comes, nothing is typed and the object still exists.
  if (Await("\x1B[6n")) Type("\x1B[25;80R");
}

// A match at offset 100 of a four-byte text moves read_up_to_ to 104, and anything before it is
// passed over for good. A failed wait leaves the offset alone, so another text can be tried from
// the same place. The search precedes the exit check, so a program's last words are still found.
bool BoardCall::Await(std::string_view text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const size_t at = run_->console_bytes().find(text, read_up_to_);
    if (at != std::string::npos) {
      read_up_to_ = at + text.size();
      return true;
    }
    if (run_->exited() || std::chrono::steady_clock::now() >= deadline) return false;
    run_->Pump(20);
  }
}

// Text placed by cursor moves may not be contiguous in the stream, where Await would miss it. Each
// turn replays the bytes on a fresh console, and read_up_to_ stays put. `from` must not lie past
// the bytes received, or substr throws.
bool BoardCall::AwaitShown(std::string_view text, size_t from, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    LocalConsole caller;
    caller.Write(Since(from));
    if (ScreenHas(caller.screen(), std::string(text))) return true;
    if (run_->exited() || std::chrono::steady_clock::now() >= deadline) return false;
    run_->Pump(50);
  }
}

bool BoardCall::Answer(std::string_view prompt, std::string_view keys, int timeout_ms) {
  if (!Await(prompt, timeout_ms)) return false;
  Type(keys);
  return true;
}

std::string BoardCall::Tail() const {
  const std::string& bytes = run_->console_bytes();
  // Counted before escaping, so the printed text can be longer.
  const size_t keep = 1500;
  return "the caller got (last bytes):\n" +
         Escaped(bytes.size() > keep ? std::string_view(bytes).substr(bytes.size() - keep)
                                     : std::string_view(bytes));
}

uint32_t BoardCrc(std::string_view text) {
  // zlib inverts its result at the end, and the ~ takes that back: "123456789" gives 0xCBF43926
  // from zlib and 0x340BC6D9 here. Empty text gives 0xFFFFFFFF. Letter case counts, as nothing is
  // folded.
  const uLong crc =
      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return ~static_cast<uint32_t>(crc);
}

}  // namespace kav::testing
