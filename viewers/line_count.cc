#include "viewers/line_count.h"

#include <algorithm>

namespace kav {

int64_t CountViewerLines(DosTextReader& reader) {
  reader.Rewind();
  // The count goes up once before the first read, also when there is none.
  return std::max<int64_t>(1, reader.SkipToEnd());
}

int DigitsOf(int64_t number) {
  int digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace kav
