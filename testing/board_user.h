// A board that runs as a user of its own: a file of the test board given to
// that user (uid and gid 1234) and a mode, and the check that a replace
// kept both. The owner is given and checked only where the test runs as
// root, who alone may give a file away; the mode always. Test code only.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace kav::testing {

inline constexpr uid_t kBoardUserId = 1234;

inline void GiveToBoardUser(const std::string& host_path, mode_t mode) {
  if (geteuid() == 0) {
    ASSERT_EQ(chown(host_path.c_str(), kBoardUserId, kBoardUserId), 0) << host_path;
  }
  ASSERT_EQ(chmod(host_path.c_str(), mode), 0) << host_path;
}

inline void ExpectStillTheBoardUsers(const std::string& host_path, mode_t mode) {
  struct stat info;
  ASSERT_EQ(stat(host_path.c_str(), &info), 0) << host_path;
  EXPECT_EQ(info.st_mode & 07777, mode) << host_path;
  if (geteuid() == 0) {
    EXPECT_EQ(info.st_uid, kBoardUserId) << host_path;
    EXPECT_EQ(info.st_gid, kBoardUserId) << host_path;
  }
}

}  // namespace kav::testing
