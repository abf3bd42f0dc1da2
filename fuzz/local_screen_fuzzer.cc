// The local screen model fed any output, through the ANSI driver and the
// text window in turn: the cursor stays on the screen, and the caller's
// plain-text form of any text holds no escape.
#include "fuzz/fuzz_support.h"
#include "platform/local_console.h"
#include "terminal/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  LocalConsole console;
  size_t at = 0;
  while (at < size) {
    // A control byte: the chunk's length and which way it goes in.
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x3F, size - at);
    const std::string_view chunk = fuzz::Bytes(data + at, length);
    at += length;
    if (control & 0x40) {
      console.DirectWrite(chunk);
    } else {
      console.Write(chunk);
    }
    if (control & 0x80) console.DeleteLine();
    const Screen& screen = console.screen();
    fuzz::Check(screen.cursor_row() >= 1 && screen.cursor_row() <= Screen::kRows,
                "the cursor left the screen's rows");
    fuzz::Check(screen.cursor_column() >= 1 && screen.cursor_column() <= Screen::kColumns,
                "the cursor left the screen's columns");
  }
  console.screen().ToUtf8();
  fuzz::Check(StripAnsi(fuzz::Bytes(data, size)).find('\x1b') == std::string::npos,
              "an escape left in the plain text");
  return 0;
}
