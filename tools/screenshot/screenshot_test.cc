// The pictures of the screens: a console font read from its file, a cell
// drawn pixel for pixel, the PNG file, and the tour reaching its screens.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "testing/session.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/psf_font.h"
#include "tools/screenshot/screen_picture.h"
#include "tools/screenshot/screen_tour.h"

namespace kav {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 16;

// Glyph n of the test fonts: row y holds the bits n ^ (y * 37), so every
// glyph and every row differs; glyph 0 is blank.
uint8_t TestRow(int glyph, int y) {
  // The cast keeps the low eight bits: glyph 3 row 1 is 3 ^ 37 = 0x26, and glyph 5 row 7 is 5 ^
  // 259 = 0x106, stored as 0x06.
  return glyph == 0 ? 0 : static_cast<uint8_t>(glyph ^ (y * 37));
}

// Lowest byte first, whatever the host's own order: 32 becomes 20 00 00 00.
void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PSF2 font of 8 x 16 glyphs. With `table`, glyph n is mapped to code
// point `table[n]` (0 maps none); without, the font has no Unicode table.
std::string Psf2(int glyphs, const std::vector<char32_t>* table) {
  // These four signature bytes and the seven 32-bit fields after them make up the 32 bytes given
  // as the header size; a field added here must change that number too.
  std::string out = "\x72\xB5\x4A\x86";
  AppendLe32(out, 0);              // version
  AppendLe32(out, 32);             // header size
  AppendLe32(out, table ? 1 : 0);  // flags
  AppendLe32(out, static_cast<uint32_t>(glyphs));
  AppendLe32(out, kHeight);  // bytes a glyph
  AppendLe32(out, kHeight);
  AppendLe32(out, kWidth);
  for (int glyph = 0; glyph < glyphs; ++glyph) {
    for (int y = 0; y < kHeight; ++y) out += static_cast<char>(TestRow(glyph, y));
  }
  // The table has no glyph numbers: an entry's place is its number. So a glyph without a code
  // point still gets its 0xFF, a byte that never occurs in UTF-8.
  if (table) {
    for (int glyph = 0; glyph < glyphs; ++glyph) {
      if (static_cast<size_t>(glyph) < table->size() && (*table)[static_cast<size_t>(glyph)] != 0) {
        AppendUtf8(out, (*table)[static_cast<size_t>(glyph)]);
      }
      out += '\xFF';
    }
  }
  return out;
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case lets a single deflate call with Z_FINISH complete the stream;
  // total_out then trims the string to what was written.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(ScreenPicture, DrawsAKnownCellPixelForPixel) {
  // Glyph 3 is "A", glyph 5 is "░"; no glyph for the rest.
  const std::vector<char32_t> table = {0, 0, 0, U'A', 0, U'\u2591'};
  const PsfFont font = PsfFont::FromBytes(Psf2(6, &table));
  const ScreenPainter painter(font);
  Screen screen;
  // With 8 x 16 cells, (3, 5) starts at pixel (32, 32) and (25, 80) at (632, 384), the last cell
  // of the 640 x 400 picture, so an offset wrong by one cell would show.
  screen.At(3, 5) = Cell{'A', MakeAttr(kYellow, kBlue)};
  // Byte 0xB0 is "░", which this font has, so the font's own glyph 5 must be used and not the
  // drawn shade.
  screen.At(25, 80) = Cell{0xB0, MakeAttr(kLightMagenta, kRed)};
  const Picture picture = painter.Paint(screen, false);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);

  // An ASSERT that fails in here leaves only the lambda, so the second cell is still checked after
  // a failure in the first.
  auto check_cell = [&](int row, int column, int glyph, Rgb foreground, Rgb background) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool set = (TestRow(glyph, y) & (0x80 >> x)) != 0;
        ASSERT_EQ(picture.At((column - 1) * kWidth + x, (row - 1) * kHeight + y),
                  set ? foreground : background)
            << "row " << row << " column " << column << " pixel " << x << "," << y;
      }
    }
  };
  check_cell(3, 5, 3, Rgb{0xFF, 0xFF, 0x55}, Rgb{0x00, 0x00, 0xAA});
  check_cell(25, 80, 5, Rgb{0xFF, 0x55, 0xFF}, Rgb{0xAA, 0x00, 0x00});
  // The cells around stay blank in light grey on black: nothing bleeds over.
  for (auto [row, column] : {std::pair{3, 4}, {3, 6}, {2, 5}, {4, 5}, {1, 1}}) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The parentheses around Rgb{0, 0, 0} keep the macro from splitting it at its commas.
        ASSERT_EQ(picture.At((column - 1) * kWidth + x, (row - 1) * kHeight + y), (Rgb{0, 0, 0}));
      }
    }
  }
}

TEST(ScreenPicture, TheCursorIsAnUnderlineInItsCellsColour) {
  // The space is mapped to glyph 0, which is blank, so a lit pixel in the cell can only come from
  // the cursor.
  const std::vector<char32_t> table = {U' '};
  const ScreenPainter painter(PsfFont::FromBytes(Psf2(1, &table)));
  Screen screen;
  screen.At(24, 8) = Cell{' ', MakeAttr(kWhite, kBlack)};
  screen.MoveCursor(24, 8);
  const Picture with = painter.Paint(screen, true);
  const Picture without = painter.Paint(screen, false);
  // Cells count from 1 and pixels from 0: (24, 8) starts at x = 56, y = 368. The underline is
  // checked on rows 13 and 14 of the cell, with row 12 still background.
  const int left = 7 * kWidth, top = 23 * kHeight;
  for (int x = 0; x < kWidth; ++x) {
    EXPECT_EQ(with.At(left + x, top + 13), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(with.At(left + x, top + 14), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(with.At(left + x, top + 12), (Rgb{0, 0, 0}));
    EXPECT_EQ(without.At(left + x, top + 13), (Rgb{0, 0, 0}));
  }
}

TEST(ScreenPicture, GlyphsTheFontLacks) {
  // The font has "▶" (a near form of "►"), but no "►", no blocks, no "Ω".
  const std::vector<char32_t> table = {U' ', U'\u25B6'};
  const ScreenPainter painter(PsfFont::FromBytes(Psf2(2, &table)));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Bytes are CP437 here: 0x10 is "►", which must come out with the bits of glyph 1, the
      // font's "▶".
      EXPECT_EQ(painter.GlyphPixel(0x10, x, y), (TestRow(1, y) & (0x80 >> x)) != 0);  // ► as ▶
      EXPECT_EQ(painter.GlyphPixel(0xDB, x, y), true);                                // █
      EXPECT_EQ(painter.GlyphPixel(0xDF, x, y), y < 8);                               // ▀
      EXPECT_EQ(painter.GlyphPixel(0xDD, x, y), x < 4);                               // ▌
      // The half shade is a checkerboard: (0, 0) is set, (1, 0) and (0, 1) are not.
      EXPECT_EQ(painter.GlyphPixel(0xB1, x, y), (x + y) % 2 == 0);                    // ▒
      EXPECT_FALSE(painter.GlyphPixel(0x00, x, y));
    }
  }
  // "Ω" has no glyph, no near form and is no block, so it alone of the three must be listed; a
  // substitute or a drawn block does not count as missing.
  EXPECT_NE(painter.missing().find('\xEA'), std::string::npos);  // Ω: a box
  EXPECT_EQ(painter.missing().find('\x10'), std::string::npos);
  EXPECT_EQ(painter.missing().find('\xDB'), std::string::npos);
}

TEST(PsfFont, ReadsBothVersionsPlainOrGzippedWithOrWithoutATable) {
  // PSF1: 256 glyphs with a table of 16-bit code points; glyph 65 is "A"
  // and also stands for "Ä", which glyph 200 claims in its sequence part.
  std::string psf1 = "\x36\x04";
  // The mode byte announces the Unicode table; the byte after it is the glyph height, as PSF1
  // glyphs are always 8 pixels wide.
  psf1 += '\x02';
  psf1 += static_cast<char>(kHeight);
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int y = 0; y < kHeight; ++y) psf1 += static_cast<char>(TestRow(glyph, y));
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    // PSF1 table entries are 16 bits, low byte first: 0xFFFE goes out as FE FF.
    auto put = [&](uint16_t value) {
      psf1 += static_cast<char>(value & 0xFF);
      psf1 += static_cast<char>(value >> 8);
    };
    if (glyph == 65) {
      put('A');
      put(0xC4);
    }
    if (glyph == 200) {
      // 0xFFFE opens a sequence of combined code points, so the 0xC4 after it is no mapping of its
      // own. A reader that took it for one could give "Ä" to glyph 200 instead of 65.
      put(0xFFFE);
      put(0xC4);
    }
    // 0xFFFF ends the list of each glyph, also of those that map nothing, and so keeps the count
    // of glyphs in step.
    put(0xFFFF);
  }
  for (const std::string& bytes : {psf1, Gzip(psf1)}) {
    const PsfFont font = PsfFont::FromBytes(bytes);
    EXPECT_EQ(font.width(), 8);
    EXPECT_EQ(font.height(), kHeight);
    EXPECT_EQ(font.glyph_count(), 256);
    // These compare pointers, not bits: both lookups must lead to the same stored glyph.
    EXPECT_EQ(font.GlyphFor(U'A'), font.GlyphAt(65));
    EXPECT_EQ(font.GlyphFor(U'\u00C4'), font.GlyphAt(65));
    EXPECT_EQ(font.GlyphFor(U'B'), nullptr);
    // One byte a row at this width, so index 3 is row 3: 65 ^ 111 = 0x2E.
    EXPECT_EQ(font.GlyphAt(65)[3], TestRow(65, 3));
  }
  // Without a table the glyphs stand in CP437 order.
  const ScreenPainter painter(PsfFont::FromBytes(Gzip(Psf2(256, nullptr))));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(painter.GlyphPixel(0xC9, x, y), (TestRow(0xC9, y) & (0x80 >> x)) != 0);
    }
  }
}

TEST(PsfFont, SaysWhatIsWrongWithAFile) {
  // Returns "no error" when nothing is thrown, so a font wrongly accepted fails the comparison
  // with a readable text.
  auto error_of = [](const std::string& bytes) {
    try {
      PsfFont::FromBytes(bytes);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(error_of("hello, world"), "not a PC Screen Font (PSF1 or PSF2)");
  // The whole font is 32 + 4 * 16 = 96 bytes. Cut to 60, the header is complete but only 28 bytes
  // of glyphs are left, less than two glyphs.
  EXPECT_EQ(error_of(Psf2(4, nullptr).substr(0, 60)), "the glyphs are cut short");
  // The first 20 bytes keep the gzip signature, so the data is still taken for gzip and fails in
  // the unpacking, not as an unknown format.
  EXPECT_EQ(error_of(Gzip(Psf2(4, nullptr)).substr(0, 20)), "not a whole gzip stream");
  try {
    PsfFont::Load("/nonexistent/font.psf");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "/nonexistent/font.psf: cannot be read");
  }
}

TEST(PngFile, WritesThePictureAsItIs) {
  // The board serves only as a folder to write in and read from.
  testing::TestBoard folder;
  Picture picture;
  picture.width = 3;
  picture.height = 2;
  // Two rows of three pixels, nine bytes each: an odd row length that would show up padding, with
  // 0 and 255 among the values.
  picture.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252, 0, 0, 0, 255, 255, 255};
  const std::string path = folder.Path("picture.png");
  WritePng(picture, path);
  // Byte 0 of a PNG signature is not a letter; the name stands in bytes 1 to 3.
  EXPECT_EQ(folder.Read("picture.png").substr(1, 3), "PNG");
  const Picture back = ReadPng(path);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgb, picture.rgb);
  EXPECT_THROW(WritePng(picture, folder.Path("no/such/folder/x.png")), std::runtime_error);
}

TEST(ScreenTour, EveryStopReachesItsScreenOnTheDemoBoard) {
  // An ASSERT, because entries 0 and 1 are indexed below.
  ASSERT_GE(ScreenTour().size(), 2u);
  for (const TourStop& stop : ScreenTour()) {
    const Screen screen = CaptureStop(stop);
    EXPECT_TRUE(testing::ScreenHas(screen, stop.shows)) << stop.name << "\n" << screen.ToUtf8();
  }
  // This relies on the table's order: the menu must stay the first kav-edit stop and the user
  // editor the second.
  const Screen menu = CaptureStop(ScreenTour()[0]);
  EXPECT_TRUE(testing::ScreenHas(menu, "The Kavorite User/Menu Editor")) << menu.ToUtf8();
  const Screen editor = CaptureStop(ScreenTour()[1]);
  EXPECT_TRUE(testing::ScreenHas(editor, "Dale Whitcomb")) << editor.ToUtf8();
  // The title being gone shows that the editor replaced the menu's screen.
  EXPECT_FALSE(testing::ScreenHas(editor, "The Kavorite User/Menu Editor"));
}

TEST(ScreenTour, AStopThatIsNeverReachedSaysSo) {
  // Started with "?" instead of "/L", the program ends by itself with code 0, so the step that
  // takes the screen never runs. The stop's name must lead the message.
  const TourStop usage{"usage", "", {"?"}, {"\r"}, "", false};
  try {
    CaptureStop(usage);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "usage: kav-edit ended (exit code 0) before its keys were all taken");
  }
}

}  // namespace
}  // namespace kav
