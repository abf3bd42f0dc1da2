/*
 * Turns the bytes of a console font into glyph bitmaps and a map from code points to glyph
 * numbers. Load reads the file and passes it to FromBytes, which unpacks gzip, reads either header
 * into the same few values, copies the glyphs and then walks the Unicode table, if there is one.
 * From there on the two versions differ only in how table entries are encoded. Lookups go from
 * code point to glyph number to a pointer into the shared glyph bytes.
 */
#include "tools/screenshot/psf_font.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kav {
namespace {

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeSequences = 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;

bool StartsWith(const std::string& bytes, const uint8_t* magic, size_t size) {
  return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

// Starts at the highest byte and shifts down to the lowest: 20 00 00 00 (hex) gives 32. There is
// no bounds check, so the caller must have made sure that four bytes exist at `at`.
uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

std::string Gunzip(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window size makes zlib expect a gzip header and trailer instead of its own
  // format.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib failed");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[16384];
  int status;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    // Input that stops early ends up here too: once inflate can make no progress it returns
    // Z_BUF_ERROR, so a truncated file throws instead of looping forever.
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw std::runtime_error("not a whole gzip stream");
    }
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (status != Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// One UTF-8 character at `at` (the version 2 table's form); advances `at`.
char32_t NextUtf8(const std::string& bytes, size_t& at) {
  const auto lead = static_cast<uint8_t>(bytes[at++]);
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E2 96 88,
  // `more` is 2 and the mask 0x0F, leaving 2; the next bytes make it 0x96 and then 0x2588. If the
  // input ends inside a character, the bits gathered so far are returned.
  int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t code_point = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0 && at < bytes.size(); --more) {
    code_point = (code_point << 6) | (static_cast<uint8_t>(bytes[at++]) & 0x3F);
  }
  return code_point;
}

}  // namespace

PsfFont PsfFont::FromBytes(const std::string& raw) {
  const std::string bytes = (raw.size() >= 2 && static_cast<uint8_t>(raw[0]) == 0x1F &&
                             static_cast<uint8_t>(raw[1]) == 0x8B)
                                ? Gunzip(raw)
                                : raw;
  PsfFont font;
  size_t glyphs_at = 0;
  size_t glyph_size = 0;
  bool has_table = false;
  bool psf1 = false;
  if (StartsWith(bytes, kPsf1Magic, sizeof kPsf1Magic) && bytes.size() >= 4) {
    psf1 = true;
    const auto mode = static_cast<uint8_t>(bytes[2]);
    font.width_ = 8;
    font.height_ = static_cast<uint8_t>(bytes[3]);
    font.glyph_count_ = (mode & kPsf1Mode512) ? 512 : 256;
    has_table = (mode & (kPsf1ModeHasTable | kPsf1ModeSequences)) != 0;
    glyphs_at = 4;
    // Version 1 glyphs are 8 pixels wide, one byte a row, so the height is also the glyph's size
    // in bytes.
    glyph_size = static_cast<size_t>(font.height_);
  } else if (StartsWith(bytes, kPsf2Magic, sizeof kPsf2Magic) && bytes.size() >= 32) {
    // The header states where the glyphs start, so a header longer than 32 bytes is skipped
    // correctly.
    glyphs_at = Le32(bytes, 8);
    has_table = (Le32(bytes, 12) & kPsf2HasTable) != 0;
    font.glyph_count_ = static_cast<int>(Le32(bytes, 16));
    glyph_size = Le32(bytes, 20);
    font.height_ = static_cast<int>(Le32(bytes, 24));
    font.width_ = static_cast<int>(Le32(bytes, 28));
    // The width and height limits come before the size product, which keeps that product small. A
    // 12 x 22 font must state 44 bytes a glyph: two bytes a row times 22. A count too large for
    // int turns negative and is refused as well.
    if (font.width_ <= 0 || font.width_ > 64 || font.height_ <= 0 || font.height_ > 64 ||
        glyph_size != static_cast<size_t>(font.bytes_per_row() * font.height_) ||
        font.glyph_count_ <= 0 || font.glyph_count_ > 65536) {
      throw std::runtime_error("a PSF2 header with impossible sizes");
    }
  } else {
    throw std::runtime_error("not a PC Screen Font (PSF1 or PSF2)");
  }
  // The table follows the last glyph directly. A version 1 font of 256 glyphs, 16 rows high, has
  // it at 4 + 256 * 16 = 4100.
  const size_t table_at = glyphs_at + glyph_size * static_cast<size_t>(font.glyph_count_);
  if (bytes.size() < table_at) throw std::runtime_error("the glyphs are cut short");
  font.glyphs_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(glyphs_at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(table_at));
  if (!has_table) return font;

  // Each glyph's entry: its code points, then (after a separator) sequences
  // of combining characters, which a screen never needs, then the end mark.
  size_t at = table_at;
  // Entries carry no glyph number; their order gives it. A table that ends early is accepted, and
  // the remaining glyphs simply get no code points.
  for (int glyph = 0; glyph < font.glyph_count_ && at < bytes.size(); ++glyph) {
    bool in_sequences = false;
    while (at < bytes.size()) {
      char32_t code_point;
      if (psf1) {
        if (at + 2 > bytes.size()) break;
        code_point = static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
        at += 2;
        if (code_point == 0xFFFF) break;
        if (code_point == 0xFFFE) {
          in_sequences = true;
          continue;
        }
      } else {
        // 0xFE and 0xFF never occur in UTF-8, so they can serve as marks, but they must be tested
        // before NextUtf8 would take them for lead bytes.
        const auto mark = static_cast<uint8_t>(bytes[at]);
        if (mark == 0xFF) {
          ++at;
          break;
        }
        if (mark == 0xFE) {
          ++at;
          in_sequences = true;
          continue;
        }
        code_point = NextUtf8(bytes, at);
      }
      // Code points inside sequences are still read, to reach the end mark, but not stored.
      // emplace keeps the first glyph when a code point is listed twice.
      if (!in_sequences) font.glyph_of_.emplace(code_point, glyph);
    }
  }
  return font;
}

PsfFont PsfFont::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::stringstream bytes;
  bytes << in.rdbuf();
  try {
    return FromBytes(bytes.str());
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
}

const uint8_t* PsfFont::GlyphFor(char32_t code_point) const {
  auto found = glyph_of_.find(code_point);
  return found == glyph_of_.end() ? nullptr : GlyphAt(found->second);
}

// The pointer leads into the font's own storage, so it is valid only as long as the font is.
const uint8_t* PsfFont::GlyphAt(int index) const {
  if (index < 0 || index >= glyph_count_) return nullptr;
  return glyphs_.data() +
         static_cast<size_t>(index) * static_cast<size_t>(bytes_per_row() * height_);
}

}  // namespace kav
