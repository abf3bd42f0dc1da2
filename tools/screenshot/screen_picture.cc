/*
 * Draws the text screen as RGB pixels in two stages. The ScreenPainter constructor settles the
 * shape of each of the 256 CP437 bytes, one byte a pixel, trying the font first, then a near form,
 * then the computed block patterns, and a hollow box last. Paint then only looks shapes up and
 * colours them, so it needs the font no more and can be called for many screens.
 */
#include "tools/screenshot/screen_picture.h"

#include <utility>

#include "platform/cp437.h"

namespace kav {
namespace {

// The code points fonts often use instead of the PC's own.
constexpr std::pair<char32_t, char32_t> kNearForms[] = {
    {0x25BA, 0x25B6},  // ► as ▶
    {0x25C4, 0x25C0},  // ◄ as ◀
    {0x00DF, 0x03B2},  // ß as β
    {0x00B5, 0x03BC},  // µ as μ
    {0x03A9, 0x2126},  // Ω as the ohm sign
    {0x2219, 0x00B7},  // ∙ as ·
    {0x00A0, 0x0020},  // no-break space as a space
};

// The block and shade characters, drawn as the PC's character generator
// drew them: `on(x, y)` for a cell of width w and height h.
bool BlockPixel(uint8_t byte, int x, int y, int w, int h, bool* known) {
  *known = true;
  switch (byte) {
    case 0xB0:
      // Even rows set x = 2, 6 and so on, odd rows x = 0, 4 and so on: one pixel in four,
      // staggered. The three-quarter shade below is the exact inverse.
      return (y % 2 == 0) ? (x % 4 == 2) : (x % 4 == 0);  // ░ a quarter
    case 0xB1:
      return (x + y) % 2 == 0;  // ▒ a half
    case 0xB2:
      return (y % 2 == 0) ? (x % 4 != 2) : (x % 4 != 0);  // ▓ three quarters
    case 0xDB:
      return true;  // █
    case 0xDC:
      // The lower and upper halves split at the same row, so together they fill the cell without
      // overlap. In a cell 15 high the upper half gets rows 0 to 6 and the lower one rows 7 to 14.
      // The left and right halves split the width likewise.
      return y >= h / 2;  // ▄
    case 0xDD:
      return x < w / 2;  // ▌
    case 0xDE:
      return x >= w / 2;  // ▐
    case 0xDF:
      return y < h / 2;  // ▀
    default:
      *known = false;
      return false;
  }
}

}  // namespace

Rgb VgaColour(uint8_t dos_colour) {
  static constexpr Rgb kPalette[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  // The mask keeps the index inside the table whatever the argument; 0x1F gives colour 15.
  return kPalette[dos_colour & 0x0F];
}

ScreenPainter::ScreenPainter(const PsfFont& font) : width_(font.width()), height_(font.height()) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto cp437 = static_cast<uint8_t>(byte);
    std::vector<uint8_t>& pixels = glyphs_[cp437];
    pixels.assign(static_cast<size_t>(width_ * height_), 0);
    const uint8_t* glyph = nullptr;
    if (font.HasUnicodeTable()) {
      const char32_t code_point = Cp437ToCodePoint(cp437);
      glyph = font.GlyphFor(code_point);
      // A near form is tried only while no glyph has been found, so the font's glyph for the PC's
      // own code point wins.
      for (const auto& [own, near] : kNearForms) {
        if (glyph == nullptr && own == code_point) glyph = font.GlyphFor(near);
      }
    } else {
      // A font without a table is taken to hold its glyphs in CP437 order, so the byte itself is
      // the glyph number.
      glyph = font.GlyphAt(byte);
    }
    if (glyph != nullptr) {
      for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
          pixels[static_cast<size_t>(y * width_ + x)] = font.PixelSet(glyph, x, y);
      }
      continue;
    }
    bool block = false;
    // Called for one pixel just to learn whether the byte is a block character; the pixel itself
    // is dropped.
    BlockPixel(cp437, 0, 0, width_, height_, &block);
    if (block) {
      for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
          pixels[static_cast<size_t>(y * width_ + x)] =
              BlockPixel(cp437, x, y, width_, height_, &block);
        }
      }
      continue;
    }
    if (Cp437ToCodePoint(cp437) == U' ') continue;  // 0 and 32 show nothing
    missing_ += static_cast<char>(cp437);
    // The box keeps clear of the cell's edge so that neighbouring boxes stay apart. In an 8 x 16
    // cell it runs along columns 1 and 6 and rows 2 and 13, counted from 0.
    for (int y = 2; y < height_ - 2; ++y) {
      for (int x = 1; x < width_ - 1; ++x) {
        pixels[static_cast<size_t>(y * width_ + x)] =
            y == 2 || y == height_ - 3 || x == 1 || x == width_ - 2;
      }
    }
  }
}

Picture ScreenPainter::Paint(const Screen& screen, bool with_cursor) const {
  Picture picture;
  picture.width = Screen::kColumns * width_;
  picture.height = Screen::kRows * height_;
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const Rgb foreground = VgaColour(Foreground(cell.attr));
      const Rgb background = VgaColour(Background(cell.attr));
      const bool cursor_here =
          with_cursor && screen.cursor_row() == row && screen.cursor_column() == column;
      const std::vector<uint8_t>& glyph = glyphs_[cell.character];
      for (int y = 0; y < height_; ++y) {
        // The cursor is two pixel rows thick and leaves the bottom row free: rows 13 and 14 of a
        // cell 16 high.
        const bool cursor_line = cursor_here && (y == height_ - 3 || y == height_ - 2);
        // Finds the first byte of this pixel row within the cell. With 8 x 16 cells the picture is
        // 640 wide, so row 2, column 3, y = 0 starts at (16 * 640 + 16) * 3 = 30768.
        uint8_t* out = picture.rgb.data() + (static_cast<size_t>((row - 1) * height_ + y) *
                                                 static_cast<size_t>(picture.width) +
                                             static_cast<size_t>((column - 1) * width_)) *
                                                3;
        for (int x = 0; x < width_; ++x) {
          const Rgb& colour =
              (cursor_line || glyph[static_cast<size_t>(y * width_ + x)]) ? foreground : background;
          *out++ = colour.r;
          *out++ = colour.g;
          *out++ = colour.b;
        }
      }
    }
  }
  return picture;
}

}  // namespace kav
