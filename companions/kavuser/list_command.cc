// kavuser list [--json] [--where FIELD=TEXT]...: one aligned line per user
// kept by the rules (or one JSON array of user objects), in record order.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/where_filter.h"
#include "platform/platform.h"

namespace kav::kavuser {
namespace {

struct Column {
  const char* heading;
  bool number;  // right-aligned
};
// The order here must match that of ListCells, since ListLine takes a cell's alignment from this
// table by the cell's index.
constexpr Column kListColumns[] = {{"Record", true},       {"Name", false},    {"Handle", false},
                                   {"Location", false},    {"Security", true}, {"LastDate", false},
                                   {"NumberOfCalls", true}};

std::vector<std::string> ListCells(int64_t number, const UserRecord& record) {
  return {std::to_string(number),
          Shown(record.Name.view()),
          Shown(record.Handle.view()),
          Shown(record.Location.view()),
          std::to_string(record.Security),
          Shown(record.LastDate.view()),
          std::to_string(record.NumberOfCalls)};
}

// Terminal columns of a UTF-8 text whose every character takes one.
size_t CellsOf(std::string_view utf8) {
  // A UTF-8 byte of the form 10xxxxxx continues a character, so only the other bytes are counted:
  // "é" is C3 A9 and counts as one.
  size_t cells = 0;
  for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
  return cells;
}

// Needs a width for each cell and no more cells than kListColumns has entries, because both are
// indexed without a check.
std::string ListLine(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The min keeps the unsigned subtraction from wrapping: width 4 with a cell of 6 gives pad 0,
    // not a huge number.
    const size_t pad = widths[i] - std::min(widths[i], CellsOf(cells[i]));
    if (i > 0) line += "  ";
    if (kListColumns[i].number) line += std::string(pad, ' ');
    line += cells[i];
    if (!kListColumns[i].number && i + 1 < cells.size()) line += std::string(pad, ' ');
  }
  // On a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

int ListCommand(CommandRun& run) {
  const std::vector<Filter> rules = ParseFilters(run.io, run.options.where, run.ThisYear());
  const bool only_deleted = run.options.deleted;
  // With the field's offset the deleted bit can be tested in the raw image, so a record left out
  // is never decoded here.
  const size_t options1 = UserFieldOffset(&UserRecord::Options1);
  // Shared by the JSON form and both passes of the table, so the widths are measured on the same
  // choice of records that is printed.
  auto chosen = [&](std::string_view image) {
    if (only_deleted && (static_cast<unsigned char>(image[options1]) & kOptDeleted) == 0) {
      return false;
    }
    return rules.empty() || Keeps(rules, image);
  };
  Output& out = run.out;
  if (run.options.json) {
    out.Text("[");
    bool first = true;
    ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
      if (!chosen(image)) return true;
      // The separator goes before each object, so no comma is left after the last one. Two users
      // give "[", newline, object, comma, newline, object, newline, "]"; none gives "[]".
      out.Text(first ? "\n" : ",\n");
      first = false;
      out.UserJson(number, image, false);
      return true;
    });
    out.Text(first ? "]\n" : "\n]\n");
    return 0;
  }
  std::vector<size_t> widths;
  // The widths start from the headings, so a column is never narrower than its title: "Name" gives
  // at least 4. Bytes serve as cells here because the headings are plain ASCII.
  for (const Column& column : kListColumns) {
    widths.push_back(std::string_view(column.heading).size());
  }
  // The widths from a first pass, so that a board of any size is never held.
  ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
    if (!chosen(image)) return true;
    const UserRecord record = DecodeUserRecord(image);
    const std::vector<std::string> cells = ListCells(number, record);
    for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], CellsOf(cells[i]));
    return true;
  });
  std::vector<std::string> headings;
  for (const Column& column : kListColumns) headings.push_back(column.heading);
  // The headings are printed even when no user is kept, and the command still returns 0.
  out.Line(ListLine(headings, widths));
  ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
    if (chosen(image)) out.Line(ListLine(ListCells(number, DecodeUserRecord(image)), widths));
    return true;
  });
  return 0;
}

}  // namespace kav::kavuser
