#include "terminal/field_form.h"

#include <algorithm>

#include "platform/safe_text.h"
#include "platform/text.h"
#include "terminal/screen_kit.h"

namespace kav {

FieldForm::FieldForm(Terminal& terminal, FieldEditors& editors, std::vector<FormField> fields,
                     FormStyle style)
    : terminal_(terminal),
      editors_(editors),
      fields_(std::move(fields)),
      style_(std::move(style)) {}

const FormField* FieldForm::Find(char key) const {
  // The first field with the key wins, so a later duplicate can be drawn but not edited.
  for (const FormField& field : fields_) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string FieldForm::FillText(int cells) const {
  if (cells <= 0) return std::string();
  if (!style_.colour_each_fill) return style_.fill_colour + Shades(cells);
  std::string out;
  for (int i = 0; i < cells; ++i) out += style_.fill_colour + "\xB0";
  return out;
}

std::string FieldForm::ValueText(const FormField& field, const std::string& value) const {
  // The value is cut before SafeText, and the fill is later counted from the text that is really
  // shown.
  const std::string shown = SafeText(
      field.cut_to_shown ? Cut(value, static_cast<size_t>(std::max(field.shown, 0))) : value);
  std::string out = style_.value_colour + ansi::At(field.column, field.row);
  // The whole width is blanked first, so a shorter value leaves no remains; such fields get no
  // fill.
  if (field.blank_first) {
    return out + std::string(static_cast<size_t>(std::max(field.shown, 0)), ' ') +
           ansi::At(field.column, field.row) + shown;
  }
  out += shown;
  if (field.no_fill) return out;
  const int missing = field.shown - static_cast<int>(shown.size());
  // One colour before all fill cells is sent even when no cell is missing.
  return out + (style_.colour_each_fill ? FillText(missing) : style_.fill_colour + Shades(missing));
}

void FieldForm::DrawValues() {
  std::string out;
  for (const FormField& field : fields_) {
    if (field.hidden || !field.get || (field.visible && !field.visible())) continue;
    out += ValueText(field);
  }
  terminal_.WriteBoth(out);
  Park();
}

void FieldForm::Redraw(const FormField& field) {
  terminal_.WriteBoth(style_.before_redraw + ValueText(field));
  Park();
}

void FieldForm::CursorBehind(const FormField& field, const std::string& value) {
  const int length = static_cast<int>(value.size());
  // A cut value of 12 characters in 8 shown cells puts the cursor 8 cells on, not 12.
  const int after = field.cut_to_shown ? std::min(length, field.shown) : length;
  terminal_.GotoBoth(field.column + after, field.row);
}

std::string FieldForm::Input(const FormField& field, const std::string& start) {
  const TerminalState& state = terminal_.state();
  switch (field.input) {
    case FieldInput::kField:
      return editors_.InputField(field.limit, start, field.allowed);
    case FieldInput::kLine:
      return editors_.InputLine(field.limit, start, field.allowed);
    case FieldInput::kDate:
      return editors_.InputDate(state.ansi, start);
    case FieldInput::kTime:
      return editors_.InputTime(state.ansi, start, ErasedCells::kFill);
    case FieldInput::kTimeBlanks:
      return editors_.InputTime(state.ansi, start, ErasedCells::kBlank);
  }
  return start;
}

void FieldForm::Ask(const FormField& field) {
  std::string text = field.get();
  for (;;) {
    CursorBehind(field, text);
    if (!style_.before_edit.empty()) terminal_.WriteBoth(style_.before_edit);
    text = Input(field, text);
    if (field.upper_case) text = UpperString(text);
    if (field.echo_entry) terminal_.WriteBoth(field.echo_entry(text));
    if (field.must_fill && text.size() != field.limit) continue;
    field.set(text);
    if (field.refusal_if_empty.empty() || !field.get().empty()) break;
    ShowRefusal(terminal_, field.refusal_if_empty);
    text = field.get();
  }
  if (field.show_stored) terminal_.WriteBoth(ValueText(field));
}

void FieldForm::Edit(char key) {
  const FormField* field = Find(key);
  if (field == nullptr) return;
  if (field->edit) {
    field->edit();
    return;
  }
  if (!field->get || !field->set) return;
  Ask(*field);
  if (style_.redraw_after_edit && !field->echo_entry && !field->show_stored) {
    Redraw(*field);
  } else {
    Park();
  }
}

void FieldForm::EditEach(char key) {
  AskEach(key);
  Park();
}

void FieldForm::AskEach(char key) {
  for (const FormField& field : fields_) {
    if (field.key == key && field.get && field.set) Ask(field);
  }
}

std::string AskUntilWhole(size_t length, const std::function<std::string()>& ask) {
  std::string entry;
  do {
    entry = ask();
  } while (entry.size() != length);
  return entry;
}

void FieldForm::Park() { terminal_.GotoBoth(style_.park_column, style_.park_row); }

}  // namespace kav
