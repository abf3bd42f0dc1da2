// Base64 (RFC 4648, the standard alphabet with "=" padding): bytes carried
// as text where only text may go, such as a record's image in a JSON
// document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav {

std::string EncodeBase64(std::string_view bytes);
// The bytes of a padded Base64 text; nullopt for anything else (a character
// outside the alphabet, a length that is no multiple of 4, misplaced
// padding, bits left over behind the last byte).
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace kav
