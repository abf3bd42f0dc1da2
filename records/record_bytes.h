// The pieces every fixed-size board record is made of: length-prefixed texts
// and little-endian numbers at fixed offsets.
//
// A text field of capacity N takes N + 1 bytes: a length byte, then N
// character bytes of which the first "length" count. The bytes behind the
// text are kept exactly as read, because the board writes whatever its
// buffer held there and a record read and written back unchanged must come
// out byte for byte the same. A length byte above N is read as N, so no
// text ever reaches past its field.
//
// A record's layout is written once, as a visit of its fields in file order
// with their offsets; ByteReader and ByteWriter walk the same visit, so
// decode and encode cannot disagree, and the offsets are checked as they go.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kav {

template <size_t N>
struct FixedText {
  static_assert(N >= 1 && N <= 255);
  static constexpr size_t kCapacity = N;
  static constexpr size_t kSize = N + 1;

  // The length byte followed by the N character bytes, as in the file.
  std::array<char, N + 1> bytes{};

  uint8_t length_byte() const { return static_cast<uint8_t>(bytes[0]); }
  // Characters that count: the length byte, at most N.
  size_t size() const { return std::min<size_t>(length_byte(), N); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return std::string_view(bytes.data() + 1, size()); }
  std::string text() const { return std::string(view()); }

  // Stores at most the first N characters; the bytes behind them keep their
  // old contents, as the board's own assignment does.
  void Set(std::string_view text) {
    const size_t length = std::min(text.size(), N);
    bytes[0] = static_cast<char>(length);
    std::memcpy(bytes.data() + 1, text.data(), length);
  }

  bool operator==(const FixedText&) const = default;
};

template <size_t N>
using ByteBlock = std::array<uint8_t, N>;

// Reads fields in order from a record image. The image must hold at least
// the record; callers check the size before decoding.
class ByteReader {
 public:
  explicit ByteReader(std::string_view image) : image_(image) {}

  size_t position() const { return position_; }

  void Field(uint8_t& value, size_t offset) { value = Byte(offset); }
  void Field(char& value, size_t offset) { value = static_cast<char>(Byte(offset)); }
  void Field(uint16_t& value, size_t offset) { value = static_cast<uint16_t>(Unsigned(offset, 2)); }
  void Field(int16_t& value, size_t offset) { value = static_cast<int16_t>(Unsigned(offset, 2)); }
  void Field(uint32_t& value, size_t offset) { value = Unsigned(offset, 4); }
  void Field(int32_t& value, size_t offset) { value = static_cast<int32_t>(Unsigned(offset, 4)); }
  template <size_t N>
  void Field(FixedText<N>& text, size_t offset) {
    Take(offset, N + 1, reinterpret_cast<uint8_t*>(text.bytes.data()));
  }
  template <size_t N>
  void Field(ByteBlock<N>& block, size_t offset) {
    Take(offset, N, block.data());
  }
  template <size_t N>
  void Field(std::array<uint16_t, N>& values, size_t offset) {
    for (size_t i = 0; i < N; ++i) Field(values[i], offset + 2 * i);
  }

 private:
  uint8_t Byte(size_t offset) {
    uint8_t value = 0;
    Take(offset, 1, &value);
    return value;
  }
  uint32_t Unsigned(size_t offset, size_t size) {
    uint8_t raw[4] = {};
    Take(offset, size, raw);
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) value = (value << 8) | raw[i];
    return value;
  }
  void Take(size_t offset, size_t size, uint8_t* out) {
    // A layout whose offsets do not follow on from each other, or an image
    // too short for it, is a programming error, never a property of a file.
    if (offset != position_ || offset + size > image_.size()) std::abort();
    std::memcpy(out, image_.data() + offset, size);
    position_ += size;
  }

  std::string_view image_;
  size_t position_ = 0;
};

// Appends fields in order to a record image.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out), start_(out.size()) {}

  size_t position() const { return out_.size() - start_; }

  void Field(uint8_t value, size_t offset) { Put(offset, value, 1); }
  void Field(char value, size_t offset) { Put(offset, static_cast<uint8_t>(value), 1); }
  void Field(uint16_t value, size_t offset) { Put(offset, value, 2); }
  void Field(int16_t value, size_t offset) { Put(offset, static_cast<uint16_t>(value), 2); }
  void Field(uint32_t value, size_t offset) { Put(offset, value, 4); }
  void Field(int32_t value, size_t offset) { Put(offset, static_cast<uint32_t>(value), 4); }
  template <size_t N>
  void Field(const FixedText<N>& text, size_t offset) {
    Check(offset);
    out_.append(text.bytes.data(), N + 1);
  }
  template <size_t N>
  void Field(const ByteBlock<N>& block, size_t offset) {
    Check(offset);
    out_.append(reinterpret_cast<const char*>(block.data()), N);
  }
  template <size_t N>
  void Field(const std::array<uint16_t, N>& values, size_t offset) {
    for (size_t i = 0; i < N; ++i) Field(values[i], offset + 2 * i);
  }

 private:
  void Check(size_t offset) const {
    if (offset != position()) std::abort();
  }
  void Put(size_t offset, uint32_t value, size_t size) {
    Check(offset);
    for (size_t i = 0; i < size; ++i) out_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }

  std::string& out_;
  size_t start_;
};

// Little-endian numbers inside an image that is otherwise carried whole.
inline uint16_t GetU16(std::string_view image, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(image[offset]) |
                               (static_cast<uint8_t>(image[offset + 1]) << 8));
}
inline void PutU16(std::string& image, size_t offset, uint16_t value) {
  image[offset] = static_cast<char>(value & 0xFF);
  image[offset + 1] = static_cast<char>(value >> 8);
}

// A length-prefixed text of capacity `capacity` at `offset` of an image,
// read with the same clamp as FixedText.
inline std::string GetText(std::string_view image, size_t offset, size_t capacity) {
  const size_t length = std::min<size_t>(static_cast<uint8_t>(image[offset]), capacity);
  return std::string(image.substr(offset + 1, length));
}
// Stores at most `capacity` characters; the bytes behind them are kept.
inline void PutText(std::string& image, size_t offset, size_t capacity, std::string_view text) {
  const size_t length = std::min(text.size(), capacity);
  image[offset] = static_cast<char>(length);
  image.replace(offset + 1, length, text.substr(0, length));
}

}  // namespace kav
