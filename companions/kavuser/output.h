// Standard output (or the new bytes of a file being replaced), handed on in
// large pieces; user objects are written straight into the buffer, so a
// board of any size goes out through one buffer of about 256 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kav {
class ShellIo;
class ReplaceSink;
}  // namespace kav

namespace kav::kavuser {

// Standard output is handed on in pieces of about this size.
inline constexpr size_t kOutputPiece = 1 << 18;

class Output {
 public:
  explicit Output(ShellIo& io);
  explicit Output(ReplaceSink& into);
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Text(std::string_view text);
  void Line(std::string_view line);
  // The user object (companions/kavuser/user_json.h) of record `number`.
  void UserJson(int64_t number, std::string_view image, bool with_raw);
  void Flush();

 private:
  void Hand(std::string_view text);

  ShellIo* io_ = nullptr;
  ReplaceSink* into_ = nullptr;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace kav::kavuser
