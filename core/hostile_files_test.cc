// Damaged board and system files, each met by every screen that reads it:
// the run goes on as the board's files allow or stops with the run-time
// error report, and never crashes, hangs or changes a file. (Run under the
// sanitizers too, as every test is.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "companions/pwdedit/pwdedit.h"
#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "records/board_records.h"
#include "records/password.h"
#include "records/user_record.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Session;
using testing::TestBoard;

// The offsets of the text fields of a user record (their length bytes).
constexpr size_t kUserTextOffsets[] = {0,   36,  62,  113, 164, 215, 266, 302,
                                       387, 403, 419, 425, 887, 896, 905, 917};

enum class Damage { kEmpty, kTruncated, kOneByteOver, kLengthsOverCapacity, kAllFF, kSparse };

const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::kEmpty:
      return "empty";
    case Damage::kTruncated:
      return "truncated inside a record";
    case Damage::kOneByteOver:
      return "one byte over";
    case Damage::kLengthsOverCapacity:
      return "length bytes over capacity";
    case Damage::kAllFF:
      return "all 0xFF";
    case Damage::kSparse:
      return "sparse, a million records";
  }
  return "";
}

// How a file's damage is made: its record size (0: DOS text) and where its
// length bytes stand in a record.
struct Layout {
  size_t record_size;
  std::vector<size_t> length_bytes;
};

std::string Damaged(const std::string& good, const Layout& layout, Damage damage) {
  std::string bytes = good;
  switch (damage) {
    case Damage::kEmpty:
      return "";
    case Damage::kTruncated:
      // Inside the last record, or inside a line of a text.
      return bytes.substr(0, layout.record_size != 0 ? bytes.size() - layout.record_size / 2
                                                     : bytes.size() / 2 + 1);
    case Damage::kOneByteOver:
      return bytes + "x";
    case Damage::kLengthsOverCapacity:
      if (layout.record_size == 0) {
        // A text's lines far past every field's width.
        std::string long_lines;
        size_t start = 0;
        while (start < bytes.size()) {
          size_t end = bytes.find("\r\n", start);
          if (end == std::string::npos) end = bytes.size();
          long_lines += bytes.substr(start, end - start) + std::string(300, 'W') + "\r\n";
          start = end + 2;
        }
        return long_lines;
      }
      for (size_t at = 0; at + layout.record_size <= bytes.size(); at += layout.record_size) {
        for (size_t offset : layout.length_bytes) bytes[at + offset] = '\xFF';
      }
      return bytes;
    case Damage::kAllFF:
      return std::string(bytes.size(), '\xFF');
    case Damage::kSparse:
      return bytes;  // made by truncate() below
  }
  return bytes;
}

// Every file below the board, by its path there.
std::map<std::string, std::string> Snapshot(const TestBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  const fs::path root = board.Path("");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative == "system/KAVED.LOG") continue;  // appended to by every run
    if (entry.file_size() > (1 << 20)) {
      // A sparse giant: its size, its time of change and its first record.
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(4096, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      files[relative] = std::to_string(entry.file_size()) + " " +
                        std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                        head;
      continue;
    }
    files[relative] = board.Read(relative);
  }
  return files;
}

enum class Screens {
  kDoorUserEditor,  // start-up in door mode, the user editor, stepping, out
  kReset,           // the reset of locked users
  kPwdedit,         // pwdedit, answering N
};

struct Case {
  std::string file;
  Layout layout;
  Screens screens;
  // Each damage and the outcome it gives: "exit N", "waits for Enter" or
  // the run-time error report.
  std::vector<std::pair<Damage, std::string>> damages;
};

class HostileFilesTest : public ::testing::Test {
 protected:
  // A board with something in every file: three named users, one on line
  // elsewhere, a caller, locked names, switches and a password.
  void WriteBoard() {
    board_.WriteMinimalBoard("Sysop Sam", 3);
    std::string users;
    for (const char* name : {"Ann Arbor", "Bob Baker", "Cy Cole"}) {
      UserRecord user;
      user.Name.Set(name);
      user.Handle.Set("handle");
      users += EncodeUserRecord(user);
    }
    board_.Write("drive_c/RA/USERS.BBS", users);
    board_.Write("drive_c/RA/USERON.BBS",
                 EncodeOnlineRecord("Cy Cole") + EncodeOnlineRecord("") + EncodeOnlineRecord(""));
    UserRecord caller;
    caller.Name.Set("John Smith");
    board_.Write("drive_c/RA/EXITINFO.BBS", MakeExitInfo(caller, 1));
    board_.Write("system/KAV-LOCK.DAT", ";locked\r\nBob Baker\r\nSomeone Else\r\n");
    board_.Write("system/kav-edit.ctl", ";switches\r\nYES\r\nYES\r\nYES\r\n");
    board_.Write("system/PASSWORD.KAV", ScramblePassword("SECRET") + "\r\n");
  }

  // The run's outcome: "exit N" or the run-time error report.
  std::string Run(Screens screens) {
    Session session(board_);
    int code = 0;
    std::string report;
    try {
      switch (screens) {
        case Screens::kDoorUserEditor: {
          for (const char* key : {"\r", "U", ">", ">", "<", "\x1b", "Q"}) {
            session.script().Caller(key);
          }
          KavEdit program(session.platform());
          code = program.Run({});
          report = program.ending_report();
          break;
        }
        case Screens::kReset: {
          session.script().Local("\r").Local("R").Local("x\r").Local("\r").Local("Q");
          KavEdit program(session.platform());
          code = program.Run({"/L"});
          report = program.ending_report();
          break;
        }
        case Screens::kPwdedit:
          session.script().Local("N");
          code = RunPwdedit(session.platform(), &report);
          break;
      }
    } catch (const std::exception& stuck) {
      // The session's script ran out while the program waits for a key: a
      // wait that has no inactivity limit (Press Enter) is the Parts' own.
      const std::string screen = session.local().ToUtf8();
      if (screen.find("Press Enter To Continue ...") != std::string::npos) return "waits for Enter";
      return std::string("stuck: ") + stuck.what() + "\n" + screen;
    }
    // The report's first line; what follows explains the board's files to
    // the sysop on standard error.
    report = report.substr(0, report.find('\n'));
    if (code != 0 && !report.empty()) {
      EXPECT_EQ(report.rfind("Runtime error " + std::to_string(code) + " at ", 0), 0u) << report;
      return report;
    }
    return "exit " + std::to_string(code);
  }

  TestBoard board_;
};

TEST_F(HostileFilesTest, EveryDamagedFileGivesItsOutcomeAndChangesNothing) {
  std::vector<size_t> exit_info_lengths;
  for (size_t offset : kUserTextOffsets) exit_info_lengths.push_back(kExitInfoUserOffset + offset);
  const std::vector<size_t> user_lengths(std::begin(kUserTextOffsets), std::end(kUserTextOffsets));
  const std::string kExit = "exit 0";
  const std::string kEnter = "waits for Enter";
  // Every damage runs normally: the usual outcome of a text or record file.
  auto all_fine = [&](std::string empty = "exit 0") {
    return std::vector<std::pair<Damage, std::string>>{{Damage::kEmpty, empty},
                                                       {Damage::kTruncated, kExit},
                                                       {Damage::kOneByteOver, kExit},
                                                       {Damage::kLengthsOverCapacity, kExit},
                                                       {Damage::kAllFF, kExit}};
  };
  auto whole_record_needed = [&](const std::string& report) {
    return std::vector<std::pair<Damage, std::string>>{{Damage::kEmpty, report},
                                                       {Damage::kTruncated, report},
                                                       {Damage::kOneByteOver, kExit},
                                                       {Damage::kLengthsOverCapacity, kExit},
                                                       {Damage::kAllFF, kExit}};
  };
  std::vector<std::pair<Damage, std::string>> users = all_fine(kEnter);  // "holds no users!"
  users.push_back({Damage::kSparse, kExit});
  const Case cases[] = {
      {"drive_c/RA/USERS.BBS", {kUserRecordSize, user_lengths}, Screens::kDoorUserEditor, users},
      {"drive_c/RA/USERON.BBS", {kOnlineRecordSize, {0}}, Screens::kDoorUserEditor, all_fine()},
      {"drive_c/RA/EXITINFO.BBS",
       {kExitInfoSize, exit_info_lengths},
       Screens::kDoorUserEditor,
       whole_record_needed("Runtime error 100 at read C:\\RA\\exitinfo.bbs")},
      {"drive_c/RA/CONFIG.RA",
       {kConfigRaSize, {kConfigRaDirectoryOffset}},
       Screens::kDoorUserEditor,
       whole_record_needed("Runtime error 100 at read C:\\RA\\CONFIG.RA")},
      // No port on line 4: no caller's line, so the banner waits for the sysop.
      {"drive_c/RA/DORINFO1.DEF",
       {0, {}},
       Screens::kDoorUserEditor,
       {{Damage::kEmpty, kEnter},
        {Damage::kTruncated, kExit},
        {Damage::kOneByteOver, kExit},
        {Damage::kLengthsOverCapacity, kExit},
        {Damage::kAllFF, kEnter}}},
      {"system/KAV-EDIT.CFG",
       {0, {}},
       Screens::kDoorUserEditor,
       {{Damage::kEmpty, kExit},
        {Damage::kTruncated, kExit},
        {Damage::kOneByteOver, kExit},
        {Damage::kLengthsOverCapacity, "Runtime error 106 at read KAV-EDIT.CFG line 7"},
        {Damage::kAllFF, kExit}}},
      {"system/kav-edit.ctl", {0, {}}, Screens::kDoorUserEditor, all_fine()},
      {"system/KAV-LOCK.DAT", {0, {}}, Screens::kDoorUserEditor, all_fine()},
      {"system/PASSWORD.KAV", {0, {}}, Screens::kReset, all_fine()},
      {"system/PASSWORD.KAV", {0, {}}, Screens::kPwdedit, all_fine()},
  };
  for (const Case& c : cases) {
    for (const auto& [damage, outcome] : c.damages) {
      SCOPED_TRACE(c.file + ", " + DamageName(damage) +
                   (c.screens == Screens::kPwdedit ? " (pwdedit)" : ""));
      std::filesystem::remove_all(board_.Path(""));
      std::filesystem::create_directories(board_.Path("system"));
      WriteBoard();
      board_.Write(c.file, Damaged(board_.Read(c.file), c.layout, damage));
      if (damage == Damage::kSparse) {
        ASSERT_EQ(truncate(board_.Path(c.file).c_str(),
                           static_cast<off_t>(1'000'000 * c.layout.record_size)),
                  0);
      }
      const std::map<std::string, std::string> before = Snapshot(board_);
      EXPECT_EQ(Run(c.screens), outcome);
      EXPECT_TRUE(before == Snapshot(board_)) << "a file changed";
    }
  }
}

}  // namespace
}  // namespace kav
