/*
 * Turns an edit into a new list of old line numbers, then builds the new file's bytes from that
 * list and replaces the menu file. NewLineOrder decides on the ranges and works on numbers alone;
 * RebuiltMenu copies records in that order and puts a blank one for 0. RebuildMenuFile does the
 * reading and writing around them, while AppendBlankLine skips the rebuild when the file ends on a
 * record boundary.
 */
#include "menus/menu_rebuild.h"

#include <numeric>

#include "records/menu_record.h"

namespace kav {
namespace {

std::vector<int> Identity(int line_count) {
  std::vector<int> order(static_cast<size_t>(line_count));
  std::iota(order.begin(), order.end(), 1);
  return order;
}

// `entry` put in at position `before` (1-based).
std::vector<int> InsertAt(std::vector<int> order, int before, int entry) {
  order.insert(order.begin() + (before - 1), entry);
  return order;
}

std::vector<int> EraseAt(std::vector<int> order, int position) {
  order.erase(order.begin() + (position - 1));
  return order;
}

}  // namespace

std::vector<int> NewLineOrder(int line_count, const MenuEdit& edit) {
  const int line_limit = line_count == 0 ? 1 : line_count;
  const bool source_ok = edit.line >= 1 && edit.line <= line_count;
  const bool line_ok = edit.line >= 1 && edit.line <= line_limit;
  const bool before_ok = edit.before >= 1 && edit.before <= line_limit;
  std::vector<int> order = Identity(line_count);
  switch (edit.edit) {
    case LineEdit::kInsertBlank:
      return before_ok ? InsertAt(order, edit.before, 0) : order;
    case LineEdit::kCopy:
      return source_ok && before_ok ? InsertAt(order, edit.before, edit.line) : order;
    case LineEdit::kMove: {
      if (!source_ok || !before_ok || edit.line == edit.before) return order;
      // The copy first, then the old line, which the copy pushed one down
      // when it went in front of it.
      order = InsertAt(order, edit.before, edit.line);
      // Moving 3 in front of 1 gives 3, 1, 2, 3 and position 4 goes; moving 1 in front of 3 gives
      // 1, 2, 1, 3 and position 1 goes.
      return EraseAt(order, edit.before > edit.line ? edit.line : edit.line + 1);
    }
    case LineEdit::kErase:
      if (!line_ok || line_count == 0) return order;
      if (line_count == 1) return {0};  // a menu never becomes empty
      return EraseAt(order, edit.line);
    case LineEdit::kAppendBlank:
      order.push_back(0);
      return order;
  }
  return order;
}

std::string RebuiltMenu(std::string_view bytes, const MenuEdit& edit) {
  // Without a whole prompt record the line count below would be -1.
  if (bytes.size() < kMenuRecordSize) return std::string(bytes);
  const int line_count = static_cast<int>(MenuRecordCount(static_cast<int64_t>(bytes.size()))) - 1;
  const std::string_view tail =
      bytes.substr((static_cast<size_t>(line_count) + 1) * kMenuRecordSize);
  const std::vector<int> order = NewLineOrder(line_count, edit);
  std::string rebuilt;
  rebuilt.reserve((order.size() + 1) * kMenuRecordSize + tail.size());
  rebuilt.append(bytes.substr(0, kMenuRecordSize));
  const std::string blank = EncodeMenuRecord(NewBlankLine());
  for (int line : order) {
    if (line == 0) {
      rebuilt += blank;
    } else {
      // The prompt is record 0, so line n starts n records into the file.
      rebuilt.append(bytes.substr(static_cast<size_t>(line) * kMenuRecordSize, kMenuRecordSize));
    }
  }
  rebuilt.append(tail);
  return rebuilt;
}

void RebuildMenuFile(FileLayer& files, std::string_view menu_name, const MenuEdit& edit) {
  const std::string bytes = files.ReadAll(menu_name);
  files.ReplaceThrough(menu_name, kRebuildFileName, RebuiltMenu(bytes, edit));
}

void AppendBlankLine(FileLayer& files, std::string_view menu_name) {
  const int64_t size = files.SizeOf(menu_name).value_or(0);
  // A record written behind a partial one would not start on a record boundary.
  if (size % static_cast<int64_t>(kMenuRecordSize) != 0) {
    RebuildMenuFile(files, menu_name, {LineEdit::kAppendBlank});
    return;
  }
  files.WriteAt(menu_name, size, EncodeMenuRecord(NewBlankLine()));
}

}  // namespace kav
