// A field form: the values of a record at fixed places on a screen, each
// edited in place by its key.
//
// A FormField says where the value stands (row, column), how many cells it
// takes on screen (`shown`), how long an entry may be (`limit`), which
// characters the editor takes (`allowed`, empty: any), which editor reads
// it, and how the value is read from and stored into the record (`get`,
// `set`). The form draws a value as: its colour, the cursor to its place,
// the value cut to `shown`, and the fill "░" up to `shown`; it edits one by
// moving the cursor behind the value, handing it to the editor as the start
// text, storing what comes back, drawing it again (unless the style says
// the screen keeps what the editor left) and parking the cursor (row 24,
// column 8 unless the style says otherwise).
//
// A field may be asked again until its entry is whole (`must_fill`: as
// many characters as its limit, a flag string) or until it stores a value
// that is not empty (`refusal_if_empty`, shown between the tries). A field
// whose editing is a dialogue of its own (a password question, a value
// stepped by its key) carries that edit (`edit`); Edit runs it instead of
// the editor, so a screen's field key is one call whatever the field.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "terminal/ansi.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {

enum class FieldInput {
  kField,       // InputField: erased cells get the magenta fill
  kLine,        // InputLine: erased cells get blanks
  kDate,        // InputDate (MM-DD-YY)
  kTime,        // InputTime (HH:MM), erased cells get the magenta fill
  kTimeBlanks,  // InputTime (HH:MM), erased cells get blanks
};

struct FormField {
  char key;
  int row;
  int column;
  int shown;     // cells of the value and its fill on screen
  size_t limit;  // the longest entry
  std::string allowed;
  FieldInput input = FieldInput::kField;
  std::function<std::string()> get = nullptr;
  std::function<void(const std::string& entry)> set = nullptr;
  // Not drawn by DrawValues (a password, a value drawn by the screen).
  bool hidden = false;
  // When set and false, DrawValues passes the field over this time.
  std::function<bool()> visible = nullptr;
  // No fill behind the value (a flag string, always whole).
  bool no_fill = false;
  // The value is cut to its cells on screen (a number shows whole).
  bool cut_to_shown = true;
  // The `shown` cells blanked before the value is drawn, and no fill (the
  // menu editor's number fields).
  bool blank_first = false;
  // The field's own edit, run by Edit instead of the editor.
  std::function<void()> edit = nullptr;
  // Asked again, the cursor behind the entry, until the entry has `limit`
  // characters; only the whole entry is stored.
  bool must_fill = false;
  // The entry upper-cased as it comes back (a flag string).
  bool upper_case = false;
  // Sent after each entry (the entry as it stands while more is asked);
  // when set, Edit parks the cursor instead of drawing the value again.
  std::function<std::string(const std::string& entry)> echo_entry = nullptr;
  // The value drawn again (without `before_redraw`) as soon as it is
  // stored, whatever the style says.
  bool show_stored = false;
  // When not empty, a value that may not stay empty: after an entry that
  // leaves it empty this refusal is shown (ShowRefusal) and the field is
  // asked again.
  std::string refusal_if_empty = {};
};

struct FormStyle {
  std::string value_colour = ansi::kBrightWhite;
  std::string fill_colour = ansi::kBrightMagenta;
  // Each fill cell carries the fill colour ("ESC[35m░ESC[35m░..."), as
  // some screens send it, instead of one colour before all of them.
  bool colour_each_fill = false;
  // Sent before a value drawn again after its edit.
  std::string before_redraw = ansi::kReset;
  // Sent with the cursor behind the value, just before its editor starts.
  std::string before_edit;
  // Edit draws the value again when its editor returns; when false it
  // leaves the screen as the editor left it and only parks the cursor.
  bool redraw_after_edit = true;
  int park_column = 8;
  int park_row = 24;
};

// An entry asked for again until it has `length` characters (a flag string
// typed whole); `ask` shows the question and returns what was typed.
std::string AskUntilWhole(size_t length, const std::function<std::string()>& ask);

class FieldForm {
 public:
  FieldForm(Terminal& terminal, FieldEditors& editors, std::vector<FormField> fields,
            FormStyle style = {});

  const FormField* Find(char key) const;
  const std::vector<FormField>& fields() const { return fields_; }

  // The fill of `cells` cells in the form's style.
  std::string FillText(int cells) const;
  // A value at its place with its fill (nothing is sent).
  std::string ValueText(const FormField& field, const std::string& value) const;
  std::string ValueText(const FormField& field) const { return ValueText(field, field.get()); }

  // Every field that is not hidden, in one write, then the cursor parked.
  void DrawValues();
  // Draws one value again (before_redraw first), then parks the cursor.
  void Redraw(const FormField& field);
  // Edits the field of `key`: its own edit when it has one, else its editor
  // (asked again as the field says) and the entry stored; then the value
  // drawn again or the cursor parked, as the style and the field say.
  void Edit(char key);
  // Every field of `key` in turn (a key of several values), each asked and
  // stored as Edit does; then the cursor parked.
  void EditEach(char key);
  // Every field of `key` asked and stored as Edit does, nothing drawn
  // after (the screen draws the values its own way).
  void AskEach(char key);
  // The editor of `field` on `start`, with the cursor already behind it.
  std::string Input(const FormField& field, const std::string& start);
  // The cursor behind `value` of `field` (never past its shown cells).
  void CursorBehind(const FormField& field, const std::string& value);
  void Park();

 private:
  // The editor's part of Edit: asked (again) and stored.
  void Ask(const FormField& field);

  Terminal& terminal_;
  FieldEditors& editors_;
  std::vector<FormField> fields_;
  FormStyle style_;
};

}  // namespace kav
