/*
 * Measures an operation in a forked child that sends its figures back through a pipe as the raw
 * bytes of a MemoryProbe, and makes large files that take up almost no room. Parent and child are
 * the same program, so the struct has the same layout at both ends.
 */
#include "testing/memory_probe.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/ending.h"

namespace kav::testing {
namespace {

// A "Vm...:  1234 kB" figure of /proc/self/status, or -1.
int64_t StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    // The number is read past the leading blanks and up to the " kB".
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  }
  return -1;
}

// Lets the peak resident set start again from the present one (Linux 4.0 on).
void ResetPeak() {
  int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t ignored = write(fd, "5", 1);
  close(fd);
}

}  // namespace

MemoryProbe MeasurePeakMemory(const std::function<bool()>& operation) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Output still in the stdio buffers would be copied into the child and could come out twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(report[0]);
    ResetPeak();
    const int64_t before = StatusKb("VmRSS");
    bool right = false;
    bool ended = false;
    try {
      right = operation();
    } catch (const ProgramEnding&) {
      ended = true;
    } catch (...) {
      // Nothing is written to the pipe, so the parent gets end of file and answers with the
      // default probe, whose growth is -1.
      _exit(2);
    }
    const int64_t peak = StatusKb("VmHWM");
    MemoryProbe probe;
    probe.peak_growth_kb = (before < 0 || peak < 0) ? -1 : peak - before;
    probe.right = right;
    probe.ended = ended;
    [[maybe_unused]] ssize_t ignored = write(report[1], &probe, sizeof probe);
    // Leaves without running the exit handlers and static destructors copied from the test
    // process.
    _exit(0);
  }
  // With its own write end still open, the parent would never see end of file from a child that
  // died without reporting.
  close(report[1]);
  MemoryProbe probe;
  if (read(report[0], &probe, sizeof probe) != static_cast<ssize_t>(sizeof probe)) probe = {};
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return probe;
}

SparseFile::SparseFile(std::string host_path, const std::string& head, int64_t size)
    : host_path_(std::move(host_path)) {
  std::string backing = "/dev/shm/kav-sparse-XXXXXX";
  // mkostemp replaces the X's in place, so `backing` then holds the real name.
  int fd = access("/dev/shm", W_OK) == 0 ? mkostemp(backing.data(), O_CLOEXEC) : -1;
  if (fd >= 0) {
    backing_path_ = backing;
    // symlink() refuses a name that exists, so an earlier file has to go first.
    unlink(host_path_.c_str());
    if (symlink(backing_path_.c_str(), host_path_.c_str()) != 0) {
      close(fd);
      throw std::runtime_error("cannot link " + host_path_);
    }
  } else {
    fd = open(host_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0) throw std::runtime_error("cannot create " + host_path_);
  const bool written = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  // Sets the length without writing: the part behind the head becomes the hole.
  const bool sized = ftruncate(fd, size) == 0;
  close(fd);
  if (!written || !sized) throw std::runtime_error("cannot write " + host_path_);
}

SparseFile::~SparseFile() {
  unlink(host_path_.c_str());
  if (!backing_path_.empty()) unlink(backing_path_.c_str());
}

}  // namespace kav::testing
