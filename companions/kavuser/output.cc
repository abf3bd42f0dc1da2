/*
 * Gathers output in one buffer and hands it to the shell's output or to a replace sink, whichever
 * the constructor was given. Writers append at used_ and flush first when room is short. The
 * destructor flushes the rest, so the destination must outlive the Output.
 */
#include "companions/kavuser/output.h"

#include <cstring>

#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/user_json.h"
#include "platform/file_layer.h"

namespace kav::kavuser {

Output::Output(ShellIo& io) : io_(&io), buffer_(kOutputPiece + kMaxUserJson) {}
Output::Output(ReplaceSink& into) : into_(&into), buffer_(kOutputPiece + kMaxUserJson) {}

void Output::Text(std::string_view text) {
  if (used_ + text.size() > buffer_.size()) {
    Flush();
    // Text larger than the whole buffer goes out directly, after the flush, so the order holds.
    if (text.size() > buffer_.size()) return Hand(text);
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void Output::Line(std::string_view line) {
  Text(line);
  Text("\n");
}

void Output::UserJson(int64_t number, std::string_view image, bool with_raw) {
  // WriteUserJson is given no limit, so kMaxUserJson bytes must be free beforehand.
  if (used_ + kMaxUserJson > buffer_.size()) Flush();
  used_ = static_cast<size_t>(WriteUserJson(buffer_.data() + used_, number, image, with_raw) -
                              buffer_.data());
}

void Output::Flush() {
  if (used_ > 0) Hand(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void Output::Hand(std::string_view text) {
  if (into_ != nullptr) {
    into_->Write(text);
  } else {
    io_->Out(text);
  }
}

}  // namespace kav::kavuser
