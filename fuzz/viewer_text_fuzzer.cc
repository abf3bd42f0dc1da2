// The viewers' streaming reader over any file, read in blocks of any size
// (the first input byte): its lines are those of the DOS text rules taken
// line by line (CR LF or LF ends a line, a CR elsewhere is text, 255
// characters kept, Ctrl-Z ends the text); the line count (one at least)
// and a skip to the end agree with them; a search (a needle from the second input byte on,
// case ignored) stops before the first line whose kept text holds it, and
// the line then read is that line; the log's six counters are the same for
// every block size.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "testing/memory_file.h"
#include "viewers/dos_text_reader.h"
#include "viewers/line_count.h"
#include "viewers/log_events.h"
#include "viewers/text_search.h"

namespace {

// The rules of the file comment of viewers/dos_text_reader.h, the plain way.
std::vector<std::string> ExpectedLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view raw =
        text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (end != std::string_view::npos && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    lines.emplace_back(raw.substr(0, kav::kDosLineLimit));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  if (size < 2) return 0;
  const size_t block = 1 + data[0] % 64 * (data[0] >= 192 ? 64 : 1);
  const size_t needle_size = data[1] % 8;
  if (size < 2 + needle_size) return 0;
  const std::string needle(fuzz::Bytes(data + 2, needle_size));
  // Blocks of a few bytes over 16 KB show every way a line crosses blocks;
  // more would only slow the runs down.
  const std::string text(
      fuzz::Bytes(data + 2 + needle_size, std::min<size_t>(size - 2 - needle_size, 16384)));
  const std::vector<std::string> expected = ExpectedLines(text);

  testing::MemoryFile file(text);
  DosTextReader reader(file, block);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  fuzz::Check(lines == expected, "the reader's lines are not the DOS text's");
  fuzz::Check(reader.ReadLine().empty(), "a line read past the end");

  reader.Rewind();
  // An empty file counts as one line, as the viewers show it.
  fuzz::Check(
      CountViewerLines(reader) == std::max<int64_t>(1, static_cast<int64_t>(expected.size())),
      "the line count differs from the lines read");
  reader.Rewind();
  reader.SkipLines(1);
  fuzz::Check(reader.SkipToEnd() == std::max<int64_t>(0, static_cast<int64_t>(expected.size()) - 1),
              "a skip to the end counted other lines");

  const TextFinder finder(needle);
  size_t first = expected.size();
  if (!finder.FindsNoLine()) {
    for (size_t i = 0; i < expected.size() && first == expected.size(); ++i) {
      if (finder.In(expected[i])) first = i;
    }
  }
  reader.Rewind();
  const DosTextReader::Search search = reader.SkipToLineWith(finder);
  fuzz::Check(search.found == (first < expected.size()), "the search found what is not there");
  fuzz::Check(search.lines_passed == static_cast<int64_t>(first),
              "the search passed another number of lines");
  if (search.found) {
    fuzz::Check(std::string(reader.ReadLine()) == expected[first],
                "the line after the search is not the line found");
  }

  testing::MemoryFile log(text);
  const LogEventCounts counts = CountLogEvents(log, block);
  testing::MemoryFile again(text);
  fuzz::Check(CountLogEvents(again) == counts, "the log's counters hang on the block size");
  return 0;
}
