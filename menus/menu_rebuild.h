// The line operations that rewrite a whole menu file: insert a blank line,
// copy a line in front of another, move a line, erase a line, and append a
// blank line; and the save of one edited line back to its place.
//
// Data model. A menu file is the prompt record, N whole line records (1 to
// N) and, on a damaged file, a tail shorter than a record. A rebuild takes
// the lines in a new order, given as runs of old line numbers or of new
// blank lines (NewBlankLine); every record is carried byte for byte, the
// prompt record unchanged. The new file holds the prompt record and the
// lines, nothing more: a damaged file's tail is not carried into it.
//
// On disk: the menu file is rewritten under a write lock on the whole file
// (FileLayer::RewriteUnderLock: waited for as a record write waits, else
// run-time error 11 with nothing written), held from the first read to the
// rename, so no other process writes it meanwhile. The old records are read
// in blocks and the new file written as it goes, as KAVEDIT$.<pid> in the
// menu file's own folder, flushed, and renamed over the menu file:
// whatever the file's size, a block or two is held. Whatever fails, the
// board finds the old menu file whole or the new one, and no temporary file
// stays behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_layer.h"

namespace kav {

// What the temporary file of a rebuild is named before the process id.
inline constexpr char kRebuildFileStem[] = "KAVEDIT$.";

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

// `count` old lines from line `first` on, or `count` new blank lines when
// `first` is 0.
struct LineRun {
  int64_t first = 0;
  int64_t count = 0;
  bool operator==(const LineRun&) const = default;
};

// The new order of a file of `line_count` lines, as runs. The numbers must
// be in range (1 to N for a source, 1 to the line limit for a destination;
// the line limit is N, or 1 for a file without lines); a number out of
// range leaves the order as it was.
std::vector<LineRun> NewLineRuns(int64_t line_count, const MenuEdit& edit);
// The same one old line number a line (0 a new blank line).
std::vector<int> NewLineOrder(int line_count, const MenuEdit& edit);

// The bytes of the new file, from the bytes of the old one (which holds at
// least the prompt record; a shorter one is given back as it is).
std::string RebuiltMenu(std::string_view bytes, const MenuEdit& edit);

// Rebuilds the menu file in place of the old one, as the file comment
// says. A failing step ends the run with the run-time error report.
void RebuildMenuFile(FileLayer& files, std::string_view menu_name, const MenuEdit& edit);

// Appends a blank line: written in place as record N + 1, over a damaged
// file's tail, N counted under a lock on the whole file in the file the
// name names once the lock is held (FileLayer::AppendRecord), so a line
// appended after another node's rebuild goes into the rebuilt file, at its
// end.
void AppendBlankLine(FileLayer& files, std::string_view menu_name);

enum class LineSave {
  kSaved,
  kChangedOnDisk,  // the line on disk is not the one loaded: nothing written
  kGone,           // the file ends before the line's place: nothing written
};

// Writes `record` as line `line` in place, under the lock on its bytes
// (FileLayer::WriteAtIfUnchanged), when the line on disk is still `loaded`
// (its bytes as they were read; empty: overwrite whatever is there).
// Otherwise writes nothing and gives the line's bytes on disk in `on_disk`
// (empty when the file ends before the line's end), which the sysop may let
// the save overwrite by saving again with them as `loaded`. A line that is
// gone is written only where it would be the next record, never leaving a
// gap. The compare and the write are made in the file the name names once
// the lock is held: a rebuild renamed over the file while the save waited
// for its lock is compared with, never written behind.
LineSave SaveMenuLine(FileLayer& files, std::string_view menu_name, int line,
                      std::string_view loaded, std::string_view record, std::string* on_disk);

}  // namespace kav
