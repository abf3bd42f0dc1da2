// A fixture for the tests of the board's and the system's files: a test
// board and the file layer of a session on it. Test code only.
#pragma once

#include <gtest/gtest.h>

#include "platform/file_layer.h"
#include "testing/session.h"

namespace kav::testing {

class BoardFilesTest : public ::testing::Test {
 protected:
  BoardFilesTest() : session_(board_) {}
  FileLayer& files() { return session_.files(); }

  TestBoard board_;
  Session session_;
};

}  // namespace kav::testing
