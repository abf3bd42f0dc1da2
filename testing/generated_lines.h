// A large text file of the measurement's own making (header only): lines
// `line(0)`, `line(1)`, ..., each ended by CR LF, written in blocks of 1 MiB
// until at least `bytes` have gone out, then the lines still in hand.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace kav::testing {

template <typename Line>
void WriteGeneratedLines(const std::string& path, int64_t bytes, Line line) {
  constexpr size_t kBlock = 1 << 20;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string buffer;
  buffer.reserve(kBlock);
  int64_t written = 0;
  for (int64_t n = 0; written < bytes; ++n) {
    buffer += line(n);
    buffer += "\r\n";
    if (buffer.size() >= kBlock) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      written += static_cast<int64_t>(buffer.size());
      buffer.clear();
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace kav::testing
