#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace kav {
namespace {

constexpr uint8_t kEsc = 27;

// PC scan codes of the keys a terminal sends as sequences.
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanPageUp = 73, kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82, kScanDelete = 83, kScanCentre = 76, kScanShiftTab = 15;
constexpr uint8_t kScanF1 = 59, kScanF6 = 64, kScanF11 = 133, kScanF12 = 134;
constexpr uint8_t kScanAltBackspace = 14, kScanAltO = 24, kScanAltBracket = 26;
constexpr uint8_t kScanCtrlSpace = 3;

// Sequences longer than this are junk; their rest is swallowed unread.
constexpr size_t kMaxParameters = 32;

// The scan codes the PC gave with Alt held: a..z, then 0..9.
constexpr uint8_t kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::optional<uint8_t> AltScanCode(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return kAltLetter[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return kAltLetter[byte - 'A'];
  if (byte >= '1' && byte <= '9') return static_cast<uint8_t>(120 + (byte - '1'));
  switch (byte) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    default:
      return std::nullopt;
  }
}

// The keys whose sequences end in a letter (ESC [ A, ESC O P, ...).
std::optional<uint8_t> LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'E':
      return kScanCentre;
    case 'G':
      return kScanCentre;
    case 'Z':
      return kScanShiftTab;
    case 'P':
      return kScanF1;
    case 'Q':
      return kScanF1 + 1;
    case 'R':
      return kScanF1 + 2;
    case 'S':
      return kScanF1 + 3;
    default:
      return std::nullopt;
  }
}

// The keys sent as ESC [ number ~.
std::optional<uint8_t> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<uint8_t>(kScanF1 + (number - 11));
  if (number >= 17 && number <= 21) return static_cast<uint8_t>(kScanF6 + (number - 17));
  return std::nullopt;
}

// The first number of a parameter list ("15;2" gives 15), or -1.
int FirstNumber(const std::string& parameters) {
  int value = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    value = (value < 0 ? 0 : value) * 10 + (c - '0');
    if (value > 9999) return -1;
  }
  return value;
}

bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  for (unsigned char byte : bytes) Take(byte);
  last_byte_ms_ = now_ms;
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return last_byte_ms_ + kWaitForRestMs;
}

std::optional<KeyEvent> KeyDecoder::Next(int64_t now_ms) {
  // Keys already decoded came before what is pending, so they go first
  // whatever the time.
  if (keys_.empty() && state_ != State::kGround && now_ms >= last_byte_ms_ + kWaitForRestMs) {
    Decide();
  }
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  pending_.clear();
  utf8_length_ = 0;
}

void KeyDecoder::Flush() { Decide(); }

void KeyDecoder::Decide() {
  switch (state_) {
    case State::kEscape:
      Emit(false, kKeyEscape);
      break;
    // Nothing after "ESC [" or "ESC O": the terminal's Alt-[ or Alt-O.
    case State::kCsi:
      if (pending_.empty()) Emit(true, kScanAltBracket);
      break;
    case State::kSs3:
      if (pending_.empty()) Emit(true, kScanAltO);
      break;
    case State::kCsiBracket:
    case State::kUtf8:
    case State::kGround:
      break;
  }
  Reset();
}

void KeyDecoder::Take(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      break;
    case State::kEscape:
      TakeAfterEscape(byte);
      return;
    case State::kCsi:
    case State::kCsiBracket:
      TakeInCsi(byte);
      return;
    case State::kSs3:
      TakeInSs3(byte);
      return;
    case State::kUtf8:
      TakeInUtf8(byte);
      return;
  }
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == 127) {
    Emit(false, kKeyBackspace);
  } else if (byte == 0) {
    Emit(true, kScanCtrlSpace);
  } else if (byte < 0x80) {
    Emit(false, byte);
  } else if (size_t length = Utf8Length(byte); length != 0) {
    state_ = State::kUtf8;
    utf8_length_ = length;
    pending_.assign(1, static_cast<char>(byte));
  }
  // Any other byte of 128 and up cannot start a character: dropped.
}

void KeyDecoder::TakeAfterEscape(uint8_t byte) {
  Reset();
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == 127) {
    Emit(true, kScanAltBackspace);
  } else if (byte >= 0x20 && byte < 0x7F) {
    // The terminal's Alt key; printable keys the PC had no Alt code for are swallowed.
    if (auto scan = AltScanCode(byte)) Emit(true, *scan);
  } else {
    // A control code or a character after ESC: two keys, the first an Escape.
    Emit(false, kKeyEscape);
    Take(byte);
  }
}

void KeyDecoder::TakeInCsi(uint8_t byte) {
  if (state_ == State::kCsi && pending_.empty() && byte == '[') {
    state_ = State::kCsiBracket;  // the Linux console's F1-F5: ESC [ [ A to E
    return;
  }
  if (IsParameterByte(byte)) {
    if (pending_.size() < kMaxParameters) pending_ += static_cast<char>(byte);
    return;
  }
  if (IsFinalByte(byte)) {
    if (state_ == State::kCsiBracket) {
      if (byte >= 'A' && byte <= 'E') Emit(true, static_cast<uint8_t>(kScanF1 + (byte - 'A')));
    } else {
      FinishCsi(byte);
    }
    Reset();
    return;
  }
  // A control code or a high byte breaks the sequence off; what came so far
  // is swallowed and the byte counts on its own.
  Reset();
  Take(byte);
}

void KeyDecoder::FinishCsi(uint8_t final_byte) {
  // Private sequences ("ESC [ ? ...", "ESC [ > ...") are the terminal's
  // answers to queries, never keys.
  if (!pending_.empty() && pending_[0] >= '<' && pending_[0] <= '?') return;
  std::optional<uint8_t> scan;
  if (final_byte == '~') {
    scan = TildeKey(FirstNumber(pending_));
  } else if (FirstNumber(pending_) <= 1) {
    // Keys with modifiers come as "1;m"; any other first number is a report
    // (ESC [ row ; column R is where the cursor is, not F3).
    scan = LetterKey(final_byte);
  }
  if (scan) Emit(true, *scan);
}

void KeyDecoder::TakeInSs3(uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (pending_.size() < kMaxParameters) pending_ += static_cast<char>(byte);
    return;
  }
  if (IsFinalByte(byte) || (byte >= 0x20 && byte < 0x40)) {
    if (auto scan = LetterKey(byte)) Emit(true, *scan);
    Reset();
    return;
  }
  // "ESC O" and then a control code: Alt-O was meant.
  bool alt_o = pending_.empty();
  Reset();
  if (alt_o) Emit(true, kScanAltO);
  Take(byte);
}

void KeyDecoder::TakeInUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    Reset();  // cut short: the partial character is dropped
    Take(byte);
    return;
  }
  pending_ += static_cast<char>(byte);
  if (pending_.size() < utf8_length_) return;
  for (char c : Utf8ToCp437(pending_)) Emit(false, static_cast<uint8_t>(c));
  Reset();
}

}  // namespace kav
