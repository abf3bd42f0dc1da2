// DOS text read the way both viewers page through it, streamed from a file
// kept open through the file layer, whatever its size.
//
// The rules: CR LF or a bare LF ends a line (a CR anywhere else is part of
// the line); a line gives its first 255 characters and the rest of it is
// skipped; a Ctrl-Z ends the text; a last line without a line end counts.
// Any other byte (NUL, escape, binary) is text.
//
// Data model: one block of the file (kDefaultBlockSize bytes, read at once
// into page-aligned memory, see platform/file_block.h)
// and the place in it where the next line starts; a line that runs past its
// block is gathered into a buffer of 256 bytes. Nothing else is kept, so
// memory stays the same for any file. The position is always at the start
// of a line (or at the end of the text), as after each line read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_layer.h"
#include "platform/file_block.h"
#include "viewers/text_search.h"

namespace kav {

inline constexpr size_t kDosLineLimit = 255;
inline constexpr size_t kDefaultBlockSize = 256 * 1024;

// The bytes of a DOS text up to its Ctrl-Z, read a block at a time.
class DosTextBlocks {
 public:
  explicit DosTextBlocks(RecordFile& file) : file_(file) {}
  // At most `size` bytes of the text from `offset` into `block`; fewer at
  // the end of the text, none past it.
  void Read(int64_t offset, size_t size, FileBlock& block);
  // The file is read again from its top: a Ctrl-Z seen before is looked
  // for afresh (the file may have changed).
  void Forget() { text_end_ = -1; }

 private:
  RecordFile& file_;
  int64_t text_end_ = -1;  // where the Ctrl-Z stands, once seen
};

class DosTextReader {
 public:
  explicit DosTextReader(RecordFile& file, size_t block_size = kDefaultBlockSize);

  // Back to the top of the file, as reopening it does.
  void Rewind();
  // True when no text is left (the end of the file or a Ctrl-Z).
  bool AtEnd();
  // The next line, at most 255 characters; valid until the reader is used
  // again. At the end of the text an empty line, and the position stays.
  std::string_view ReadLine();
  // Reads `count` lines without keeping them; reads past the end do nothing.
  void SkipLines(int64_t count);
  // Reads every line that is left; returns how many there were.
  int64_t SkipToEnd();

  struct Search {
    bool found = false;
    // Lines read before the line found, or every line that was left.
    int64_t lines_passed = 0;
  };
  // Moves to the start of the next line whose text holds `needle` (and,
  // when `also` is given, that text as well), so that ReadLine returns it;
  // without one, to the end of the text. Reads in blocks, not line by line.
  Search SkipToLineWith(const TextFinder& needle, const TextFinder* also = nullptr);

  // Where the next line starts, in bytes from the top of the file.
  int64_t offset() const { return block_offset_ + static_cast<int64_t>(pos_); }
  // Goes on from `offset`, which must be the start of a line.
  void Seek(int64_t offset);

 private:
  // The block that starts at `offset`, `size` bytes of it.
  void Load(int64_t offset, size_t size);
  // Makes the position stand before an unread byte; false at the end.
  bool Fill();
  // Counts the line ends in block_[from, to) into `lines`, and notes where
  // the last line that starts there begins.
  void CountLines(size_t from, size_t to, int64_t& lines, int64_t& line_start) const;
  Search SlowSearch(const TextFinder& needle, const TextFinder* also);

  DosTextBlocks blocks_;
  size_t block_size_;
  FileBlock block_;
  int64_t block_offset_ = 0;
  size_t pos_ = 0;
  std::string long_line_;
};

// The first 255 characters of a line's bytes, without the CR of a CR LF
// (`ended_by_line_feed`: the bytes were followed by an LF).
std::string_view LineText(std::string_view raw, bool ended_by_line_feed);

}  // namespace kav
