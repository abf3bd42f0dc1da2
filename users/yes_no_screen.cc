/*
 * Shows the option bits and the date format of the current record and lets keys change them until
 * Esc. EditYesNoSettings hands RunScreen a drawing of the fixed frame, a drawing of the values and
 * a table of keys; each key but Esc changes state.current in memory and draws all the values
 * again. These draws share one DateFormatValue, because it has to remember whether the date row
 * has already gone wide. The log line follows when the screen is left, whichever keys were
 * pressed.
 */
#include "users/yes_no_screen.h"

#include <string>
#include <string_view>

#include "terminal/ansi.h"
#include "terminal/key_label.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

// The settings A to P: bit k - 1 of Options1 for the k-th of the first
// eight, of Options2 for the rest.
constexpr const char* kYesNoNames[] = {
    "Deleted",       "Screen Clearing", "More Prompt",        "ANSI",
    "No Kill",       "Xfer Priority",   "Full Screen Editor", "Quiet Mode",
    "Hot Keys",      "Avatar",          "Full Screen Viewer", "Hidden From Userfile",
    "Page Priority", "Echomail Scan",   "Guest Account",      "Post Billing",
};

// A row is laid out as bar in column 1, two blanks, "[A]" in 4 to 6, a blank, the name in 8 to 27,
// the colon in 28, a blank, and the value from 30. An eleven-cell date ends in 40, right before
// the bar in 41.
constexpr int kValueColumn = 30;
constexpr int kFirstValueRow = 3;
constexpr int kInnerWidth = 39;

std::string KeyPiece(std::string_view key) { return KeyInBrackets(key, ansi::kBrightBlue); }

// "Echomail Scan" (N, bit 5 of Options2) is the one setting whose bit says
// the opposite: set, the board leaves echomail out of the mailbox scan.
constexpr int kEchomailScanSetting = 13;
static_assert(kOptNoEchomailScan == 1 << (kEchomailScanSetting - 8));

bool ShownInverted(int setting) { return setting == kEchomailScanSetting; }

// Returns a reference so that a key can flip the bit in place. DrawValues makes the same split at
// 8 on its const record, and the two must stay in step.
uint8_t& OptionsByte(UserRecord& record, int setting) {
  return setting < 8 ? record.Options1 : record.Options2;
}

void DrawScreen(ProgramContext& context) {
  Terminal& terminal = context.terminal;
  terminal.ClearBoth();
  ShowStatusLine(terminal, context.run);
  const std::string bar = std::string(ansi::kReset) + ansi::kCyan + "\xB3";
  // The caller gives the width in cells, since the text also holds colour codes that take none.
  // The max keeps a text that is too wide from turning into a huge count of blanks.
  auto framed = [&](const std::string& inside, int width) {
    return bar + inside + std::string(static_cast<size_t>(std::max(kInnerWidth - width, 0)), ' ') +
           bar;
  };
  auto setting = [&](std::string_view key, std::string_view name) {
    std::string padded(name);
    padded.resize(20, ' ');
    return framed("  " + KeyPiece(key) + " " + ansi::kBrightCyan + padded + ":",
                  2 + 3 + 1 + 20 + 1);
  };
  terminal.WriteLineBoth(ansi::At(1, 1) + ansi::kReset + ansi::kCyan + "\xDA\xB4" +
                         ansi::kBrightRed + " Kavorite User Editor - Orvel Dansky " + ansi::kReset +
                         ansi::kCyan + "\xC3\xBF");
  terminal.WriteLineBoth(framed("", 0));
  for (int i = 0; i < 16; ++i) {
    terminal.WriteLineBoth(setting(std::string(1, static_cast<char>('A' + i)), kYesNoNames[i]));
  }
  terminal.WriteLineBoth(setting("Q", "Date Format"));
  terminal.WriteLineBoth(
      framed("  " + KeyPiece("Esc") + "  " + ansi::kBrightCyan + "Quit To Main", 2 + 5 + 2 + 12));
  terminal.WriteLineBoth(framed("", 0));
  terminal.WriteLineBoth(std::string(ansi::kReset) + ansi::kCyan + "\xC0" +
                         std::string(kInnerWidth, '\xC4') + "\xD9");
  ShowSelectPrompt(terminal, SelectAfter::kFreshScreen);
}

// The row of the date format, in nine cells or, once a longer name could
// stand there, in eleven (see the header).
class DateFormatValue {
 public:
  explicit DateFormatValue(BoardRelease release) : wide_(LastDateFormat(release) > kDateDdMmmYy) {}

  std::string Text(uint8_t format) {
    const char* label = DateFormatLabel(format);
    if (label == nullptr) return std::string();
    std::string text = label;
    // Once wide, the row stays wide. A 2.50 board with format 8 stored shows "DD-Mmm-YYYY"; Q then
    // goes to 1, and the added blanks wipe the final "YY".
    wide_ = wide_ || text.size() > kNarrowCells;
    if (wide_) text.resize(kWideCells, ' ');
    return text;
  }

 private:
  static constexpr size_t kNarrowCells = 9;
  static constexpr size_t kWideCells = 11;
  bool wide_;
};

void DrawValues(ProgramContext& context, const UserRecord& record, DateFormatValue& date_format) {
  std::string out = ansi::kBrightWhite;
  for (int i = 0; i < 16; ++i) {
    const uint8_t options = i < 8 ? record.Options1 : record.Options2;
    // The != turns the answer round for setting 13 only: with its bit 5 set, true != true gives
    // "No ".
    const bool yes = (((options >> (i % 8)) & 1) != 0) != ShownInverted(i);
    out += ansi::At(kValueColumn, kFirstValueRow + i) + (yes ? "Yes" : "No ");
  }
  const std::string format = date_format.Text(record.DateFormat);
  // A format without a label writes nothing, so the cells keep what they showed.
  if (!format.empty()) out += ansi::At(kValueColumn, kFirstValueRow + 16) + format;
  context.terminal.WriteBoth(out);
  context.terminal.GotoBoth(8, 24);
}

}  // namespace

const char* DateFormatLabel(uint8_t format) {
  switch (format) {
    case kDateDdMmYy:
      return "DD-MM-YY ";
    case kDateMmDdYy:
      return "MM-DD-YY ";
    case kDateYyMmDd:
      return "YY-MM-DD ";
    case kDateDdMmmYy:
      return "DD-Mmm-YY";
    case kDateDdMmYyyy:
      return "DD-MM-YYYY";
    case kDateMmDdYyyy:
      return "MM-DD-YYYY";
    case kDateYyyyMmDd:
      return "YYYY-MM-DD";
    case kDateDdMmmYyyy:
      return "DD-Mmm-YYYY";
    default:
      return nullptr;
  }
}

uint8_t NextDateFormat(uint8_t format, BoardRelease release) {
  // The cast makes 255 come round to 0; as an int it would be 256 and go to 1. A stored 8 on a
  // board of four formats gives 9, past the last, so 1.
  const auto next = static_cast<uint8_t>(format + 1);
  return next > LastDateFormat(release) ? kDateDdMmYy : next;
}

void EditYesNoSettings(ProgramContext& context, UserEditorState& state) {
  UserRecord& record = state.current;
  const BoardRelease release = state.release;
  DateFormatValue date_format(release);
  ScreenSpec screen_spec;
  screen_spec.draw = [&] { DrawScreen(context); };
  screen_spec.draw_values = [&] { DrawValues(context, record, date_format); };
  for (int i = 0; i < 16; ++i) {
    // The index is captured by value because the loop variable is gone when the key is pressed. K
    // has i = 10 and flips bit 2 of Options2.
    screen_spec.keys.push_back({static_cast<char>('A' + i), Changes::kNothing, [&, i](char) {
                                  OptionsByte(record, i) ^= static_cast<uint8_t>(1 << (i % 8));
                                  DrawValues(context, record, date_format);
                                  return After::kStay;
                                }});
  }
  screen_spec.keys.push_back({'Q', Changes::kNothing, [&](char) {
                                record.DateFormat = NextDateFormat(record.DateFormat, release);
                                DrawValues(context, record, date_format);
                                return After::kStay;
                              }});
  screen_spec.keys.push_back({kKeyEscape, Changes::kNothing, [](char) { return After::kLeave; }});
  RunScreen(context.terminal, screen_spec);
  context.log.LogLine("Users flags (Yes/No Questions) changed");
}

}  // namespace kav
