// Pictures to and from PNG files (8-bit RGB), through libpng.
#pragma once

#include <string>

#include "tools/screenshot/screen_picture.h"

namespace kav {

// Writes the picture; throws std::runtime_error naming the file on failure.
void WritePng(const Picture& picture, const std::string& path);

// Reads a PNG file back as 8-bit RGB; throws std::runtime_error on failure.
Picture ReadPng(const std::string& path);

}  // namespace kav
