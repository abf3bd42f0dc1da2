#include "terminal/caller_charset.h"

#include "platform/keyboard.h"
#include "platform/system_services.h"
#include "platform/text.h"

namespace kav {
namespace {

constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
constexpr uint8_t kDel = 0x7F;
constexpr std::string_view kClear = "\x1B[2J";
constexpr std::string_view kHome = "\x1B[H";

}  // namespace

CallerCharset CallerCharsetFrom(const Environment& environment) {
  const std::optional<std::string> value = environment.Get(kCallerCharsetVariable);
  if (!value) return CallerCharset::kCp437;
  const std::string name = UpperString(*value);
  return name == "UTF-8" || name == "UTF8" ? CallerCharset::kUtf8 : CallerCharset::kCp437;
}

std::string EncodeForCaller(std::string_view cp437, CallerCharset charset) {
  return CallerOutput(charset).Encode(cp437);
}

std::string CallerOutput::Encode(std::string_view cp437) {
  if (charset_ == CallerCharset::kCp437) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (unsigned char byte : cp437) {
    if (byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      AppendUtf8(out, Cp437ToCodePoint(byte));
    }
    if (byte == static_cast<unsigned char>(kClear[clear_matched_])) {
      if (++clear_matched_ == kClear.size()) {
        out += kHome;
        clear_matched_ = 0;
      }
    } else {
      clear_matched_ = byte == static_cast<unsigned char>(kClear[0]) ? 1 : 0;
    }
  }
  return out;
}

std::optional<uint8_t> CallerInput::Take(uint8_t byte) {
  // Terminals that send DEL for their Backspace key would otherwise put
  // the byte into the text being typed instead of taking a character back.
  if (byte == kDel) {
    decoder_.Reset();
    return Fold(kKeyBackspace);
  }
  if (charset_ == CallerCharset::kCp437) return Fold(byte);
  std::optional<uint8_t> key;
  // At most one of a step's code points has a CP437 form: a replacement
  // character never has.
  for (char32_t code_point : decoder_.Feed(byte)) {
    const std::optional<unsigned char> cp437 = CodePointToCp437(code_point);
    // The pictures the PC showed for the control codes are characters to
    // the caller, never keys: a typed note must not be an Enter, nor an
    // arrow an Escape. They go with the characters that have no form.
    if (!cp437 || (code_point >= 0x80 && *cp437 < 0x20)) continue;
    key = Fold(*cp437);
  }
  return key;
}

std::optional<uint8_t> CallerInput::Fold(uint8_t key) {
  const bool after_cr = after_cr_;
  after_cr_ = key == kCr;
  if (after_cr && (key == kLf || key == 0)) return std::nullopt;
  if (key == kLf) return kCr;
  return key;
}

}  // namespace kav
