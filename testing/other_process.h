// Another process on the same files, as a running board is: it holds POSIX
// record locks and looks at the locks this process holds. Each runs as a
// forked child that does one thing at a time when told, so a test never
// sleeps or races with it.
#pragma once

#include <sys/types.h>

#include <string>

namespace kav::testing {

// A child process holding a write lock on `length` bytes at `start` of the
// host file `path` (taken before the constructor returns) until Release()
// or the end of the object.
class LockHolder {
 public:
  LockHolder(const std::string& path, off_t start, off_t length);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // The lock is given up when this returns.
  void Release();

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
};

// Whether another process would find any of `length` bytes at `start` of
// the host file `path` locked (asked by a child, with F_GETLK).
bool LockedForOthers(const std::string& path, off_t start, off_t length);

}  // namespace kav::testing
