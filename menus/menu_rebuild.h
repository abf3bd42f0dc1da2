// The line operations that rewrite a whole menu file: insert a blank line,
// copy a line in front of another, move a line, erase a line, and append a
// blank line.
//
// Data model. A menu file is the prompt record, N whole line records (1 to
// N) and, on a damaged file, a tail shorter than a record. A rebuild takes
// the lines in a new order, given as a list of old line numbers with 0 for
// a new blank line (NewBlankLine); every record is carried byte for byte,
// the prompt record and the tail unchanged.
//
// On disk: the file is read once, the new file is written once as
// KAVEDIT$.$$$ in the menu file's own folder, flushed, and renamed over the
// menu file (FileLayer::ReplaceThrough). Whatever fails, the board finds the
// old menu file whole or the new one, and no temporary file stays behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_layer.h"

namespace kav {

inline constexpr char kRebuildFileName[] = "KAVEDIT$.$$$";

enum class LineEdit {
  kInsertBlank,  // a blank line before `before`
  kCopy,         // line `line` copied in front of `before` (an insert, nothing overwritten)
  kMove,         // line `line` taken out and put in front of old line `before`
  kErase,        // line `line` taken out; the only line becomes a blank one
  kAppendBlank,  // a blank line after the last
};

struct MenuEdit {
  LineEdit edit;
  int line = 0;
  int before = 0;
};

// The new order of a file of `line_count` lines. The numbers must be in
// range (1 to N for a source, 1 to the line limit for a destination; the
// line limit is N, or 1 for a file without lines); a number out of range
// leaves the order as it was.
std::vector<int> NewLineOrder(int line_count, const MenuEdit& edit);

// The bytes of the new file, from the bytes of the old one (which holds at
// least the prompt record).
std::string RebuiltMenu(std::string_view bytes, const MenuEdit& edit);

// Reads the menu file, rebuilds it and replaces it. A failing step ends the
// run with the run-time error report.
void RebuildMenuFile(FileLayer& files, std::string_view menu_name, const MenuEdit& edit);

// Appends a blank line: written in place behind the last record, or through
// a rebuild when the file ends in a partial record (which stays the tail).
void AppendBlankLine(FileLayer& files, std::string_view menu_name);

}  // namespace kav
