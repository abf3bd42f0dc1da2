/*
 * Converts text between CP437 bytes and Unicode, with one glyph table as the source for both
 * directions. Bytes to code points is a plain index; the way back searches a sorted table derived
 * from the same glyphs, so a change to the glyphs reaches both. The string converters are built on
 * these lookups, on the UTF-8 encoder and on a decoder that keeps its state between bytes. The two
 * directions are not exact inverses: control bytes become pictures on the way out, while ASCII
 * code points, control codes included, come back as themselves.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kav {
namespace {

// What the PC's character generator drew for every byte. The control codes
// have pictures of their own on the PC; 0 showed nothing.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

using ReverseEntry = std::pair<char32_t, unsigned char>;

// The pictures of the control codes and the upper half, sorted by code
// point for the reverse lookup. Code points below 128 are not in it: they
// are their own bytes, so that keys such as CR and BS pass as they are.
const std::array<ReverseEntry, 160>& ReverseTable() {
  // Built once, on the first call. The three steps add 31 + 1 + 128 = 160 entries and so fill the
  // array exactly; a blank entry left over would be sorted among the real ones.
  static const std::array<ReverseEntry, 160> table = [] {
    std::array<ReverseEntry, 160> entries{};
    size_t next = 0;
    // Byte 0 is left out: its glyph is the blank 0x20, which the reverse lookup answers as ASCII
    // before it gets here.
    for (int byte = 1; byte < 32; ++byte) entries[next++] = {kGlyphs[byte], byte};
    entries[next++] = {kGlyphs[127], 127};
    for (int byte = 128; byte < 256; ++byte) entries[next++] = {kGlyphs[byte], byte};
    std::sort(entries.begin(), entries.begin() + next);
    return entries;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToCodePoint(unsigned char byte) { return kGlyphs[byte]; }

std::optional<unsigned char> CodePointToCp437(char32_t code_point) {
  // This test has to come before the search. Code point 0x0D gives byte 13 here, and the note
  // 0x266A, the picture of byte 13, gives 13 through the table.
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  const auto& table = ReverseTable();
  // Pairs compare by code point and then by byte, so a key with byte 0 sorts at or before the
  // entry wanted, and the search lands on that entry if there is one.
  auto found = std::lower_bound(table.begin(), table.end(), ReverseEntry{code_point, 0});
  if (found == table.end() || found->first != code_point) return std::nullopt;
  return found->second;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // Sixteen bits split 4 + 6 + 6: 0x2302 becomes E2 8C 82.
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A first estimate: glyphs past ASCII take two or three bytes each, so the string may still
  // grow.
  out.reserve(cp437.size());
  for (unsigned char byte : cp437) AppendUtf8(out, kGlyphs[byte]);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  for (unsigned char byte : utf8) {
    for (char32_t code_point : decoder.Feed(byte)) {
      // The decoder's replacement character has no CP437 byte, so malformed input is dropped by
      // the same test as a character outside the code page. A character still unfinished when the
      // text ends adds nothing.
      if (auto cp437 = CodePointToCp437(code_point)) out += static_cast<char>(*cp437);
    }
  }
  return out;
}

void Utf8Decoder::Begin(unsigned char byte, Utf8Step& step) {
  auto emit = [&step](char32_t code_point) { step.code_points[step.count++] = code_point; };
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    emit(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1, value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2, value_ = byte & 0x0F;
    if (byte == 0xE0) low_ = 0xA0;   // below: overlong
    if (byte == 0xED) high_ = 0x9F;  // above: surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3, value_ = byte & 0x07;
    if (byte == 0xF0) low_ = 0x90;   // below: overlong
    if (byte == 0xF4) high_ = 0x8F;  // above: past U+10FFFF
  } else {
    // Reached by a continuation byte with no lead (80-BF) and by bytes that start no valid
    // character (C0, C1, F5-FF). The decoder stays idle.
    emit(kReplacementCharacter);
  }
}

Utf8Step Utf8Decoder::Feed(unsigned char byte) {
  Utf8Step step;
  if (needed_ == 0) {
    Begin(byte, step);
    return step;
  }
  if (byte < low_ || byte > high_) {
    // The pending character is given up before the byte is looked at again, since that byte may
    // itself be a lead. E2 followed by 41 yields the replacement character and then 0x41, which
    // fills both places of the step.
    needed_ = 0;
    step.code_points[step.count++] = kReplacementCharacter;
    Begin(byte, step);
    return step;
  }
  // Each continuation byte adds six bits: E2 96 A0 goes from 0x2 to 0x96 to 0x25A0.
  value_ = (value_ << 6) | (byte & 0x3F);
  // A narrowed range holds for the byte right after the lead, so the full range returns here.
  low_ = 0x80;
  high_ = 0xBF;
  if (--needed_ == 0) step.code_points[step.count++] = value_;
  return step;
}

}  // namespace kav
