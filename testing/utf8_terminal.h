// A caller's terminal that speaks UTF-8, as the system's CP437 screen model
// shows it: what arrives is decoded (a character split over two writes
// once, when whole) and each character goes to the model as its CP437 byte.
// ASCII, control bytes and escape sequences go as they are. What a UTF-8
// terminal cannot show as a character (bytes that are not UTF-8, characters
// without a CP437 form) shows as an inverted question mark, and is counted,
// so a stray byte stands out on the screen and in the count.
//
// Its clear is today's: "ESC[2J" erases the screen and leaves the cursor
// where it was (xterm, PuTTY, tmux), where the ANSI terminals of the board's
// time (the model's own driver) put it at the top left. The model is given
// "ESC[s ESC[2J ESC[u" for it.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace kav::testing {

class Utf8Terminal {
 public:
  static constexpr char kUnshown = '\xA8';

  // The CP437 bytes for `bytes`, following on from those decoded before.
  std::string Decode(std::string_view bytes);
  // Bytes and characters shown as kUnshown so far.
  int unshown() const { return unshown_; }

 private:
  // Today's clear, once its bytes have come whole.
  void Put(std::string& out, unsigned char byte);

  Utf8Decoder decoder_;
  int unshown_ = 0;
  std::string clear_begun_;  // the bytes of a clear's beginning, held back
};

}  // namespace kav::testing
