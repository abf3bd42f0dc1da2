/*
 * Sends one line of a viewed file, with or without a highlight, through the display filter to both
 * screens. The highlighting overload builds the marked line within kDosLineLimit and hands it to
 * the plain one, which sets the colour in front, outside that limit.
 */
#include "viewers/file_line.h"

#include <string>

#include "terminal/display_filter.h"
#include "viewers/dos_text_reader.h"

namespace kav {
namespace {

// Appends `text` as far as the 255 characters allow.
void AppendText(std::string& out, std::string_view text) {
  // The inner min keeps the unsigned subtraction from wrapping once the limit is reached.
  out.append(text.substr(0, kDosLineLimit - std::min(out.size(), kDosLineLimit)));
}

// Appends a sequence only when the whole of it fits.
void AppendSequence(std::string& out, std::string_view sequence) {
  if (out.size() + sequence.size() <= kDosLineLimit) out.append(sequence);
}

}  // namespace

void WriteFileLine(Terminal& terminal, std::string_view colour, std::string_view line) {
  std::string text(colour);
  text.append(line);
  terminal.WriteLineBoth(FilterDisplaySequences(text));
}

void WriteFileLine(Terminal& terminal, std::string_view colour, std::string_view line,
                   const Highlight& highlight) {
  // Clamped because substr() throws for a start past the end: at 12 in a line of 10 becomes 10,
  // with length 0.
  const size_t at = std::min(highlight.at, line.size());
  const size_t length = std::min(highlight.length, line.size() - at);
  std::string marked;
  AppendText(marked, line.substr(0, at));
  AppendSequence(marked, highlight.before);
  AppendText(marked, line.substr(at, length));
  AppendSequence(marked, highlight.after);
  AppendText(marked, line.substr(at + length));
  WriteFileLine(terminal, colour, marked);
}

}  // namespace kav
