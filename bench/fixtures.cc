/*
 * Makes the files the benchmark runs on: a board with its configuration, users, menus and log, a
 * long text file, and an oversized configuration for kavsetup. MakeFixtures sets the paths first,
 * then hands them to the makers, which create folders as they go. Contents are computed from line
 * or record numbers, so the same sizes give the same data. Finished files get a ".done" marker
 * beside them, and later runs with the same root keep what is marked.
 */
#include "bench/fixtures.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/file_layer.h"
#include "records/menu_record.h"
#include "records/password.h"
#include "records/user_record.h"
#include "testing/generated_lines.h"

namespace kav::bench {
namespace {

namespace fs = std::filesystem;

// Only the marker counts, not the file: one left without its marker by a run cut short is written
// anew. The marker holds no size, so a marked file is kept whatever size is asked for now; remove
// the marker to have it made again.
bool Made(const std::string& path) { return fs::exists(path + ".done"); }
void MarkMade(const std::string& path) { std::ofstream(path + ".done") << "made\n"; }

// Writes `bytes` of lines produced by `line(n)` (each ended by CR LF).
template <typename Line>
void WriteLines(const std::string& path, int64_t bytes, Line line) {
  if (Made(path)) return;
  testing::WriteGeneratedLines(path, bytes, line);
  MarkMade(path);
}

// Fourteen words; TextLine's % 14 has to follow when the list changes.
const char* const kWords[] = {"board", "caller", "modem", "echo",  "file", "area", "node",
                              "sysop", "door",   "mail",  "night", "ring", "baud", "upload"};

std::string TextLine(int64_t n) {
  std::string line = "Line " + std::to_string(n) + ":";
  const int words = 4 + static_cast<int>(n % 9);
  for (int i = 0; i < words; ++i) {
    line += ' ';
    line += kWords[(n * 7 + i * 3) % 14];
  }
  return line;
}

// A call of about ten lines; now and then one of the statistics' events.
std::string LogLine(int64_t n) {
  const int64_t call = n / 10;
  const int64_t in_call = n % 10;
  const std::string stamp = "+ " + std::to_string(10 + call % 18) +
                            " Feb 14:" + std::to_string(10 + in_call) + ":00 ORVL  ";
  switch (in_call) {
    case 0:
      return stamp + "Caller " + std::to_string(call % 997) + " on-line at 2400 bps";
    case 3:
      return call % 5 == 0 ? stamp + "Upload: FILE" + std::to_string(call) + ".ZIP"
                           : stamp + "Reading messages";
    case 4:
      return call % 7 == 0 ? stamp + "Download: GAME.ZIP" : stamp + "File area 3";
    case 5:
      return call % 31 == 0 ? stamp + "DOS shell by sysop" : stamp + "Message area 2";
    case 6:
      return call % 53 == 0 ? stamp + "Questionnaire NEWUSER executed" : stamp + "Bulletins";
    case 7:
      return call % 11 == 0 ? stamp + "EMSI session with 2:200/1" : stamp + "Time left 42";
    case 8:
      return call % 13 == 0 ? stamp + "Lost carrier" : stamp + "User off-line";
    // A blank line ends each call.
    case 9:
      return "";
    default:
      return stamp + "Menu MAIN";
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A menu of `lines` lines, written record by record.
void WriteMenu(const std::string& path, int lines) {
  if (Made(path)) return;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto put = [&](const MenuRecord& record) {
    const std::string image = EncodeMenuRecord(record);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  };
  // The prompt record goes first, so a menu of 1000 lines holds 1001 records.
  put(NewMenuFile().prompt);
  for (int i = 0; i < lines; ++i) {
    MenuRecord line;
    BlankMenuLine(line);
    line.ActionType = static_cast<uint8_t>(i % 75);
    line.Display.Set("^" + std::string(1, static_cast<char>('A' + i % 26)) + "^ Line " +
                     std::to_string(i));
    line.HotKey.Set(std::string(1, static_cast<char>('A' + i % 26)));
    line.Foreground = static_cast<uint8_t>(i % 16);
    put(line);
  }
  // Closed before the marker is written, so that the buffered records have gone out to the file
  // first.
  out.close();
  MarkMade(path);
}

void MakeBoard(const Fixtures& f) {
  const std::string ra = f.board + "/drive_c/RA/";
  fs::create_directories(f.board + "/system");
  fs::create_directories(ra);
  // The marker of USERS.BBS stands for everything in this block, the configuration files and the
  // index too; after a change to any of them it has to go for the change to show.
  if (!Made(f.users_file)) {
    std::vector<std::string> config(29);
    config[0] = "Sysop Sam";
    config[1] = "Bench Board";
    config[2] = ScramblePassword(kNoPasswordSentinel);
    for (int line = 3; line < 6; ++line) config[line] = "C:\\RA\\";
    for (int line = 6; line < 21; ++line) config[line] = "0";
    config[28] = "RA.LOG";
    WriteFile(f.board + "/system/KAV-EDIT.CFG", JoinDosLines(config));
    WriteFile(ra + "CONFIG.RA", std::string(kConfigRaSize, '\0'));
    WriteFile(ra + "EXITINFO.BBS", std::string(kExitInfoSize, '\0'));
    std::ofstream users(f.users_file, std::ios::binary | std::ios::trunc);
    std::ofstream index(ra + "USERSIDX.BBS", std::ios::binary | std::ios::trunc);
    // User n and index entry n sit at the same place in their files; WriteEveryRecordInPlace finds
    // both by multiplying n by the record size.
    for (int64_t n = 0; n < kBenchUsers; ++n) {
      UserRecord record;
      // The name searched for belongs to the last user alone, so the user search has to pass all
      // the others first.
      record.Name.Set(n + 1 == kBenchUsers ? std::string(kLastUserName)
                                           : "Caller Number " + std::to_string(n));
      record.Location.Set("Town " + std::to_string(n % 500));
      // Runs from 10 to 99, so the bulk change's "Security>=0" picks every user.
      record.Security = static_cast<uint16_t>(10 + n % 90);
      const std::string image = EncodeUserRecord(record);
      users.write(image.data(), static_cast<std::streamsize>(image.size()));
      const std::string entry = EncodeIndexRecord(IndexRecordFor(record));
      index.write(entry.data(), static_cast<std::streamsize>(entry.size()));
    }
    users.close();
    MarkMade(f.users_file);
  }
  WriteMenu(f.menu_file, kBenchMenuLines);
  WriteMenu(f.big_menu_file, kBenchBigMenuLines);
}

// Lines 1-28 as a board's, line 29 the log's name, then remarks up to the size.
void MakeBigConfig(const std::string& folder) {
  fs::create_directories(folder);
  const std::string path = folder + "/KAV-EDIT.CFG";
  if (Made(path)) return;
  testing::WriteGeneratedLines(path, kBenchConfigBytes, [](int64_t n) {
    if (n == 0) return std::string("Sysop Sam");
    if (n == 2) return ScramblePassword(kNoPasswordSentinel);
    if (n >= 3 && n < 6) return std::string("C:\\RA\\");
    if (n >= 6 && n < 21) return std::string("0");
    if (n == 28) return std::string("RA.LOG");
    if (n < 28) return std::string();
    return "; remark " + std::to_string(n) + " of a configuration grown far too long";
  });
  MarkMade(path);
}

}  // namespace

// Reads a byte count with an optional K, M or G in powers of 1024: "64M" gives 64 * 1048576 =
// 67108864. Empty text throws here, and a suffix without digits makes stoll throw.
int64_t ParseSize(const std::string& text) {
  if (text.empty()) throw std::invalid_argument("empty size");
  int64_t scale = 1;
  std::string digits = text;
  switch (text.back()) {
    case 'K':
    case 'k':
      scale = int64_t{1} << 10;
      break;
    case 'M':
    case 'm':
      scale = int64_t{1} << 20;
      break;
    case 'G':
    case 'g':
      scale = int64_t{1} << 30;
      break;
    default:
      break;
  }
  // A scale other than 1 means that a suffix was recognised, and only then is the last character
  // dropped.
  if (scale != 1) digits.pop_back();
  return std::stoll(digits) * scale;
}

Fixtures MakeFixtures(const std::string& root, int64_t bytes) {
  Fixtures f;
  f.root = root;
  f.board = root + "/board";
  // Directly under the root, which ViewerRun maps as drive D:.
  f.text_file = root + "/text.txt";
  f.board_log = f.board + "/drive_c/RA/RA.LOG";
  f.users_file = f.board + "/drive_c/RA/USERS.BBS";
  f.menu_file = f.board + "/drive_c/RA/MENUS/BENCH.MNU";
  f.big_menu_file = f.board + "/drive_c/RA/MENUS/BIG.MNU";
  f.kavsetup_folder = root + "/kavsetup";
  fs::create_directories(root);
  // Goes before the log is written, because it creates the RA folder the log lies in.
  MakeBoard(f);
  MakeBigConfig(f.kavsetup_folder);
  WriteLines(f.text_file, bytes, TextLine);
  WriteLines(f.board_log, bytes, [](int64_t n) {
    // The board's log starts with two header lines.
    if (n == 0) return std::string("---------- Log started ----------");
    if (n == 1) return std::string("");
    // Shifted past the two header lines, so that call 0 starts at the log's third line.
    return LogLine(n - 2);
  });
  return f;
}

}  // namespace kav::bench
