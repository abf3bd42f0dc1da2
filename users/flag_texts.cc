/*
 * Gives each user flag a printable text and lists the texts of the flags that are set. The array
 * from LoadFlagTexts is in flag order, the order ShowFlagTexts walks through.
 */
#include "users/flag_texts.h"

#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/ansi.h"

namespace kav {

FlagLines LoadFlagTexts(FileLayer& files) {
  FlagLines texts;
  // Filled first, so the early return and the empty lines below keep the default.
  texts.fill(kNoFlagSetting);
  if (!files.Exists(kFlagFileName)) return texts;
  const FlagLines lines = ReadFlagLines(files);
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!lines[i].empty()) texts[i] = Cut(lines[i], kFlagTextLength);
  }
  return texts;
}

void ShowFlagTexts(Terminal& terminal, const FlagLines& texts,
                   const std::array<std::string, kFlagGroups>& flag_strings) {
  for (int index = 0; index < kFlagCount; ++index) {
    // Flag 9 is group 1, position 1, hence B2. A string shorter than its group counts as unset
    // from its end on.
    const std::string& flags = flag_strings[static_cast<size_t>(index / kFlagsPerGroup)];
    const auto position = static_cast<size_t>(index % kFlagsPerGroup);
    if (position < flags.size() && (flags[position] == 'X' || flags[position] == 'x')) {
      terminal.WriteLineBoth(ansi::kBrightWhite + FlagName(index) + ": " +
                             SafeText(texts[static_cast<size_t>(index)]));
    }
    if (terminal.console().WhereY() == 23) {
      terminal.PressEnter();
      terminal.ClearBoth();
    }
  }
  terminal.PressEnter();
}

}  // namespace kav
