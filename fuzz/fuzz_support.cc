/*
 * Gives the file-reading fuzz targets one folder on disk for the whole process: Get makes it on
 * first use, Put replaces a file in it for each input, and a failed Check aborts, which the fuzzer
 * sees as a crash.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/map_environment.h"

namespace kav::fuzz {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

ScratchBoard& ScratchBoard::Get() {
  static ScratchBoard* board = new ScratchBoard();
  return *board;
}

ScratchBoard::ScratchBoard() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kav-fuzz-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so the pattern is a usable path only after
  // this call.
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  root_ = pattern;
  std::filesystem::create_directories(root_ + "/drive_c/RA");
  static testing::MapEnvironment environment({{"KAVEDIT_DRIVE_C", root_ + "/drive_c"}});
  files_ = new FileLayer(root_, environment);
  // The folder goes with the process, however it ends.
  static std::string root = root_;
  // atexit takes a plain function, so the lambda can capture nothing and reads the static copy of
  // the path.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  });
}

void ScratchBoard::Put(const std::string& relative, std::string_view bytes) {
  std::ofstream out(root_ + "/" + relative, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "write scratch file");
}

void ScratchBoard::Remove(const std::string& relative) {
  std::error_code ignored;
  std::filesystem::remove(root_ + "/" + relative, ignored);
}

}  // namespace kav::fuzz
