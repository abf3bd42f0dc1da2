// The local keyboard, as the PC's BIOS handed keys over: a character, or an
// extended key (Alt combinations, cursor and function keys) that is the
// code 0 followed by a scan code.
#pragma once

#include <cstdint>

namespace kav {

struct KeyEvent {
  bool extended = false;
  uint8_t code = 0;  // the character, or the scan code of an extended key
  bool operator==(const KeyEvent&) const = default;
};

// Scan codes of the sysop's hot keys.
inline constexpr uint8_t kScanAltC = 46;
inline constexpr uint8_t kScanAltH = 35;
inline constexpr uint8_t kScanAltJ = 36;

inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // True when a key can be read at once.
  virtual bool KeyReady() = 0;
  // The next key; only called after KeyReady() said yes.
  virtual KeyEvent ReadKey() = 0;
};

}  // namespace kav
