/*
 * Masks control codes in a copy, so the caller's value keeps its bytes.
 */
#include "platform/safe_text.h"

namespace kav {

std::string SafeText(std::string_view value) {
  std::string shown(value);
  for (char& c : shown) {
    if (IsControlCode(static_cast<unsigned char>(c))) c = kControlStandIn;
  }
  return shown;
}

}  // namespace kav
