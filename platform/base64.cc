/*
 * Turns bytes into Base64 text and back, three bytes to four characters through a 24-bit group.
 * Both directions rest on one alphabet string, which the decoder reads through a reverse table
 * built on first use. The decoder is strict: a text it accepts is exactly what the encoder would
 * write for those bytes.
 */
#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace kav {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character of the alphabet; -1 for every other byte.
const std::array<int8_t, 256>& Values() {
  static const std::array<int8_t, 256> values = [] {
    std::array<int8_t, 256> table{};
    // Zero can't mark a foreign byte, as it is the value of 'A'. '=' keeps -1 too, which is how
    // misplaced padding gets refused.
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
      table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
  }();
  return values;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  // Dividing first rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The unsigned casts keep a byte such as 0xFF from spreading its sign over the group. "foo"
    // makes 0x666F6F, split into 25, 38, 61, 47: "Zm9v".
    const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits: "f" makes 0x660000, giving 25 and 32, so "Zg==".
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const std::array<int8_t, 256>& values = Values();
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    size_t padding = 0;
    // Only the last group may be padded; elsewhere '=' fails the table lookup.
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int8_t value = 0;
      if (k < 4 - padding) {
        value = values[static_cast<unsigned char>(text[i + k])];
        if (value < 0) return std::nullopt;
      }
      group = group << 6 | static_cast<uint32_t>(value);
    }
    // The bits behind the last byte must be zero, so that one text stands
    // for one series of bytes.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) {
      // "Zh==" makes 0x661000, whose low 16 bits aren't zero, while "Zg==" makes 0x660000 and
      // passes.
      return std::nullopt;
    }
    out += static_cast<char>(group >> 16);
    if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(group & 0xFF);
  }
  return out;
}

}  // namespace kav
