/*
 * Gives a test a second process, because POSIX record locks belong to a process and never conflict
 * with its own. LockHolder's child takes a lock, reports with one byte on a pipe, and then blocks
 * on a second pipe until the parent closes it. LockedForOthers forks a child for a single question
 * and reads the answer from its exit code.
 */
#include "testing/other_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace kav::testing {
namespace {

struct flock Range(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // -1 stands for a child ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

LockHolder::LockHolder(const std::string& path, off_t start, off_t length) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // The child's copy of the write end must go, or its read below would never see the parent
    // close the pipe.
    close(to_child[1]);
    close(from_child[0]);
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock = Range(F_WRLCK, start, length);
    char answer = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? 'L' : 'E';
    if (write(from_child[1], &answer, 1) != 1) _exit(2);
    char go;
    while (read(to_child[0], &go, 1) < 0) {
    }
    _exit(0);
  }
  close(to_child[0]);
  close(from_child[1]);
  to_child_ = to_child[1];
  char answer = 0;
  ssize_t got = read(from_child[0], &answer, 1);
  close(from_child[0]);
  if (got != 1 || answer != 'L') {
    // The destructor does not run when a constructor throws, so the child is ended here.
    Release();
    throw std::runtime_error("the other process could not lock " + path);
  }
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release() {
  // Makes a second call harmless, as when the destructor follows an explicit Release().
  if (pid_ < 0) return;
  // Closing the pipe lets the child end; its locks go with it.
  close(to_child_);
  WaitFor(pid_);
  pid_ = -1;
}

bool LockedForOthers(const std::string& path, off_t start, off_t length) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock = Range(F_WRLCK, start, length);
    if (fd < 0 || fcntl(fd, F_GETLK, &lock) != 0) _exit(2);
    // F_GETLK overwrites `lock` with a conflicting one, or sets F_UNLCK if there is none.
    _exit(lock.l_type == F_UNLCK ? 0 : 1);
  }
  int result = WaitFor(pid);
  if (result != 0 && result != 1) throw std::runtime_error("the lock probe failed on " + path);
  return result == 1;
}

}  // namespace kav::testing
