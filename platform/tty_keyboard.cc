#include "platform/tty_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace kav {
namespace {

// Enough for a burst of pasted text per look; the rest waits for the next.
constexpr int kMaxReadsPerLook = 16;

}  // namespace

TtyKeyboard::TtyKeyboard(int fd, std::function<int64_t()> monotonic_ms)
    : fd_(fd), monotonic_ms_(std::move(monotonic_ms)) {}

void TtyKeyboard::ReadAvailable() {
  for (int reads = 0; reads < kMaxReadsPerLook && !closed_; ++reads) {
    pollfd watch{fd_, POLLIN, 0};
    int ready = poll(&watch, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if ((watch.revents & POLLIN) == 0) {
      closed_ = true;  // hung up, or not a descriptor any more
      return;
    }
    char buffer[256];
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      closed_ = true;
      return;
    }
    decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), monotonic_ms_());
  }
}

bool TtyKeyboard::KeyReady() {
  if (ahead_) return true;
  ReadAvailable();
  ahead_ = decoder_.Next(monotonic_ms_());
  if (!ahead_ && closed_) {
    // Nothing more can come: what waits for the rest of a key is decided.
    decoder_.Flush();
    ahead_ = decoder_.Next(monotonic_ms_());
  }
  return ahead_.has_value();
}

KeyEvent TtyKeyboard::ReadKey() {
  if (!ahead_ && !KeyReady()) return KeyEvent{};
  KeyEvent key = *ahead_;
  ahead_.reset();
  return key;
}

int TtyKeyboard::PendingTimeoutMs() {
  const std::optional<int64_t> deadline = decoder_.Deadline();
  if (!deadline) return -1;
  const int64_t left = *deadline - monotonic_ms_();
  return static_cast<int>(std::clamp<int64_t>(left, 0, KeyDecoder::kWaitForRestMs));
}

}  // namespace kav
