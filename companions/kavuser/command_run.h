// What a command of kavuser runs with: the shell, the options, the board,
// its USERS.BBS (one handle for records, one for the passes over all of
// them), the writer and standard output; and the steps several commands
// share (naming a record, reading FIELD=VALUE operands, applying them).
//
// Data model. One CommandRun lives for one run; making it finds the board
// (refusing when there is none) before the command's row runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companions/kavuser/board.h"
#include "companions/kavuser/options.h"
#include "companions/kavuser/output.h"
#include "companions/kavuser/user_json.h"
#include "companions/kavuser/writer.h"
#include "platform/file_layer.h"
#include "records/board_user_rules.h"
#include "records/user_change_rules.h"
#include "records/user_field_names.h"
#include "records/user_files.h"
#include "records/user_record.h"

namespace kav {
struct Platform;
class ShellIo;
struct NamedUserField;
}  // namespace kav

namespace kav::kavuser {

// One FIELD=VALUE operand, checked against the field's entry rule; or a
// bit by name, BIT=yes or BIT=no.
struct Assignment {
  const NamedUserField* field = nullptr;
  std::string value;  // CP437
  std::optional<NamedUserBit> bit;
  bool bit_set = false;
};
using Assignments = std::vector<Assignment>;

// "yes" or "no" (also 1 or 0, true or false; any case).
std::optional<bool> YesOrNo(std::string_view text);

class CommandRun {
 public:
  CommandRun(Platform& platform, ShellIo& io, Options options);

  Platform& platform;
  ShellIo& io;
  const Options options;
  const Board board;
  // How the board upper-cases names and keeps passwords
  // (records/board_user_rules.h).
  BoardUserRules rules;
  UsersFile users;
  // The same file for the passes over every record.
  std::unique_ptr<RecordFile> scan;
  Writer writer;
  Output out;

  // The record a USER argument names (see the usage text); refused when
  // none or several do.
  int64_t Resolve(const std::string& argument);

  // The operands from `from` on as FIELD=VALUE, each checked; a usage
  // error names the first bad one.
  Assignments ReadAssignments(size_t from);

  // The current year's two digits (the date rules' century window).
  int ThisYear();

  // The assignments in order; an edited date brings its century text along.
  void Apply(UserRecord& record, const Assignments& assignments);
  void SetEdited(UserRecord& record, const NamedUserField& field, std::string_view value);

  // Whether the board keeps century texts, USERS.BBS read for it once a run.
  BoardKeepsCenturyTexts KeepsCenturyTexts();

 private:
  std::optional<bool> keeps_century_texts_;
};

}  // namespace kav::kavuser
