// How much memory an operation takes, measured on the host: the operation
// runs in a child process (fork), so that what the test process already
// holds and what the operation leaves behind do not count.
//
// The figure is the growth of the child's peak resident set (VmHWM) over its
// resident set when the operation began, in KB: every byte the operation
// touched, on the heap or not, read buffers and page-sized allocations
// included. The operation answers whether its result was the one expected
// (checked in the child, where the result is); a run-time error ending
// (ProgramEnding) still gives a figure, with `ended` set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kav::testing {

struct MemoryProbe {
  int64_t peak_growth_kb = -1;  // -1: the child could not be measured
  bool right = false;           // what the operation answered
  bool ended = false;           // the operation ended the run (ProgramEnding)
};

MemoryProbe MeasurePeakMemory(const std::function<bool()>& operation);

// A file of `size` bytes at `host_path`: `head` first, then a hole that
// reads as zero bytes and takes no room. It is kept in /dev/shm when the
// host has it (`host_path` is then a link to it), where reading a gigabyte
// of hole costs the test hardly any time; both go with the object.
class SparseFile {
 public:
  SparseFile(std::string host_path, const std::string& head, int64_t size);
  ~SparseFile();
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;

 private:
  std::string host_path_;
  std::string backing_path_;
};

inline constexpr int64_t kOneGigabyte = int64_t{1} << 30;

}  // namespace kav::testing
