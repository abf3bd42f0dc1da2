// The large inputs of the benchmark run, made once per size under a folder
// and reused: a text file and a board log of about `bytes` each, a board of
// 100 000 users whose last one is the only "Zachary Last", a menu of 1000
// lines and one of 100 000, and a KAV-EDIT.CFG of 100 MB in a folder of its
// own (kavsetup's working directory). The board folder has the layout the programs expect: system/
// (the working directory, KAV-EDIT.CFG naming C:\RA\ for every directory and the log) and
// drive_c/RA/ (KAVEDIT_DRIVE_C).
#pragma once

#include <cstdint>
#include <string>

namespace kav::bench {

inline constexpr int64_t kBenchUsers = 100'000;
inline constexpr int kBenchMenuLines = 1000;
inline constexpr int kBenchBigMenuLines = 100'000;
// KAV-EDIT.CFG of kavsetup's figure, whatever the size of the run.
inline constexpr int64_t kBenchConfigBytes = int64_t{100} << 20;
inline constexpr char kLastUserName[] = "Zachary Last";

struct Fixtures {
  std::string root;             // the folder of this size
  std::string text_file;        // host path
  std::string board_log;        // host path (also drive_c/RA/RA.LOG)
  std::string board;            // the board's folder (system/, drive_c/)
  std::string users_file;       // host path of USERS.BBS
  std::string menu_file;        // host path of the 1000-line menu
  std::string big_menu_file;    // host path of the 100 000-line menu
  std::string kavsetup_folder;  // holds the 100 MB KAV-EDIT.CFG
};

// Makes what is missing under `root` (created when missing).
Fixtures MakeFixtures(const std::string& root, int64_t bytes);

// "100M" -> 100 * 2^20, "1G" -> 2^30, a plain number of bytes.
int64_t ParseSize(const std::string& text);

}  // namespace kav::bench
