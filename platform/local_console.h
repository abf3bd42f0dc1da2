// The board's local console: the 80 x 25 screen model, fed the way the DOS
// console was fed.
//
// Two ways in, as on the PC:
//  - Write: character output through the DOS ANSI console driver. Carries out
//    ESC[row;colH (and f), ESC[nA/B/C/D, ESC[2J (clears in the driver's
//    colour and homes the cursor), ESC[K, ESC[s/u and SGR 0/1/5/30-37/40-47
//    with bold as the bright foreground; CR, LF, BS, BEL and TAB act, every
//    other byte is shown as its CP437 glyph. Writing past column 80 wraps,
//    past row 25 scrolls the whole screen.
//  - The text window (the Direct... calls): the same screen and cursor,
//    written in the window's own colours without looking at escape
//    sequences; used for the status line and the local-only texts.
// The driver and the window keep separate colours, as they did.
//
// A renderer (the host terminal) is told to draw at most once per Present()
// and at most every 16 ms during a long stream of output; without one the
// console runs headless and only the model changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace kav {

class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  virtual void Draw(const Screen& screen) = 0;
  virtual void Beep() = 0;
};

class LocalConsole {
 public:
  // `monotonic_ms` paces the redraws during long output; may be empty.
  explicit LocalConsole(ScreenRenderer* renderer = nullptr,
                        std::function<int64_t()> monotonic_ms = {});

  // Through the ANSI driver.
  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }

  // The text window.
  void DirectWrite(std::string_view text);
  void DirectWriteLine(std::string_view text) {
    DirectWrite(text);
    DirectWrite("\r\n");
  }
  void SetTextColour(uint8_t foreground);      // 0-15, 16+ blinks as in DOS
  void SetTextBackground(uint8_t background);  // 0-7
  uint8_t text_attr() const { return window_attr_; }
  void set_text_attr(uint8_t attr) { window_attr_ = attr; }
  void GotoXY(int column, int row);
  int WhereX() const { return screen_.cursor_column(); }
  int WhereY() const { return screen_.cursor_row(); }
  // Clears the screen in the window's colours; cursor to 1,1.
  void ClearScreen();
  // Deletes the cursor's row: the rows below move up, the last row blank.
  void DeleteLine();
  void Beep();
  int beeps() const { return beeps_; }

  // Lets the renderer catch up with the model (a no-op when nothing changed).
  void Present();

  const Screen& screen() const { return screen_; }
  // Another renderer, or nullptr to go on headless (the host terminal was given back).
  void set_renderer(ScreenRenderer* renderer) {
    renderer_ = renderer;
    dirty_ = true;
  }
  // The driver's current attribute (what ESC[...m set).
  uint8_t ansi_attr() const;

 private:
  void PutGlyph(uint8_t byte, uint8_t attr);
  void LineFeed(uint8_t attr);
  void Control(uint8_t byte, uint8_t attr);
  void RunSequence(char final_byte);
  void Changed();

  Screen screen_;
  ScreenRenderer* renderer_;
  std::function<int64_t()> monotonic_ms_;
  int64_t last_draw_ms_ = 0;
  bool dirty_ = true;
  int beeps_ = 0;

  // ANSI driver state.
  enum class Parse { kText, kEscape, kParameters } parse_ = Parse::kText;
  std::string parameters_;
  uint8_t ansi_foreground_ = kLightGrey;  // 0-7, without the bold bit
  uint8_t ansi_background_ = kBlack;
  bool ansi_bold_ = false;
  bool ansi_blink_ = false;
  int saved_row_ = 1;
  int saved_column_ = 1;

  uint8_t window_attr_ = kDefaultAttr;
};

}  // namespace kav
