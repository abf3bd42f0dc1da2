// The caller's character set: what the bytes on the caller's line stand for.
//
// Texts in the program are CP437 bytes. A caller whose terminal speaks CP437
// gets them as they are. A caller on a modern terminal (telnet or ssh through
// a bridge to the board's serial line) speaks UTF-8: every CP437 character
// byte from 0x7F up goes out as its Unicode character in UTF-8, and what the
// caller types comes back as CP437, characters without a CP437 form dropped
// (as at the console), and so are the pictures of the control codes (a typed
// note or arrow is not an Enter or an Escape). Control bytes and escape
// sequences are ASCII and pass unchanged either way.
//
// The setting is the environment variable KAVEDIT_CALLER_CHARSET: "utf-8"
// (or "utf8", in any case) for UTF-8; unset, or anything else, CP437.
//
// Enter, in both character sets: telnet clients send it as CR LF or CR NUL,
// some terminals as a bare LF. Whatever the form, the program takes one CR.
//
// The clear "ESC[2J": the ANSI terminals of the board's time put the cursor
// at the top left with it, today's terminals leave it where it was. A UTF-8
// caller is on one of today's terminals, so each clear sent to it is followed
// by "ESC[H" (the screens are drawn from where the clear left the cursor);
// a CP437 caller gets the clear alone, as the board's terminals expect.
//
// Backspace, in both character sets: many terminals send DEL (127) for it;
// the program takes it as Backspace (8), as it does the console's DEL. The
// house "⌂" typed on a UTF-8 terminal is still the character 127.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace kav {

class Environment;

enum class CallerCharset { kCp437, kUtf8 };

inline constexpr char kCallerCharsetVariable[] = "KAVEDIT_CALLER_CHARSET";

CallerCharset CallerCharsetFrom(const Environment& environment);

// The bytes that put a CP437 text on the caller's terminal, the text sent
// alone (see CallerOutput for a stream of them).
std::string EncodeForCaller(std::string_view cp437, CallerCharset charset);

// The texts sent to the caller one after another, as the line carries them:
// a clear split over two texts is still one clear.
class CallerOutput {
 public:
  explicit CallerOutput(CallerCharset charset = CallerCharset::kCp437) : charset_(charset) {}

  // The bytes for `cp437`, following on from the texts encoded before.
  std::string Encode(std::string_view cp437);

 private:
  CallerCharset charset_;
  size_t clear_matched_ = 0;  // bytes of "ESC[2J" seen last
};

// What the caller types, taken byte by byte as the line delivers it, turned
// into the keys the program reads: CP437 characters, one CR for each Enter.
class CallerInput {
 public:
  explicit CallerInput(CallerCharset charset = CallerCharset::kCp437) : charset_(charset) {}

  // The key a received byte completes, if any: nothing while a UTF-8
  // character is still coming, for a character that is dropped, or for the
  // LF or NUL that follows a CR.
  std::optional<uint8_t> Take(uint8_t byte);
  // The line's input was purged: a character begun in it is forgotten. An
  // Enter's CR taken before still swallows its LF or NUL if that comes
  // later, so the tail of one Enter never becomes a second one.
  void DropPartial() { decoder_.Reset(); }

 private:
  // Enter folding on a decoded key.
  std::optional<uint8_t> Fold(uint8_t key);

  CallerCharset charset_;
  Utf8Decoder decoder_;
  bool after_cr_ = false;
};

}  // namespace kav
