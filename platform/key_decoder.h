// Turns the bytes a host terminal sends for key presses back into the keys
// of the PC keyboard.
//
// Data model: decoded keys wait in a queue; bytes that may still be the start
// of something longer (an ESC, an escape sequence, a UTF-8 character) wait in
// `pending_` until the rest arrives or the owner says no more is coming
// (Timeout()). What the terminal sends, and what it becomes:
//  - a byte of 32-126 or a control code: that character; DEL (127) is
//    Backspace (8); NUL (Ctrl-Space) is the extended key 3, as on the PC;
//  - a UTF-8 character: its code page 437 byte, or nothing when it has none;
//  - ESC alone (nothing after it before Timeout()): Escape (27);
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
  void Feed(std::string_view bytes);
  // Nothing more is coming for what is pending: a lone ESC becomes Escape,
  // a cut-off sequence or character is dropped.
  void Timeout();
  // True while bytes wait for more; the owner then calls Timeout() when the
  // terminal has been quiet long enough.
  bool HasPending() const { return state_ != State::kGround; }
  // The next decoded key, oldest first.
  std::optional<KeyEvent> Next();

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

  State state_ = State::kGround;
  std::string pending_;  // the parameters of a sequence, or the UTF-8 bytes so far
  size_t utf8_length_ = 0;
  std::deque<KeyEvent> keys_;
};

}  // namespace kav
