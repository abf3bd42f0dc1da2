// The total both viewers show and check entries against: the lines of the
// file counted the way the viewers count them before the first page, by
// adding one and reading a line until the end of the file. An empty file
// therefore counts as one line. Counts are 64-bit: a file of any length
// counts, pages and goes to any line.
#pragma once

#include <cstdint>

#include "viewers/dos_text_reader.h"

namespace kav {

// Counts from the top of the file; the reader is left at the end.
int64_t CountViewerLines(DosTextReader& reader);

// The decimal digits of `number` (at least one).
int DigitsOf(int64_t number);

}  // namespace kav
