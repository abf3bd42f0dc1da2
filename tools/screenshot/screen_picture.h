// The 80 x 25 screen model drawn as a picture, the way the PC's text mode
// showed it: each cell is one glyph of a console font in the cell's
// foreground colour on its background colour (the VGA's default palette),
// and the cursor is an underline in the colour of its cell.
//
// Glyphs are found through the font's Unicode table (the code point the PC
// showed for each CP437 byte), or by glyph number in a font without a table.
// A character the font lacks is drawn from a near form (a triangle of
// another shape), the block and shade characters are drawn as the PC drew
// them, and anything else left is a hollow box, listed in missing().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "tools/screenshot/psf_font.h"

namespace kav {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The VGA text mode's colour for a DOS colour number (0-15).
Rgb VgaColour(uint8_t dos_colour);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, rows from the top
  Rgb At(int x, int y) const {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

class ScreenPainter {
 public:
  explicit ScreenPainter(const PsfFont& font);

  // Cell (row, column) covers the font's width x height pixels from
  // x = (column - 1) * width, y = (row - 1) * height.
  Picture Paint(const Screen& screen, bool with_cursor = true) const;

  int cell_width() const { return width_; }
  int cell_height() const { return height_; }
  // The CP437 bytes drawn as a hollow box, in byte order.
  const std::string& missing() const { return missing_; }
  // Whether pixel (x, y) of the glyph of CP437 byte `byte` is set.
  bool GlyphPixel(uint8_t byte, int x, int y) const {
    return glyphs_[byte][static_cast<size_t>(y * width_ + x)] != 0;
  }

 private:
  int width_;
  int height_;
  // Every byte's glyph, one byte a pixel, resolved once.
  std::array<std::vector<uint8_t>, 256> glyphs_;
  std::string missing_;
};

}  // namespace kav
