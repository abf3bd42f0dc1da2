// Notes for standard error that a run gathers on its way, for troubles it
// goes on after (a board file that vanished under an editor, which then
// refused to save): the sysop reads them with the ending's own note, once
// the terminal is given back, never on either screen.
//
// Data model: the notes in the order they came, each CP437 lines ended by
// "\n"; a note given again while it stands is kept once.
#pragma once

#include <string>
#include <string_view>

namespace kav {

class RunNotes {
 public:
  void Add(std::string_view note) {
    if (note.empty() || text_.find(note) != std::string::npos) return;
    text_ += note;
    if (text_.back() != '\n') text_ += '\n';
  }
  // Every note so far, one after the other.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace kav
