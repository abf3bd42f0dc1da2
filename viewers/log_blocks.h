// The board log as the log viewer reads it: blocks of lines separated by
// empty lines (a block is what the screens call a record), log-on lines
// that hold "ON-LINE AT", and the lines that end a call.
//
// The log is never held: what the searches need of it (where a hit's block
// begins, the line before a hit) is found by reading back from the hit, a
// block at a time, and only as far as the answer lies.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_layer.h"
#include "viewers/text_search.h"

namespace kav {

inline constexpr char kLogOnText[] = "ON-LINE AT";

// The log-on lines' mark.
const TextFinder& LogOnFinder();

// A name search's listing stops after a line like this: a log-on, a lost
// carrier, a user going off line, or an empty line.
bool EndsCallListing(std::string_view line);

// The start of the line before the one that starts at `line_start`
// (which is not 0).
int64_t StartOfLineBefore(RecordFile& file, int64_t line_start);

// The end of the last empty line that starts at or after `from` and ends
// at or before `to` (both line starts), or -1 when there is none. An empty
// line is an LF or a CR LF alone.
int64_t EndOfLastEmptyLine(RecordFile& file, int64_t from, int64_t to);

// The global search's block start: the end of the last empty line the
// search has read, or the top of the file (0) before it has read one. The
// search reads in blocks, so the empty lines it passed are looked for
// behind each hit, each stretch of the log only once.
class BlockStart {
 public:
  // `searched_from`: where the search began to read.
  BlockStart(RecordFile& file, int64_t searched_from) : file_(file), looked_from_(searched_from) {}
  // The block start for a hit whose line starts at `hit_line_start`.
  int64_t ForHit(int64_t hit_line_start);
  // A full record was listed up to `offset`: its last line is the block
  // start now.
  void ListedTo(int64_t offset) { block_start_ = looked_from_ = offset; }
  int64_t offset() const { return block_start_; }

 private:
  RecordFile& file_;
  int64_t block_start_ = 0;
  int64_t looked_from_;  // empty lines before this have been looked for
};

}  // namespace kav
