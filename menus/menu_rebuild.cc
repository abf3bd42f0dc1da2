#include "menus/menu_rebuild.h"

#include <algorithm>
#include <cerrno>

#include "platform/ending.h"
#include "records/menu_record.h"

namespace kav {
namespace {

// Records read at a time while old lines are carried over.
constexpr int64_t kRecordsPerBlock = 256;

// The runs with lines in them.
std::vector<LineRun> Runs(std::initializer_list<LineRun> runs) {
  std::vector<LineRun> kept;
  for (const LineRun& run : runs) {
    if (run.count > 0) kept.push_back(run);
  }
  return kept;
}

// The old bytes of a rebuild given as a string.
class BytesSource : public LockedSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  int64_t SizeInBytes() override { return static_cast<int64_t>(bytes_.size()); }
  void ReadInto(int64_t offset, size_t size, std::string& buffer) override {
    buffer.assign(bytes_.substr(std::min(bytes_.size(), static_cast<size_t>(offset)), size));
  }

 private:
  std::string_view bytes_;
};

class BytesSink : public ReplaceSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  std::string bytes_;
};

// The new file from the old one, block by block.
void WriteRebuilt(LockedSource& source, ReplaceSink& sink, const MenuEdit& edit,
                  const std::string& what) {
  const int64_t size = source.SizeInBytes();
  const int64_t record = static_cast<int64_t>(kMenuRecordSize);
  std::string block;
  if (size < record) {
    // No prompt record: nothing to rebuild; the bytes stay as they are.
    source.ReadInto(0, static_cast<size_t>(size), block);
    sink.Write(block);
    return;
  }
  auto carry = [&](int64_t first_record, int64_t records) {
    while (records > 0) {
      const int64_t now = std::min(records, kRecordsPerBlock);
      const size_t wanted = static_cast<size_t>(now * record);
      source.ReadInto(first_record * record, wanted, block);
      if (block.size() != wanted) FailRuntime(kErrorReadPastEnd, what);
      sink.Write(block);
      first_record += now;
      records -= now;
    }
  };
  carry(0, 1);  // the prompt record
  const std::string blank = EncodeMenuRecord(NewBlankLine());
  for (const LineRun& run : NewLineRuns(MenuRecordCount(size) - 1, edit)) {
    if (run.first == 0) {
      for (int64_t k = 0; k < run.count; ++k) sink.Write(blank);
    } else {
      carry(run.first, run.count);
    }
  }
}

}  // namespace

std::vector<LineRun> NewLineRuns(int64_t line_count, const MenuEdit& edit) {
  const int64_t n = line_count;
  const int64_t line_limit = n == 0 ? 1 : n;
  const int64_t s = edit.line;
  const int64_t d = edit.before;
  const bool source_ok = s >= 1 && s <= n;
  const bool line_ok = s >= 1 && s <= line_limit;
  const bool before_ok = d >= 1 && d <= line_limit;
  const std::vector<LineRun> unchanged = Runs({{1, n}});
  switch (edit.edit) {
    case LineEdit::kInsertBlank:
      return before_ok ? Runs({{1, d - 1}, {0, 1}, {d, n - d + 1}}) : unchanged;
    case LineEdit::kCopy:
      return source_ok && before_ok ? Runs({{1, d - 1}, {s, 1}, {d, n - d + 1}}) : unchanged;
    case LineEdit::kMove:
      if (!source_ok || !before_ok || s == d) return unchanged;
      if (d > s) return Runs({{1, s - 1}, {s + 1, d - s - 1}, {s, 1}, {d, n - d + 1}});
      return Runs({{1, d - 1}, {s, 1}, {d, s - d}, {s + 1, n - s}});
    case LineEdit::kErase:
      if (!line_ok || n == 0) return unchanged;
      if (n == 1) return {{0, 1}};  // a menu never becomes empty
      return Runs({{1, s - 1}, {s + 1, n - s}});
    case LineEdit::kAppendBlank:
      return Runs({{1, n}, {0, 1}});
  }
  return unchanged;
}

std::vector<int> NewLineOrder(int line_count, const MenuEdit& edit) {
  std::vector<int> order;
  for (const LineRun& run : NewLineRuns(line_count, edit)) {
    for (int64_t k = 0; k < run.count; ++k) {
      order.push_back(run.first == 0 ? 0 : static_cast<int>(run.first + k));
    }
  }
  return order;
}

std::string RebuiltMenu(std::string_view bytes, const MenuEdit& edit) {
  BytesSource source(bytes);
  BytesSink sink;
  WriteRebuilt(source, sink, edit, "read");
  return std::move(sink.bytes_);
}

void RebuildMenuFile(FileLayer& files, std::string_view menu_name, const MenuEdit& edit) {
  const std::string what = "read " + std::string(menu_name);
  files.RewriteUnderLock(menu_name, kRebuildFileStem, [&](LockedSource& source, ReplaceSink& sink) {
    WriteRebuilt(source, sink, edit, what);
  });
}

void AppendBlankLine(FileLayer& files, std::string_view menu_name) {
  // The end is measured under the lock, in the file a rebuild may have
  // renamed over the one first opened.
  files.AppendRecord(menu_name, kMenuRecordSize, EncodeMenuRecord(NewBlankLine()));
}

LineSave SaveMenuLine(FileLayer& files, std::string_view menu_name, int line,
                      std::string_view loaded, std::string_view record, std::string* on_disk) {
  const int64_t offset = static_cast<int64_t>(line) * static_cast<int64_t>(kMenuRecordSize);
  // Overwriting a line that is gone: only where it is the next record.
  on_disk->clear();
  if (loaded.empty() && files.SizeOf(menu_name).value_or(0) < offset) return LineSave::kGone;
  std::string found;
  const bool written = files.WriteAtIfUnchanged(menu_name, offset, loaded, record, &found);
  // A part of a record at the end of a damaged file is no line.
  *on_disk = found.size() == kMenuRecordSize ? found : std::string();
  return written ? LineSave::kSaved : LineSave::kChangedOnDisk;
}

}  // namespace kav
