// The peer board: EleBBS, an RA 2.50-compatible board built from its public
// source, run beside the toolkit's programs on one set of board files. What
// the board does with a file we wrote (a user found at its log-on, a door it
// runs) is a second reading of the formats, by a program nobody here wrote.
//
// Data model:
//  - The peer folder (KAV_PEER_FOLDER, read-only) holds build.sh and
//    make-board.sh. peer/build_peer_board.sh, CTest's set-up of the `peer`
//    tests, builds EleBBS once into KAV_PEER_OUT (a folder of the build tree)
//    and leaves KAV_PEER_OUT/outcome: "built", "skip: <why>" (no peer folder,
//    or its Debian packages are missing) or "failed: <why>".
//  - A PeerBoard is one board laid by make-board.sh in a new short folder
//    under /tmp (EleBBS keeps paths of at most 60 characters): its users in
//    DIR/msgbase/ (lower-case names, as EleBBS writes them), the toolkit's
//    folder DIR/kavedit/ (KAV-EDIT.CFG, with KAVEDIT_DRIVE_C=DIR), the door
//    DIR/kavdoor.sh (kav-edit on a console of its own, DIR/kavdoor.console,
//    its start and exit status in DIR/kavdoor.log).
//  - A BoardCall is one caller on EleBBS's line (`elebbs -N1`, the line its
//    standard input and output): what the caller got, and how far the test
//    has read it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pty_runner.h"

namespace kav::testing {

// Skips the test (with the reason) when the peer board cannot be had here,
// and fails it when its build failed.
class PeerBoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// A program's run from the shell: its exit code and what it wrote to
// standard output and standard error, in order.
struct ProgramRun {
  int exit_code = -1;
  std::string output;
};

class PeerBoard {
 public:
  // Lays the board; throws std::runtime_error when make-board.sh fails.
  PeerBoard();
  ~PeerBoard();
  PeerBoard(const PeerBoard&) = delete;
  PeerBoard& operator=(const PeerBoard&) = delete;

  const std::string& folder() const { return folder_; }
  std::string Path(const std::string& relative) const { return folder_ + "/" + relative; }
  // The file's bytes ("" when it is missing).
  std::string Read(const std::string& relative) const;

  // Empty USERS.BBS and USERSIDX.BBS, as a board has them before its first
  // user (the fixture has no user files until EleBBS signs someone up).
  void StartEmptyUserFiles() const;

  // kavuser run from the toolkit's folder of the board, `input` on its
  // standard input, with the board's own name rule (KAVEDIT_NAME_CASE unset).
  ProgramRun Kavuser(const std::vector<std::string>& arguments,
                     const std::string& input = "") const;

  // kav-edit on the sysop's console (80 x 25) in the toolkit's folder of
  // the board, C: mapped to the board.
  PtyRunOptions SysopConsole(const std::vector<std::string>& arguments) const;

  // EleBBS for one caller on node 1.
  PtyRunOptions CallerLine() const;

 private:
  std::string folder_;
};

// One caller of the board: keys typed on its line, and what came back, read
// in order.
class BoardCall {
 public:
  // Starts EleBBS and answers its first question, the cursor position an
  // ANSI terminal reports (without an answer it waits seconds for one).
  explicit BoardCall(const PeerBoard& board);

  // Until what came since the last thing awaited holds `text`; the next wait
  // starts after it. False when `timeout_ms` passed first.
  bool Await(std::string_view text, int timeout_ms = 10'000);
  // Until the caller's ANSI screen (CP437), fed what came from `from` on,
  // shows `text` on one row; for screens drawn with cursor moves.
  bool AwaitShown(std::string_view text, size_t from, int timeout_ms = 10'000);
  // Await(prompt), then the keys.
  bool Answer(std::string_view prompt, std::string_view keys, int timeout_ms = 10'000);
  void Type(std::string_view keys) { run_->TypeLocal(keys); }
  // The bytes the caller got from `from` on, and the offset of the next wait.
  std::string Since(size_t from) const { return run_->console_bytes().substr(from); }
  size_t read_up_to() const { return read_up_to_; }
  // The last bytes the caller got, escaped, for failure messages.
  std::string Tail() const;
  PtyRunner& run() { return *run_; }

 private:
  std::unique_ptr<PtyRunner> run_;
  size_t read_up_to_ = 0;
};

// The board's checksum of a password or name: CRC-32 over the text, started
// at all ones and not inverted at the end (a second reading, through zlib).
uint32_t BoardCrc(std::string_view text);

}  // namespace kav::testing
