// Turns the bytes a host terminal sends for key presses back into the keys
// of the PC keyboard.
//
// A key is taken when its last byte arrives. Only bytes that may still be
// the start of something longer (an ESC, an unfinished escape sequence or
// UTF-8 character) wait, in `pending_`, for the rest: until kWaitForRestMs
// after the last of them, when the owner's Next() decides them, or until
// the owner says no more can come (Flush()). Time is the owner's monotonic
// clock, handed in with every call, so the decoder is tested as a table of
// bytes at given times.
//
// Data model: decoded keys wait in a queue; the pending bytes, their state
// and the time the last of them arrived. What the terminal sends, and what
// it becomes:
//  - a byte of 32-126 or a control code: that character; DEL (127) is
//    Backspace (8); NUL (Ctrl-Space) is the extended key 3, as on the PC;
//  - a UTF-8 character: its code page 437 byte, or nothing when it has none;
//  - ESC alone (nothing after it within the wait): Escape (27);
//  - ESC and a letter or digit (the terminal's Alt key): the extended key with
//    the PC's Alt scan code, so ESC c is Alt-C (46);
//  - cursor, editing and function keys (ESC [ ... and ESC O ...): extended
//    keys with the PC's scan codes (Up 72, F1 59, ...). Sequences it does not
//    know are swallowed whole: their bytes never come out as characters.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace kav {

class KeyDecoder {
 public:
  // How long bytes that may begin a longer key wait for the rest of it.
  static constexpr int64_t kWaitForRestMs = 50;

  // Bytes the terminal sent, taken in at `now_ms`.
  void Feed(std::string_view bytes, int64_t now_ms);
  // The next key, oldest first, as things stand at `now_ms`: what is
  // pending is decided first when its wait is over (a lone ESC becomes
  // Escape, a cut-off sequence or character is dropped).
  std::optional<KeyEvent> Next(int64_t now_ms);
  // Nothing more can come (the terminal is gone): what is pending is
  // decided at once.
  void Flush();
  // When what is pending will be decided, or nullopt when nothing is.
  std::optional<int64_t> Deadline() const;

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };

  void Take(uint8_t byte);
  void TakeAfterEscape(uint8_t byte);
  void TakeInCsi(uint8_t byte);
  void TakeInSs3(uint8_t byte);
  void TakeInUtf8(uint8_t byte);
  void FinishCsi(uint8_t final_byte);
  void Emit(bool extended, uint8_t code) { keys_.push_back(KeyEvent{extended, code}); }
  void Reset();
  void Decide();

  State state_ = State::kGround;
  int64_t last_byte_ms_ = 0;
  std::string pending_;  // the parameters of a sequence, or the UTF-8 bytes so far
  size_t utf8_length_ = 0;
  std::deque<KeyEvent> keys_;
};

}  // namespace kav
