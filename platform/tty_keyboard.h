// The sysop's keyboard on the host: the bytes the terminal sends, read
// without blocking and turned into PC keys by a KeyDecoder.
//
// Every key is taken as soon as its bytes have been read. A lone ESC cannot
// be told from the start of a cursor key until the terminal has been quiet
// for a moment: the decoder holds it (and only bytes like it) until
// KeyDecoder::kWaitForRestMs after the last byte, on a monotonic clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace kav {

// A local keyboard that a waiter can sleep on.
class PollableKeyboard : public LocalKeyboard {
 public:
  // The descriptor that becomes readable when key bytes arrive, or -1.
  virtual int PollFd() const = 0;
  // Milliseconds until a half-received key must be decided (a waiter sleeps
  // no longer than this), or -1 when nothing is pending.
  virtual int PendingTimeoutMs() = 0;
};

class TtyKeyboard : public PollableKeyboard {
 public:
  // Reads `fd` (not owned). The descriptor is left in blocking mode, as the
  // sysop's shell shares it: reads happen only after poll() said there is
  // something. `monotonic_ms` is the time the decoder is given.
  TtyKeyboard(int fd, std::function<int64_t()> monotonic_ms);

  // Reads what the terminal has sent so far, then says whether a whole key
  // is there.
  bool KeyReady() override;
  // The key KeyReady() found; a zero character when there was none.
  KeyEvent ReadKey() override;
  // -1 once the terminal has gone (end of input or a read error), so that a
  // hung-up terminal does not wake the waiter for ever.
  int PollFd() const override { return closed_ ? -1 : fd_; }
  int PendingTimeoutMs() override;

 private:
  void ReadAvailable();

  int fd_;
  std::function<int64_t()> monotonic_ms_;
  bool closed_ = false;
  KeyDecoder decoder_;
  std::optional<KeyEvent> ahead_;
};

// The keyboard of a run without a terminal: no key ever comes.
class HeadlessKeyboard : public PollableKeyboard {
 public:
  bool KeyReady() override { return false; }
  KeyEvent ReadKey() override { return KeyEvent{}; }
  int PollFd() const override { return -1; }
  int PendingTimeoutMs() override { return -1; }
};

}  // namespace kav
