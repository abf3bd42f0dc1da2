// Byte images for the tests: records, noise, literals with NULs in them.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace kav::testing {

// A length byte followed by the text, as a text field starts in the file.
inline std::string Pascal(std::string_view text) {
  return static_cast<char>(text.size()) + std::string(text);
}

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// `size` bytes of noise, the same for the same seed.
inline std::string RandomImage(size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(engine() & 0xFF);
  return image;
}

}  // namespace kav::testing
