// The field editors. One polling loop (EditLoop) serves every editor but the
// local line editor; each editor gives it the rules for the keys it takes.
#include "terminal/field_editors.h"

#include <algorithm>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "terminal/ansi.h"

namespace kav {
namespace {

// A text holds at most this many characters.
constexpr size_t kMaxText = 255;

// The two-row long text: 70 characters a row, both rows from column 7.
constexpr size_t kLongRowLength = 70;
constexpr int kLongFirstColumn = 7;
constexpr int kLongColumnAfterRow = kLongFirstColumn + static_cast<int>(kLongRowLength);

// Erase fills written through WriteBoth.
const std::string kShadeFill = std::string(ansi::kBrightMagenta) + "\xB0" + ansi::kBrightWhite;
const std::string kBlankFill = std::string(ansi::kBrightMagenta) + " " + ansi::kBrightWhite;
constexpr std::string_view kBackspaceErase = "\b \b";
constexpr std::string_view kBrightWhite = ansi::kBrightWhite;

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }

constexpr uint8_t kCtrlZ = 0x1A;

// The keys that end a line of DOS text, or the text.
bool IsLineEnd(uint8_t key) { return key == '\r' || key == '\n' || key == kCtrlZ; }

// The key upper-cased is one of `allowed`; an empty set allows everything.
bool InSet(const std::string& allowed, uint8_t key) {
  if (allowed.empty()) return true;
  char upper = UpperString(std::string(1, static_cast<char>(key)))[0];
  return allowed.find(upper) != std::string::npos;
}

// The date's and the time's layout: where the editor puts its separators.
struct DateTimeLayout {
  size_t max_length;
  char separator;
  size_t first_separator;   // the text's length when the separator goes in
  size_t second_separator;  // 0: there is no second
};
constexpr DateTimeLayout kDateLayout{8, '-', 2, 5};
constexpr DateTimeLayout kTimeLayout{5, ':', 2, 0};

}  // namespace

const std::string& TextLineCharacters() {
  static const std::string characters = [] {
    std::string allowed;
    for (int code = 1; code <= 255; ++code) {
      if (!IsLineEnd(static_cast<uint8_t>(code))) allowed += static_cast<char>(code);
    }
    return allowed;
  }();
  return characters;
}

void FieldEditors::Begin() {
  terminal_.DiscardTypeAhead();
  last_key_ = ' ';
}

template <typename Take>
void FieldEditors::EditLoop(Take take) {
  const uint16_t port = terminal_.state().port;
  // Escape and the code 0 never reach an editor's rules.
  auto handle = [&](uint8_t key) {
    last_key_ = static_cast<char>(key);
    if (key == kKeyEnter) return true;
    if (key != kKeyEscape && key != 0) take(key);
    return false;
  };
  InputPolicy policy = terminal_.FieldKeyPolicy();
  policy.take_caller = port != 0;
  if (port == 0) policy.carrier = CarrierLoss::kNotWatched;
  for (;;) {
    const InputPass pass = terminal_.NextInput(policy);
    // An extended key (an Alt key too: no hot keys inside a field) is not
    // a character of the text.
    if (pass.local && !pass.local->extended && handle(pass.local->code)) return;
    if (pass.caller && handle(*pass.caller)) return;
  }
}

int FieldEditors::ColumnLeft(int cells) const {
  return std::max(1, terminal_.console().WhereX() - cells);
}

void FieldEditors::Goto(bool ansi, int column, int row) {
  row = std::clamp(row, 1, Screen::kRows);
  terminal_.WriteBoth(ansi, ansi::At(column, row));
}

void FieldEditors::EraseCells(bool ansi, int cells, const std::string& fill) {
  const int row = terminal_.console().WhereY();
  const int column = ColumnLeft(cells);
  Goto(ansi, column, row);
  std::string fills;
  for (int i = 0; i < cells; ++i) fills += fill;
  terminal_.WriteBoth(ansi, fills);
  Goto(ansi, column, row);
}

std::string FieldEditors::EchoOf(char key, Echo echo) {
  return std::string(kBrightWhite) + (echo == Echo::kMasked ? kMaskCharacter : key);
}

// --- The date and the time ---

std::string FieldEditors::InputDate(bool ansi, std::string initial) {
  return DateOrTime(ansi, std::move(initial), true, std::string(kShadeFill));
}

std::string FieldEditors::InputTime(bool ansi, std::string initial, ErasedCells erased) {
  return DateOrTime(ansi, std::move(initial), false,
                    std::string(erased == ErasedCells::kFill ? kShadeFill : kBlankFill));
}

std::string FieldEditors::DateOrTime(bool ansi, std::string initial, bool date,
                                     const std::string& fill) {
  const DateTimeLayout& layout = date ? kDateLayout : kTimeLayout;
  Begin();
  std::string text = Cut(initial, kMaxText);
  EditLoop([&](uint8_t key) {
    if (key == kKeyBackspace) {
      if (text.empty()) return;
      // The digit after a separator takes the separator along.
      const int cells = (text.size() == 4 || text.size() == 7) ? 2 : 1;
      text.erase(text.size() - cells);
      EraseCells(ansi, cells, fill);
      return;
    }
    if (!IsDigit(key) || text.size() >= layout.max_length) return;
    const char digit = static_cast<char>(key);
    if (text.size() == layout.first_separator ||
        (layout.second_separator != 0 && text.size() == layout.second_separator)) {
      text += layout.separator;
      text += digit;
      terminal_.WriteBoth(ansi, std::string(kBrightWhite) + layout.separator + digit);
    } else {
      text += digit;
      terminal_.WriteBoth(ansi, EchoOf(digit, Echo::kPlain));
    }
  });
  return text;
}

// --- Text, field and line ---

std::string FieldEditors::InputText(size_t max_length, Echo echo) {
  if (terminal_.state().port == 0) return LocalLine("", max_length, "", ' ', kEditColour, echo);
  return DoorLine(max_length, "", "", "", echo);
}

std::string FieldEditors::InputField(size_t max_length, std::string initial, std::string allowed,
                                     Echo echo) {
  if (terminal_.state().port == 0) {
    return LocalLine(std::move(initial), max_length, allowed, kFieldFillCharacter, kFieldFillColour,
                     echo);
  }
  return DoorLine(max_length, std::move(initial), allowed, std::string(kShadeFill), echo);
}

std::string FieldEditors::InputLine(size_t max_length, std::string initial, std::string allowed,
                                    Echo echo) {
  if (terminal_.state().port == 0) {
    return LocalLine(std::move(initial), max_length, allowed, ' ', kEditColour, echo);
  }
  return DoorLine(max_length, std::move(initial), allowed, " ", echo);
}

std::string FieldEditors::DoorLine(size_t max_length, std::string initial,
                                   const std::string& allowed, const std::string& fill, Echo echo) {
  const bool ansi = terminal_.state().ansi;
  const size_t max = std::min(max_length, kMaxText);
  Begin();
  std::string text = Cut(initial, kMaxText);
  EditLoop([&](uint8_t key) {
    if (key == kKeyBackspace) {
      if (text.empty()) return;
      text.pop_back();
      if (fill.empty()) {
        terminal_.WriteBoth(ansi, kBackspaceErase);
      } else {
        const int row = terminal_.console().WhereY();
        const int column = ColumnLeft(1);
        Goto(ansi, column, row);
        terminal_.WriteBoth(ansi, fill);
        Goto(ansi, column, row);
      }
      return;
    }
    if (!InSet(allowed, key)) {
      // A line end the field may not hold is not lost without a word.
      if (IsLineEnd(key)) {
        terminal_.link().SendChar('\a');
        terminal_.console().Beep();
      }
      return;
    }
    if (text.size() >= max) return;
    text += static_cast<char>(key);
    terminal_.WriteBoth(ansi, EchoOf(static_cast<char>(key), echo));
  });
  return text;
}

std::string FieldEditors::LocalLine(std::string initial, size_t max_length,
                                    const std::string& allowed, char fill, uint8_t fill_colour,
                                    Echo echo) {
  Begin();
  std::string text =
      LocalFieldInput(std::move(initial), max_length, allowed, fill, fill_colour, echo);
  terminal_.console().DirectWrite("\r\n");
  return text;
}

// --- The long text over two rows ---

std::string FieldEditors::InputLong(size_t max_length, std::string initial) {
  const bool ansi = terminal_.state().ansi;
  const size_t max = std::min(max_length, kMaxText);
  Begin();
  std::string text = Cut(initial, kMaxText);
  // Where the cursor stands: a stored text of more than one row was drawn
  // over both, a text of 70 or fewer leaves the cursor on the first row.
  bool on_second_row = text.size() > kLongRowLength;
  EditLoop([&](uint8_t key) {
    if (key == kKeyBackspace) {
      if (text.empty()) return;
      if (text.size() == kLongRowLength && on_second_row) {
        Goto(ansi, kLongColumnAfterRow, terminal_.console().WhereY() - 1);
        on_second_row = false;
      }
      terminal_.WriteBoth(ansi, kBackspaceErase);
      text.pop_back();
      return;
    }
    if (text.size() >= max) return;
    if (text.size() == kLongRowLength && !on_second_row) {
      Goto(ansi, kLongFirstColumn, terminal_.console().WhereY() + 1);
      on_second_row = true;
    }
    text += static_cast<char>(key);
    terminal_.WriteBoth(ansi, EchoOf(static_cast<char>(key), Echo::kPlain));
  });
  return text;
}

// --- The local line editor ---

std::string FieldEditors::LocalFieldInput(std::string initial, size_t max_length,
                                          std::string allowed, char fill, uint8_t fill_colour,
                                          Echo echo) {
  LocalConsole& console = terminal_.console();
  console.SetTextColour(kEditColour);
  console.SetTextBackground(kBlack);
  last_key_ = ' ';
  const size_t max = std::min(max_length, kMaxText);
  std::string text = Cut(initial, kMaxText);
  for (;;) {
    const KeyEvent event = *terminal_.NextInput(Terminal::LocalOnlyPolicy()).local;
    if (event.extended) {
      // Not a character of any set: refused like one.
      console.Beep();
      continue;
    }
    const uint8_t key = event.code;
    last_key_ = static_cast<char>(key);
    if (key == kKeyEnter) return text;
    if (key == kKeyEscape) continue;
    if (key == kKeyBackspace) {
      if (text.empty()) continue;
      const uint8_t attr = console.text_attr();
      console.SetTextColour(fill_colour);
      console.DirectWrite(std::string{'\b', fill, '\b'});
      console.set_text_attr(attr);
      text.pop_back();
      continue;
    }
    // An empty set stands for every code from 1 to 255.
    if (key == 0 || text.size() >= max || !InSet(allowed, key)) {
      console.Beep();
      continue;
    }
    text += static_cast<char>(key);
    console.DirectWrite(
        std::string(1, echo == Echo::kMasked ? kMaskCharacter : static_cast<char>(key)));
  }
}

}  // namespace kav
