/*
 * Drives TtyKeyboard through a real pipe, with a clock held in now_, so the ESC timing is tested
 * without sleeping. A test sends bytes, moves the clock by hand and then asks KeyReady, which is
 * where bytes are read and the quiet time is judged. The fixture owns both pipe ends, as the
 * keyboard does not close its descriptor.
 */
#include "platform/tty_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace kav {
namespace {

// The terminal's side is a pipe; the clock moves only when a test says so.
class TtyKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    close(fds_[1]);
    // Marks the end as closed, so TearDown does not close the same number twice.
    fds_[1] = -1;
  }

  int fds_[2] = {-1, -1};
  int64_t now_ = 1000;
};

TEST_F(TtyKeyboardTest, KeysComeOutOneAtATimeInOrder) {
  // The clock reads now_ through this, so a later change of now_ is seen by the keyboard.
  TtyKeyboard keyboard(fds_[0], [this] { return now_; });
  EXPECT_FALSE(keyboard.KeyReady());
  Send("ab\r");
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_TRUE(keyboard.KeyReady()) << "asking again does not use the key up";
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, 'a'}));
  // No KeyReady comes before this one: ReadKey looks for the next key itself when none is parked.
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, 'b'}));
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, 13}));
  EXPECT_FALSE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.PendingTimeoutMs(), -1);
}

TEST_F(TtyKeyboardTest, LoneEscapeWaitsForTheQuietTime) {
  TtyKeyboard keyboard(fds_[0], [this] { return now_; });
  Send("\x1B");
  EXPECT_FALSE(keyboard.KeyReady());
  // The byte was stamped 1000 and the clock has not moved, so the whole wait is left.
  EXPECT_EQ(keyboard.PendingTimeoutMs(), 50);
  now_ += 30;
  EXPECT_FALSE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.PendingTimeoutMs(), 20);
  now_ += 20;
  // Exactly 50 ms have passed; the limit itself already counts as quiet.
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, kKeyEscape}));
  EXPECT_EQ(keyboard.PendingTimeoutMs(), -1);
}

TEST_F(TtyKeyboardTest, EscapeFollowedInTimeIsAnAltKey) {
  TtyKeyboard keyboard(fds_[0], [this] { return now_; });
  Send("\x1B");
  EXPECT_FALSE(keyboard.KeyReady());
  now_ += 40;
  Send("j");
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{true, kScanAltJ}));
  EXPECT_FALSE(keyboard.KeyReady());
}

TEST_F(TtyKeyboardTest, QuietTimeCountsFromTheLastByte) {
  TtyKeyboard keyboard(fds_[0], [this] { return now_; });
  Send("\x1B[");
  EXPECT_FALSE(keyboard.KeyReady());
  now_ += 40;
  Send("1");
  EXPECT_FALSE(keyboard.KeyReady());
  now_ += 40;  // 80 ms after the ESC, 40 after the last byte
  EXPECT_FALSE(keyboard.KeyReady());
  // The sequence arrives in three pieces and must still come out as one key.
  Send("5~");
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{true, 63}));
}

TEST_F(TtyKeyboardTest, HungUpTerminalStopsBeingWatched) {
  TtyKeyboard keyboard(fds_[0], [this] { return now_; });
  Send("x\x1B");
  HangUp();
  // This one call reads both bytes and then meets the hang-up, so the keyboard is closed before x
  // is handed out.
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, 'x'}));
  // Nothing more can come, so the ESC is decided at once.
  ASSERT_TRUE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.ReadKey(), (KeyEvent{false, kKeyEscape}));
  EXPECT_FALSE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.PollFd(), -1);
}

TEST(HeadlessKeyboardTest, NeverHasAKey) {
  HeadlessKeyboard keyboard;
  EXPECT_FALSE(keyboard.KeyReady());
  EXPECT_EQ(keyboard.PollFd(), -1);
  EXPECT_EQ(keyboard.PendingTimeoutMs(), -1);
}

}  // namespace
}  // namespace kav
