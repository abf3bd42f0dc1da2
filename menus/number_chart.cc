/*
 * Lets the user switch the numbers 0 to 255 of a 32-byte set on a chart of 16 rows and 16 columns.
 * NumberSelection draws the numbers once, then the command loop redraws only the question, and
 * each change writes just the markers concerned. The caller's set is changed at once, so leaving
 * the screen undoes nothing.
 */
#include "menus/number_chart.h"

#include <optional>
#include <string>

#include "platform/decimal.h"
#include "records/menu_encodings.h"
#include "terminal/ansi.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

constexpr char kMarker[] = "\xFE";

// Where number v's marker stands: just left of its first digit.
int MarkerColumn(int v) { return 5 * (v / 16) + 1 - (v >= 100 ? 1 : 0); }
// Row 1 holds the title. Number 100 has its marker at column 5 * 6 + 1 - 1 = 30 and row 4 + 2 = 6;
// ChartRow(6) starts its digits at column 31.
int MarkerRow(int v) { return v % 16 + 2; }

// The padding is worked out from text.size(), so the colour sequence may only be added at the end.
std::string ChartRow(int row) {
  std::string text;
  for (int column = 0; column < 16; ++column) {
    const int v = row - 2 + 16 * column;
    const int start = 5 * column + 2 - (v >= 100 ? 1 : 0);
    text += std::string(static_cast<size_t>(start - 1) - text.size(), ' ') + std::to_string(v);
  }
  return ansi::kBrightRed + text;
}

// A number outside the set gets a blank, which wipes an earlier marker.
std::string Marker(const ByteBlock<32>& set, int v) {
  return ansi::At(MarkerColumn(v), MarkerRow(v)) + ansi::kBrightWhite +
         (InNumberSet(set, v) ? kMarker : " ");
}

}  // namespace

void NumberSelection(MenuSession& session, NumberKind kind, ByteBlock<32>& set) {
  Terminal& terminal = session.terminal;
  terminal.ClearBoth();
  session.ShowStatusLine();
  terminal.WriteLineBoth(std::string(ansi::kBrightWhite) +
                         (kind == NumberKind::kNode ? "-Node Selection-" : "-Group Selection-"));
  for (int row = 2; row <= 17; ++row) terminal.WriteLineBoth(ChartRow(row));
  auto mark_all = [&] {
    std::string out;
    for (int v = 0; v < 256; ++v) out += Marker(set, v);
    terminal.WriteBoth(out);
  };
  // The markers come after the rows, whose padding would overwrite them.
  mark_all();
  CommandScreenSpec screen_spec;
  screen_spec.draw = [&terminal] {
    terminal.WriteBoth(ansi::At(1, 18) + ansi::kClearToEndOfLine +
                       "Select Number To Toggle (T=Turn All On - O=Turn All Off) (C/R To Quit) ->");
  };
  screen_spec.ask = [&session]() -> std::optional<std::string> {
    return session.editors.InputText(3);
  };
  screen_spec.trim_entry = false;
  screen_spec.commands = {{"T",
                           [&](const std::string&) {
                             set.fill(0xFF);
                             mark_all();
                             return After::kRedraw;
                           }},
                          {"O", [&](const std::string&) {
                             set.fill(0);
                             // For nodes the lowest bit of the first byte stays on, and number 0
                             // cannot be toggled below.
                             if (kind == NumberKind::kNode) set[0] = 1;
                             mark_all();
                             return After::kRedraw;
                           }}};
  // A number toggles its marker; an empty answer leaves.
  screen_spec.other = [&](const std::string& answer) {
    if (answer.empty()) return After::kLeave;
    const int64_t number = DigitsValue(answer);
    if (kind == NumberKind::kNode && number == 0) return After::kRedraw;
    // Three characters can give up to 999, beyond the set's 256 bits.
    if (number > 255) return After::kRedraw;
    FlipInNumberSet(set, static_cast<int>(number));
    terminal.WriteBoth(Marker(set, static_cast<int>(number)));
    return After::kRedraw;
  };
  RunCommandScreen(screen_spec);
}

}  // namespace kav
