// What the user edit screen draws of its own when one of its sub-screens
// (the save, the goto and the search, the extra commands and the user they
// add) returns to it.
//
// Data model. A sub-screen takes the program's context and the editor's
// state, draws its own screens and its questions on row 24, and of the
// edit screen nothing: it hands back the parts of the edit screen to draw,
// in order, and a refusal to show after them. The edit screen draws them
// (UserEditScreen::Show). The order is part of what the caller sees (each
// part is bytes on the line), so each way out of a sub-screen names its
// parts as it needs them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kav {

enum class EditScreenPart {
  // The whole screen without its values: the template, the record line,
  // the LOCKED marker and "Select:".
  kTemplate,
  // Every value of the current record.
  kValues,
  // "Record n of last" on row 23.
  kRecordLine,
  // The LOCKED marker as the locked-user list says; the locked mark follows.
  kLockedMark,
  // The LOCKED marker cleared and the locked mark with it (a user just added).
  kNoLockedMark,
  // "Select:" on row 24 after an answer there, and after the goto and search.
  kSelectAfterAnswer,
  kSelectAfterSearch,
};

struct EditScreenShows {
  EditScreenShows() = default;
  EditScreenShows(std::initializer_list<EditScreenPart> in_order, std::string refused = {})
      : parts(in_order), refusal(std::move(refused)) {}

  std::vector<EditScreenPart> parts;
  // Shown on row 24 after the parts, for two seconds, then "Select:"; empty
  // for none.
  std::string refusal;

  bool operator==(const EditScreenShows&) const = default;
};

}  // namespace kav
