// The DOS text-line reader: from bytes and from a file it must give the
// same lines, each within its limit and without a line end or Ctrl-Z.
#include <algorithm>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < 2) return 0;
  const size_t max_lines = data[0] % 8;  // 0: all
  const size_t max_line = 1 + data[1];
  const std::string_view text = fuzz::Bytes(data + 2, size - 2);
  const std::vector<std::string> lines = SplitDosLines(text, max_lines, max_line);
  fuzz::Check(max_lines == 0 || lines.size() <= max_lines, "more lines than asked for");
  for (const std::string& line : lines) {
    fuzz::Check(line.size() <= max_line, "a line past its limit");
    fuzz::Check(line.find_first_of("\r\n\x1a") == std::string::npos, "a line end kept in a line");
  }
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put("TEXT.TXT", text);
  std::vector<std::string> from_file;
  if (fuzz::EndedTheRun(
          [&] { from_file = board.files().ReadTextLines("text.txt", max_lines, max_line); })) {
    fuzz::Check(false, "reading a text file ended the run");
  }
  fuzz::Check(from_file == lines, "the file reader and the text reader disagree");
  return 0;
}
