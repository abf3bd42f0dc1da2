// A Linux console font (PC Screen Font, versions 1 and 2, plain or gzipped),
// as Debian's console fonts ship them: fixed-size bitmap glyphs and, in most
// files, a table from Unicode code points to glyphs.
//
// A glyph is `height` rows of `(width + 7) / 8` bytes each, the leftmost
// pixel in the top bit of a row's first byte.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kav {

class PsfFont {
 public:
  // The font in `bytes` (gzip is undone first). Throws std::runtime_error
  // saying what is wrong with it.
  static PsfFont FromBytes(const std::string& bytes);
  // The font in a file; the error names the file.
  static PsfFont Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  int glyph_count() const { return glyph_count_; }
  int bytes_per_row() const { return (width_ + 7) / 8; }

  // The glyph the Unicode table gives a code point, or nullptr when the
  // font has no table or no glyph for it.
  const uint8_t* GlyphFor(char32_t code_point) const;
  // Glyph number `index`, or nullptr past the last.
  const uint8_t* GlyphAt(int index) const;
  bool HasUnicodeTable() const { return !glyph_of_.empty(); }
  // Whether the pixel at (x, y) of glyph bits `glyph` is set.
  bool PixelSet(const uint8_t* glyph, int x, int y) const {
    return (glyph[y * bytes_per_row() + x / 8] & (0x80 >> (x % 8))) != 0;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  int glyph_count_ = 0;
  std::vector<uint8_t> glyphs_;
  std::unordered_map<char32_t, int> glyph_of_;
};

}  // namespace kav
