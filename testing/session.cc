/*
 * Gives a test a board in a temporary folder and a session of fakes that works on it. TestBoard
 * owns the folder from constructor to destructor and reads and writes files below it by relative
 * path; Session points the file layer at its system folder and drive C at its drive_c folder. The
 * board therefore has to outlive the session's file work. The free functions at the end read
 * screens and build keys.
 */
#include "testing/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "records/config.h"
#include "records/marker_files.h"
#include "records/password.h"
#include "records/user_record.h"

namespace kav::testing {

namespace fs = std::filesystem;

TestBoard::TestBoard() {
  std::string pattern = (fs::temp_directory_path() / "kav-board-XXXXXX").string();
  // mkdtemp writes the folder's real name over the Xs in pattern, so root_ is taken from it only
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directories(root_ + "/system");
  fs::create_directories(root_ + "/drive_c/RA");
}

TestBoard::~TestBoard() {
  // Errors are collected and dropped, so that cleaning up doesn't throw from a destructor.
  std::error_code ignored;
  // A test may have made a folder read-only; give it back before removing.
  fs::permissions(root_ + "/system", fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

std::string TestBoard::Path(const std::string& relative) const { return root_ + "/" + relative; }

void TestBoard::Write(const std::string& relative, const std::string& bytes) const {
  fs::create_directories(fs::path(Path(relative)).parent_path());
  std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TestBoard::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::string TestBoard::Log() const { return Read("system/KAVED.LOG"); }

bool TestBoard::Has(const std::string& relative) const { return fs::exists(Path(relative)); }

void TestBoard::Remove(const std::string& relative) const { fs::remove(Path(relative)); }

std::vector<std::string> TestBoard::Lines(const std::string& relative) const {
  std::vector<std::string> lines;
  std::string text = Read(relative);
  size_t start = 0;
  while (start < text.size()) {
    // Only CR LF ends a line; a lone LF stays in its text. "A\r\nB\r\n" and "A\r\nB" both give A
    // and B, and an empty or absent file gives no lines.
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void TestBoard::WriteMinimalBoard(const std::string& sysop, int users) const {
  ConfigRecord config;
  config.SysopName = sysop;
  config.BbsName = "Test Board";
  config.ConfigPassword = NoPasswordLine();
  config.UsersPath = config.MainPath = config.ConfigPath = "C:\\RA\\";
  Write("system/KAV-EDIT.CFG", JoinDosLines(FormatConfig(config)));
  // The count must not be negative, as the cast would wrap. Users and index get the same number of
  // zeroed records.
  const auto records = static_cast<size_t>(users);
  Write("drive_c/RA/CONFIG.RA", std::string(kConfigRaSize, '\0'));
  Write("drive_c/RA/USERS.BBS", std::string(kUserRecordSize * records, '\0'));
  Write("drive_c/RA/USERSIDX.BBS", std::string(kIndexRecordSize * records, '\0'));
  Write("drive_c/RA/EXITINFO.BBS", std::string(kExitInfoSize, '\0'));
  WriteDoorFile({"Test Board", "Sysop", "Sam", "COM1", "2400 BAUD", "0", "JOHN", "SMITH", "Town",
                 "1", "60", "100"});
}

void TestBoard::WriteDoorFile(const std::vector<std::string>& lines) const {
  Write("drive_c/RA/DORINFO1.DEF", JoinDosLines(lines));
}

// Members are built in the order the class declares them: platform_ comes last because it takes
// *files_ and the other fakes.
Session::Session(TestBoard& board)
    : console_(nullptr),
      waiter_(script_, clock_, keyboard_, link_),
      files_(std::make_unique<FileLayer>(board.Path("system"), environment_)),
      platform_{clock_, console_, keyboard_, waiter_, serial_, *files_, shell_, environment_, notes_} {
  environment_.Set("KAVEDIT_DRIVE_C", board.Path("drive_c"));
  serial_.Provide(1, &link_);
  files_->set_clock(&clock_);
}

Session::~Session() = default;

// Both sides change together, so what the program sends and what the fake terminal decodes agree.
void Session::CallerSpeaksUtf8() {
  environment_.Set("KAVEDIT_CALLER_CHARSET", "utf-8");
  link_.set_utf8_terminal(true);
}

std::string UnlockedMarkerPath() { return "system/" + Cp437ToUtf8(kUnlockedMarkerName); }

std::string Backspaces(int count) { return std::string(static_cast<size_t>(count), '\b'); }

std::string TextAt(const Screen& screen, int row, int column, int length) {
  return screen.Text(row, column, length);
}

std::string RowAt(const Screen& screen, int row) {
  std::string text = screen.RowText(row);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool ScreenHas(const Screen& screen, const std::string& text) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Rows are searched one at a time, so text that runs on into the next row isn't found.
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kav::testing
