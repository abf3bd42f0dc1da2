// The field editors: every value typed into the main program's screens
// (names, paths, numbers, dates, times, menu texts, passwords, search words)
// is taken by one of these.
//
// The calling screen has already drawn the field (usually the old value and
// a magenta fill up to the field's width) and left the cursor right after
// the old value. An editor appends typed characters and takes the last one
// back on Backspace; there is no cursor movement inside the field. Enter
// (from either side) ends the edit and is never stored: the text comes back
// without it, and the initial text comes back unchanged when Enter is the
// first key.
//
// Data model, per call: the text being edited (at most 255 characters,
// starting as the initial text), the maximum length, the allowed characters
// (empty: every character) and the erase fill. The last key taken survives
// between calls.
//
// Door form (port number not 0): every pass watches the inactivity and the
// caller's carrier, then takes at most one local key and one character from
// the caller; both go through the same rules and are echoed on both screens
// with WriteBoth. Keys that are not taken are dropped silently. Local form
// (port number 0): InputDate, InputTime and InputLong run the same loop on
// the local keyboard alone (inactivity still watched); InputText,
// InputField and InputLine hand over to LocalFieldInput, which writes
// straight to the console's text window, beeps at a refused key and watches
// nothing.
//
// Never taken into a text, by any editor: Escape, the code 0, and the
// console's extended keys (Alt and cursor keys). An Alt key inside an
// editor is not a hot key (no chat or shell from a field), but for the
// sysop's Alt-H in the door form: it hangs up there as at every prompt.
//
// Carrier loss and inactivity end the run (ProgramEnding, exit code 0) from
// inside the wait; the text being edited is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "terminal/terminal.h"

namespace kav {

// Password entry echoes one mask character per typed character instead of
// the character itself, on both screens; the text returned is what was typed.
enum class Echo { kPlain, kMasked };

inline constexpr char kMaskCharacter = '*';

// What a time field's erased cells show: the magenta fill of the user and
// configuration screens, or blanks (the menu line editor's day times).
enum class ErasedCells { kFill, kBlank };

// The magenta fill that field values stand in ("\xB0" is the CP437 light shade).
inline constexpr char kFieldFillCharacter = '\xB0';
inline constexpr uint8_t kFieldFillColour = 13;  // light magenta
inline constexpr uint8_t kEditColour = 15;       // white

// The characters of a value saved as a line of a text file (KAV-EDIT.CFG,
// FLAGSTAT.KAV): every code from 1 to 255 but CR, LF and Ctrl-Z, which
// would end the line early, or the file for DOS readers. Given as the
// allowed set, it makes an editor refuse those keys with a beep: at the
// console as every refused key, and in the door form (which drops other
// refused keys silently) with a beep on both sides.
const std::string& TextLineCharacters();

class FieldEditors {
 public:
  explicit FieldEditors(Terminal& terminal) : terminal_(terminal) {}

  // A date MM-DD-YY: digits only, the editor puts in the "-" after the
  // second and fourth digit; at most 8 characters. Backspace over a digit
  // that follows a "-" takes the "-" too and refills both cells with the
  // magenta fill.
  std::string InputDate(bool ansi, std::string initial);

  // A time HH:MM: digits only, the ":" put in after the second digit; at
  // most 5 characters. Erased cells show `erased`.
  std::string InputTime(bool ansi, std::string initial, ErasedCells erased);

  // A short answer, starting empty: any character. Erases with blanks.
  std::string InputText(size_t max_length, Echo echo = Echo::kPlain);

  // A field of the user and configuration screens: only characters whose
  // upper-case form is in `allowed` (empty: any), appended as typed. Erases
  // with the magenta fill.
  std::string InputField(size_t max_length, std::string initial, std::string allowed,
                         Echo echo = Echo::kPlain);

  // A menu text or prompt over two screen rows: the first 70 characters on
  // the cursor's row, the rest on the next row, both from column 7 (the
  // cursor moves there with the 71st character and back up to column 77
  // when Backspace leaves the second row). Any character. Erases with
  // blanks. A stored text longer than 70 characters is taken to be drawn
  // over both rows with the cursor on the second.
  std::string InputLong(size_t max_length, std::string initial);

  // Every other line input (numbers, file names, comments): as InputField,
  // but erased with blanks.
  std::string InputLine(size_t max_length, std::string initial, std::string allowed,
                        Echo echo = Echo::kPlain);

  // InputText, InputField and InputLine in local mode end with the local
  // cursor at the start of the next line (the line end belongs to them, not
  // to LocalFieldInput, which the companion programs call directly and which
  // leaves the cursor after the text).

  // The local line editor: reads the console alone and writes to its text
  // window in white on black. A key that is refused (not in `allowed`, where
  // empty stands for every code from 1 to 255, or the text already
  // `max_length` long) and an extended key beep; Escape and Backspace on an
  // empty text are dropped without a sound. Backspace writes `fill` in
  // `fill_colour` over the last character. No inactivity or carrier watch.
  std::string LocalFieldInput(std::string initial, size_t max_length, std::string allowed,
                              char fill, uint8_t fill_colour, Echo echo);

  // The last key an editor took (Enter after a finished edit; a blank when
  // the editor has not taken one yet).
  char last_key() const { return last_key_; }

 private:
  // Purges the caller's line and resets the last key.
  void Begin();
  // The polling loop of every editor but LocalFieldInput: until Enter,
  // hands each other key (from the local keyboard, and from the caller
  // when the terminal state has a port) to `take`.
  template <typename Take>
  void EditLoop(Take take);
  // `cells` to the left of the local cursor (never past column 1).
  int ColumnLeft(int cells) const;
  void Goto(bool ansi, int column, int row);
  // The date and time editors' erase: `cells` back, the fill in each, and
  // the cursor back to the first of them.
  void EraseCells(bool ansi, int cells, const std::string& fill);
  // The echo of one accepted character.
  static std::string EchoOf(char key, Echo echo);
  // The date (`date`) or the time editor, erasing with `fill`.
  std::string DateOrTime(bool ansi, std::string initial, bool date, const std::string& fill);
  // The door form shared by InputText, InputField and InputLine; `fill`
  // empty erases with Backspace, blank, Backspace.
  std::string DoorLine(size_t max_length, std::string initial, const std::string& allowed,
                       const std::string& fill, Echo echo);
  // The local form of the same three: LocalFieldInput, then the line end.
  std::string LocalLine(std::string initial, size_t max_length, const std::string& allowed,
                        char fill, uint8_t fill_colour, Echo echo);

  Terminal& terminal_;
  char last_key_ = ' ';
};

}  // namespace kav
