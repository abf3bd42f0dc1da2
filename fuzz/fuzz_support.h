// What the fuzz targets share: a scratch folder with a file layer over it
// (for the readers that take a file, not bytes), a check that aborts with a
// message, and a way to run a reader that may end the run on purpose.
//
// A reader of outside input may stop the run with the run-time error report
// (ProgramEnding): that is its defined answer to a damaged file, not a
// fault. Anything else (a crash, a sanitizer report, a broken check, an
// exception of another kind) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ending.h"
#include "platform/file_layer.h"

namespace kav::fuzz {

// The fuzzer's bytes as a text.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Aborts with `what` when `condition` is false.
void Check(bool condition, const char* what);

// A folder made once per process, the working directory of a file layer
// with drive C: mapped to its "drive_c" folder.
class ScratchBoard {
 public:
  static ScratchBoard& Get();
  FileLayer& files() { return *files_; }
  // Writes `bytes` as the file `relative` below the folder ("KAV-LOCK.DAT",
  // "drive_c/RA/USERON.BBS").
  void Put(const std::string& relative, std::string_view bytes);
  void Remove(const std::string& relative);
  const std::string& root() const { return root_; }

 private:
  ScratchBoard();
  std::string root_;
  FileLayer* files_;
};

// Runs `reader`; a ProgramEnding (the run-time error report) is an answer,
// returned as true.
template <typename Reader>
bool EndedTheRun(Reader&& reader) {
  try {
    reader();
  } catch (const ProgramEnding&) {
    return true;
  }
  return false;
}

}  // namespace kav::fuzz
