#include "companions/kavuser/kavuser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companions/kavuser/shell_io.h"
#include "companions/kavuser/user_json.h"
#include "core/kav_edit.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/file_block.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "platform/safe_text.h"
#include "platform/signal_ending.h"
#include "platform/text.h"
#include "platform/visible_text.h"
#include "records/board_files.h"
#include "records/board_user_rules.h"
#include "records/config.h"
#include "records/name_case.h"
#include "records/user_addition.h"
#include "records/user_change_rules.h"
#include "records/user_field_names.h"
#include "records/user_files.h"
#include "records/user_record.h"
#include "terminal/activity_log.h"

namespace kav {
namespace {

constexpr char kProgram[] = "kavuser";
constexpr int kRefused = 1;
constexpr int kUsageError = 2;
constexpr int64_t kRecordSize = static_cast<int64_t>(kUserRecordSize);
// Records read at a time by the passes over the whole file: about 128 KB,
// a block that stays in the processor's cache while it is looked at.
constexpr int64_t kRecordsPerBlock = 128;
// Standard output is handed on in pieces of about this size.
constexpr size_t kOutputPiece = 1 << 18;

// --- Endings ---

[[noreturn]] void Stop(ShellIo& io, int exit_code, const std::string& utf8_message) {
  io.Err(std::string(kProgram) + ": " + utf8_message + "\n");
  EndProgram(exit_code);
}

[[noreturn]] void Refuse(ShellIo& io, const std::string& utf8_message) {
  Stop(io, kRefused, utf8_message);
}

[[noreturn]] void UsageError(ShellIo& io, const std::string& utf8_message) {
  Stop(io, kUsageError, utf8_message + " (see " + kProgram + " --help)");
}

// A CP437 value as the terminal shows it.
std::string Shown(std::string_view cp437) { return VisibleText(cp437); }

// A parameter of the command line (UTF-8) as it is repeated in a message:
// its characters of the code page, control codes as their glyphs.
std::string ShownArgument(std::string_view utf8) { return Shown(Utf8ToCp437(utf8)); }

// --- The command line ---

struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> users_folder;
  bool json = false;
  bool apply = false;
  bool repair_index = false;
  std::vector<std::string> where;
  std::optional<std::string> output;
};

// The options each command takes, besides --users.
struct CommandSpec {
  const char* name;
  size_t min_operands;
  size_t max_operands;  // SIZE_MAX: any number
  std::vector<std::string> options;
  const char* operand_names;
};

const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> commands = {
      {"list", 0, 0, {"--json", "--where"}, ""},
      {"show", 1, 1, {"--json"}, "USER"},
      {"set", 2, SIZE_MAX, {}, "USER FIELD=VALUE..."},
      {"add", 1, SIZE_MAX, {}, "NAME [FIELD=VALUE...]"},
      {"passwd", 1, 1, {}, "USER"},
      {"export", 0, 0, {"--output"}, ""},
      {"import", 1, 1, {"--apply"}, "FILE"},
      {"check", 0, 0, {"--repair-index"}, ""},
  };
  return commands;
}

bool TakesValue(std::string_view option) {
  return option == "--users" || option == "--where" || option == "--output";
}

Options ParseOptions(ShellIo& io, const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::pair<std::string, std::string>> given;  // option, value
  bool operands_only = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (operands_only || argument.size() < 2 || argument[0] != '-') {
      if (options.command.empty()) {
        options.command = argument;
      } else {
        options.operands.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      operands_only = true;
      continue;
    }
    // As --help, which the program's main answers before anything else.
    if (argument == "-h") {
      io.Out(KavuserUsage());
      EndProgram(0);
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (const size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const bool known =
        TakesValue(name) || name == "--json" || name == "--apply" || name == "--repair-index";
    if (!known) UsageError(io, "unknown option " + ShownArgument(name));
    if (TakesValue(name) && !value) {
      if (i + 1 >= arguments.size()) UsageError(io, "option " + name + " needs a value");
      value = arguments[++i];
    }
    if (!TakesValue(name) && value) UsageError(io, "option " + name + " takes no value");
    given.emplace_back(name, value.value_or(""));
  }
  if (options.command.empty()) UsageError(io, "no command given");
  const CommandSpec* command_spec = nullptr;
  for (const CommandSpec& candidate : Commands()) {
    if (options.command == candidate.name) command_spec = &candidate;
  }
  if (command_spec == nullptr) UsageError(io, "unknown command " + ShownArgument(options.command));
  for (const auto& [name, value] : given) {
    if (name == "--users") {
      options.users_folder = value;
      continue;
    }
    if (std::find(command_spec->options.begin(), command_spec->options.end(), name) ==
        command_spec->options.end()) {
      UsageError(io, options.command + " takes no option " + name);
    }
    if (name == "--json") options.json = true;
    if (name == "--apply") options.apply = true;
    if (name == "--repair-index") options.repair_index = true;
    if (name == "--where") options.where.push_back(value);
    if (name == "--output") options.output = value;
  }
  if (options.operands.size() < command_spec->min_operands) {
    UsageError(io, options.command + " needs " + command_spec->operand_names);
  }
  if (options.operands.size() > command_spec->max_operands) {
    UsageError(io, "too many arguments for " + options.command);
  }
  return options;
}

// The DOS name of a host path given on the command line (UTF-8), or a usage
// error when the file layer could not name it.
std::string DosNameOfHostPath(ShellIo& io, const std::string& host_path, const char* what) {
  std::string dos = Utf8ToCp437(host_path);
  if (Cp437ToUtf8(dos) != host_path || host_path.empty()) {
    UsageError(io, std::string(what) + " " + Shown(dos) +
                       ": a name of characters outside the board's code page");
  }
  return dos;
}

// --- The board ---

struct Board {
  std::string users_path;  // DOS directory, ending in a separator
  std::string main_path;   // where USERON.BBS is
  // From CONFIG.RA (in the users folder given, or ConfigPath): the date
  // formats an entry may take.
  BoardRelease release = BoardRelease::k250;
  // Where CONFIG.RA may be: KAV-EDIT.CFG's line 6, or beside or above the
  // folder given with --users (a board keeps its message base, USERS.BBS
  // included, in a folder below its own).
  std::vector<std::string> config_paths;
};

Board FindBoard(Platform& platform, ShellIo& io, const Options& options) {
  Board board;
  if (options.users_folder) {
    std::string folder = DosNameOfHostPath(io, *options.users_folder, "--users");
    if (folder.back() != '/') folder += '/';
    board.users_path = folder;
    board.main_path = folder;
    board.release = BoardReleaseIn(platform.files, folder);
    board.config_paths = {folder, ParentFolder(folder)};
  } else {
    if (!platform.files.Exists(kConfigFileName)) {
      Refuse(io, std::string("no ") + kConfigFileName +
                     " in the current folder (run where kav-edit runs, or give --users FOLDER)");
    }
    const ConfigRecord config = LoadConfig(platform.files);
    if (config.UsersPath == "\\") {
      Refuse(io, std::string(kConfigFileName) + " names no users folder on its line 4");
    }
    board.users_path = config.UsersPath;
    board.main_path = config.MainPath;
    board.release = BoardReleaseIn(platform.files, config.ConfigPath);
    board.config_paths = {config.ConfigPath};
  }
  if (!platform.files.Exists(board.users_path + kUsersFileName)) {
    Refuse(io, Shown(board.users_path) + kUsersFileName + " does not exist");
  }
  return board;
}

// --- Reading records ---

// Every whole record of USERS.BBS in order, in blocks read into one buffer:
// `take` gets the number and the image and returns false to stop. Records
// the board appends meanwhile are not read; a file cut short ends the pass.
void ForEachRecord(RecordFile& file,
                   const std::function<bool(int64_t number, std::string_view image)>& take) {
  const int64_t count = file.RecordCount();
  // Placed in memory as in the file's pages: the kernel's copy is much
  // faster so (see platform/file_block.h).
  FileBlock block;
  for (int64_t first = 0; first < count; first += kRecordsPerBlock) {
    const int64_t wanted = std::min(kRecordsPerBlock, count - first);
    block.Read(file, first * kRecordSize, static_cast<size_t>(wanted * kRecordSize));
    const int64_t in_block = static_cast<int64_t>(block.size()) / kRecordSize;
    for (int64_t i = 0; i < in_block; ++i) {
      const std::string_view image(block.data() + i * kRecordSize, kUserRecordSize);
      if (!take(first + i, image)) return;
    }
    if (in_block < wanted) return;
  }
}

// A hash (FNV-1a) of a name as it is compared (ComparedName), without a copy.
size_t ComparedNameHash(std::string_view name) {
  static const unsigned char* const upper = UpperNameTable(NameCase::kCp437);
  uint64_t hash = 0xcbf29ce484222325;
  for (char c : TrimmedName(name)) {
    hash = (hash ^ upper[static_cast<unsigned char>(c)]) * 0x100000001b3;
  }
  return static_cast<size_t>(hash);
}

// The Name of a record's image, as stored.
std::string_view NameOf(std::string_view image) {
  const size_t length = std::min<size_t>(static_cast<unsigned char>(image[0]), 35);
  return image.substr(1, length);
}

// Record numbers whose Name is `name` (SameName: case ignored).
std::vector<int64_t> RecordsNamed(RecordFile& users, std::string_view cp437_name) {
  std::vector<int64_t> found;
  ForEachRecord(users, [&](int64_t number, std::string_view image) {
    if (SameName(NameOf(image), cp437_name)) found.push_back(number);
    return true;
  });
  return found;
}

std::optional<int64_t> RecordNumberOf(std::string_view argument) {
  if (argument.empty() || argument.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int64_t number = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), number);
  if (error != std::errc()) return INT64_MAX;
  return number;
}

// --- Output ---

// Standard output (or the new bytes of a file being replaced), handed on in
// large pieces; user objects are written straight into the buffer.
class Output {
 public:
  explicit Output(ShellIo& io) : io_(&io), buffer_(kOutputPiece + kMaxUserJson) {}
  explicit Output(ReplaceSink& into) : into_(&into), buffer_(kOutputPiece + kMaxUserJson) {}
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Text(std::string_view text) {
    if (used_ + text.size() > buffer_.size()) {
      Flush();
      if (text.size() > buffer_.size()) return Hand(text);
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Line(std::string_view line) {
    Text(line);
    Text("\n");
  }
  void UserJson(int64_t number, std::string_view image, bool with_raw) {
    if (used_ + kMaxUserJson > buffer_.size()) Flush();
    used_ = static_cast<size_t>(WriteUserJson(buffer_.data() + used_, number, image, with_raw) -
                                buffer_.data());
  }
  void Flush() {
    if (used_ > 0) Hand(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  void Hand(std::string_view text) {
    if (into_ != nullptr) {
      into_->Write(text);
    } else {
      io_->Out(text);
    }
  }

  ShellIo* io_ = nullptr;
  ReplaceSink* into_ = nullptr;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

// --- The list's columns ---

struct Column {
  const char* heading;
  bool number;  // right-aligned
};
constexpr Column kListColumns[] = {{"Record", true},       {"Name", false},    {"Handle", false},
                                   {"Location", false},    {"Security", true}, {"LastDate", false},
                                   {"NumberOfCalls", true}};

std::vector<std::string> ListCells(int64_t number, const UserRecord& record) {
  return {std::to_string(number),
          Shown(record.Name.view()),
          Shown(record.Handle.view()),
          Shown(record.Location.view()),
          std::to_string(record.Security),
          Shown(record.LastDate.view()),
          std::to_string(record.NumberOfCalls)};
}

// Terminal columns of a UTF-8 text whose every character takes one.
size_t CellsOf(std::string_view utf8) {
  size_t cells = 0;
  for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
  return cells;
}

std::string ListLine(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t pad = widths[i] - std::min(widths[i], CellsOf(cells[i]));
    if (i > 0) line += "  ";
    if (kListColumns[i].number) line += std::string(pad, ' ');
    line += cells[i];
    if (!kListColumns[i].number && i + 1 < cells.size()) line += std::string(pad, ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// --- Filters of list ---

struct Filter {
  const NamedUserField* field;
  std::string text;  // CP437; upper-cased for a text
};

std::vector<Filter> ParseFilters(ShellIo& io, const std::vector<std::string>& wheres,
                                 BoardRelease release) {
  std::vector<Filter> filters;
  for (const std::string& where : wheres) {
    const size_t equals = where.find('=');
    if (equals == std::string::npos) UsageError(io, "--where takes FIELD=TEXT");
    const std::string name = where.substr(0, equals);
    const NamedUserField* field = FindNamedUserField(name);
    if (field == nullptr) UsageError(io, "unknown field " + ShownArgument(name));
    std::optional<std::string> text = TextFromVisible(where.substr(equals + 1));
    if (!text) UsageError(io, std::string(field->name) + ": characters outside the code page");
    if (field->kind == NamedFieldKind::kNumber) {
      if (std::optional<std::string> why = CheckNamedFieldEntry(*field, *text, release)) {
        UsageError(io, Shown(*why));
      }
      filters.push_back({field, StoredFormOf(*field, *text)});
    } else {
      filters.push_back({field, UpperName(*text, NameCase::kCp437)});
    }
  }
  return filters;
}

bool Keeps(const std::vector<Filter>& filters, const UserRecord& record) {
  for (const Filter& filter : filters) {
    const std::string value = NamedFieldText(record, *filter.field);
    if (filter.field->kind == NamedFieldKind::kNumber) {
      if (value != filter.text) return false;
    } else if (UpperName(value, NameCase::kCp437).find(filter.text) == std::string::npos) {
      return false;
    }
  }
  return true;
}

// --- Changes ---

struct Change {
  std::string field;
  std::string before;  // CP437
  std::string after;
  bool secret = false;
};

std::vector<Change> ChangesBetween(const UserRecord& before, const UserRecord& after) {
  std::vector<Change> changes;
  for (const NamedUserField& field : NamedUserFields()) {
    std::string old_value = NamedFieldText(before, field);
    std::string new_value = NamedFieldText(after, field);
    if (old_value == new_value) continue;
    changes.push_back({field.name, std::move(old_value), std::move(new_value),
                       std::string_view(field.name) == "PasswordCrc"});
  }
  return changes;
}

// "Security 10 -> 20, Location A -> B"; each value through `show`. The
// password's checksum is named, never shown.
std::string DescribeChanges(const std::vector<Change>& changes,
                            const std::function<std::string(std::string_view)>& show) {
  std::string text;
  for (const Change& change : changes) {
    if (!text.empty()) text += ", ";
    text += change.field;
    text += change.secret ? " changed" : " " + show(change.before) + " -> " + show(change.after);
  }
  return text;
}

// The run's writes and what they leave in the activity log.
class Writer {
 public:
  Writer(Platform& platform, ShellIo& io, const Board& board, BoardUserRules& rules)
      : platform_(platform),
        io_(io),
        board_(board),
        rules_(rules),
        log_(platform.files, platform.clock, ProgramVersionLine()) {}

  FileLayer& files() { return platform_.files; }

  // The log line "kavuser: <what> <record> <name>: <text>" (CP437 values
  // with their control codes as stand-ins) and the same on standard output
  // without the program's name.
  void Report(Output& out, const std::string& what, int64_t number, std::string_view name,
              const std::vector<Change>& changes, const std::string& plain = "") {
    const std::string head = what + " " + std::to_string(number) + " ";
    const std::string logged = plain.empty() ? DescribeChanges(changes, SafeText) : plain;
    const std::string shown = plain.empty() ? DescribeChanges(changes, Shown) : plain;
    log_.LogLine(std::string(kProgram) + ": " + head + SafeText(name) + ": " + logged);
    out.Line(head + Shown(name) + ": " + shown);
    // Before any refusal that may follow on standard error.
    out.Flush();
  }

  void RefuseWithoutIndex() {
    if (!files().Exists(board_.users_path + kUsersIndexFileName)) {
      Refuse(io_, Shown(board_.users_path) + kUsersIndexFileName + " is missing (" + kProgram +
                      " check --repair-index makes it): nothing written");
    }
  }

  void RefuseOnLine(int64_t number, const UserRecord& record) {
    if (IsOnLine(files(), board_.main_path, record.Name.view(), "", number, -1)) {
      Refuse(io_, "record " + std::to_string(number) + " " + Shown(record.Name.view()) +
                      " is on line (USERON.BBS names them): nothing written");
    }
  }

  // Record `number` replaced by `record`, when the record on disk is still
  // `read`; refused (after what was written before) otherwise.
  void SaveOver(UsersFile& users, int64_t number, const UserRecord& read,
                const UserRecord& record) {
    std::string no_exchange;
    const NameCase name_case = rules_.NameCaseForRecord(record);
    SaveTarget target{users, board_.users_path, "", false, no_exchange, name_case};
    switch (SaveUserRecord(files(), target, number, record, &read)) {
      case SaveOutcome::kSaved:
        return;
      case SaveOutcome::kBusy:
        Refuse(io_,
               "record " + std::to_string(number) + " is locked by another program: not written");
      case SaveOutcome::kChangedOnDisk:
        Refuse(io_, "record " + std::to_string(number) +
                        " was changed by another program meanwhile: not written");
      case SaveOutcome::kIndexMissing:
        RefuseWithoutIndex();
        return;
      case SaveOutcome::kUsersGone:
        Refuse(io_, std::string(kUsersFileName) +
                        " went meanwhile (erased or renamed away): record " +
                        std::to_string(number) + " not written");
      case SaveOutcome::kRecordGone:
        Refuse(io_, "record " + std::to_string(number) + " is no longer in the " + kUsersFileName +
                        " another program put in its place: not written");
    }
  }

  // `record` appended to USERS.BBS as the board appends, with its index
  // entry and a record in each companion file in step; its number. Refused, with nothing
  // written, when the users' files cannot take it now.
  int64_t Append(UsersFile& users, UserRecord& record, const BoardKeepsCenturyTexts& board_keeps) {
    const AddedUser added =
        AddUserRecord(files(), users, board_.users_path, record, rules_.NameCaseForRecord(record),
                      platform_.clock.Now().year % 100, board_keeps);
    switch (added.outcome) {
      case AddOutcome::kAdded:
        break;
      case AddOutcome::kPartialRecord:
        Refuse(io_, std::string(kUsersFileName) +
                        " ends in a partial record (the board may be writing it): no user added");
      case AddOutcome::kIndexMissing:
        RefuseWithoutIndex();
        Refuse(io_, std::string(kUsersIndexFileName) + " is missing: no user added");
      case AddOutcome::kBusy:
        Refuse(io_, "the user files are locked by another program: no user added");
    }
    for (const std::string& notice : added.notices) {
      log_.LogLine(std::string(kProgram) + ": " + notice);
      io_.Err(std::string(kProgram) + ": " + notice + "\n");
    }
    return added.number;
  }

  // Refused when another record than `except` is named `name` already.
  void RefuseTakenName(RecordFile& users, std::string_view name, int64_t except) {
    for (int64_t other : RecordsNamed(users, name)) {
      if (other != except) {
        Refuse(io_, "record " + std::to_string(other) + " is named " + Shown(name) +
                        " already: nothing written");
      }
    }
  }

  ActivityLog& log() { return log_; }

 private:
  Platform& platform_;
  ShellIo& io_;
  const Board& board_;
  BoardUserRules& rules_;
  ActivityLog log_;
};

// --- Commands ---

class Kavuser {
 public:
  Kavuser(Platform& platform, ShellIo& io, Options options)
      : platform_(platform),
        io_(io),
        options_(std::move(options)),
        board_(FindBoard(platform, io_, options_)),
        rules_(platform.files, platform.environment,
               BoardFolders{board_.users_path, board_.config_paths}),
        users_(platform.files, board_.users_path),
        scan_(platform.files.OpenRecordFile(board_.users_path + kUsersFileName, kUserRecordSize)),
        writer_(platform, io_, board_, rules_),
        out_(io_) {}

  int Run() {
    const std::string& command = options_.command;
    if (command == "list") return List();
    if (command == "show") return Show();
    if (command == "set") return Set();
    if (command == "add") return Add();
    if (command == "passwd") return Passwd();
    if (command == "export") return Export();
    if (command == "import") return Import();
    return Check();
  }

 private:
  // The record a USER argument names (see the usage text).
  int64_t Resolve(const std::string& argument) {
    const int64_t count = users_.RecordCount();
    if (std::optional<int64_t> number = RecordNumberOf(argument)) {
      if (*number >= count) {
        Refuse(io_, "no record " + argument + ": " + kUsersFileName + " holds " +
                        std::to_string(count) + " users");
      }
      return *number;
    }
    // Names are stored without trailing blanks.
    const std::optional<std::string> name = TextFromVisible(TrimRight(argument));
    const std::vector<int64_t> found = name ? RecordsNamed(*scan_, *name) : std::vector<int64_t>{};
    if (found.empty()) Refuse(io_, "no user named " + ShownArgument(argument));
    if (found.size() > 1) {
      std::string message = std::to_string(found.size()) + " users are named " +
                            ShownArgument(argument) + "; give a record number:";
      for (int64_t number : found) {
        const UserRecord record = users_.Load(number);
        message += "\n  " + std::to_string(number) + "  " + Shown(record.Name.view());
        if (!record.Location.empty()) message += "  " + Shown(record.Location.view());
      }
      Refuse(io_, message);
    }
    return found.front();
  }

  // The assignments FIELD=VALUE, each checked; a usage error names the
  // first bad one.
  std::vector<std::pair<const NamedUserField*, std::string>> Assignments(size_t from) {
    std::vector<std::pair<const NamedUserField*, std::string>> assignments;
    for (size_t i = from; i < options_.operands.size(); ++i) {
      const std::string& operand = options_.operands[i];
      const size_t equals = operand.find('=');
      if (equals == std::string::npos)
        UsageError(io_, ShownArgument(operand) + " is not FIELD=VALUE");
      const std::string name = operand.substr(0, equals);
      const NamedUserField* field = FindNamedUserField(name);
      if (field == nullptr) UsageError(io_, "unknown field " + ShownArgument(name));
      const std::optional<std::string> value = TextFromVisible(operand.substr(equals + 1));
      if (!value) {
        Stop(io_, kUsageError,
             std::string(field->name) +
                 ": characters that are not the board's (control codes, "
                 "or outside code page 437)");
      }
      if (std::optional<std::string> why = CheckNamedFieldEntry(*field, *value, board_.release)) {
        Stop(io_, kUsageError, Shown(*why));
      }
      assignments.emplace_back(field, *value);
    }
    return assignments;
  }

  // The assignments in order; an edited date brings its century text along.
  void Apply(UserRecord& record,
             const std::vector<std::pair<const NamedUserField*, std::string>>& assignments) {
    for (const auto& [field, value] : assignments) SetEdited(record, *field, value);
  }

  void SetEdited(UserRecord& record, const NamedUserField& field, std::string_view value) {
    const uint32_t password_key = record.PasswordCrc;
    SetEditedNamedField(record, field, value, platform_.clock.Now().year % 100,
                        KeepsCenturyTexts());
    // A checksum set directly can no longer match a kept copy.
    if (record.PasswordCrc != password_key) ForgetKeptPassword(record);
  }

  int List() {
    const std::vector<Filter> filters = ParseFilters(io_, options_.where, board_.release);
    if (options_.json) {
      out_.Text("[");
      bool first = true;
      ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
        if (!filters.empty() && !Keeps(filters, DecodeUserRecord(image))) return true;
        out_.Text(first ? "\n" : ",\n");
        first = false;
        out_.UserJson(number, image, false);
        return true;
      });
      out_.Text(first ? "]\n" : "\n]\n");
      return 0;
    }
    std::vector<size_t> widths;
    for (const Column& column : kListColumns)
      widths.push_back(std::string_view(column.heading).size());
    // The widths from a first pass, so that a board of any size is never held.
    ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
      const UserRecord record = DecodeUserRecord(image);
      if (!Keeps(filters, record)) return true;
      const std::vector<std::string> cells = ListCells(number, record);
      for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], CellsOf(cells[i]));
      return true;
    });
    std::vector<std::string> headings;
    for (const Column& column : kListColumns) headings.push_back(column.heading);
    out_.Line(ListLine(headings, widths));
    ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
      const UserRecord record = DecodeUserRecord(image);
      if (Keeps(filters, record)) out_.Line(ListLine(ListCells(number, record), widths));
      return true;
    });
    return 0;
  }

  int Show() {
    const int64_t number = Resolve(options_.operands[0]);
    const UserRecord record = users_.Load(number);
    if (options_.json) {
      out_.UserJson(number, EncodeUserRecord(record), false);
      out_.Text("\n");
      return 0;
    }
    out_.Line("Record: " + std::to_string(number));
    for (const NamedUserField& field : NamedUserFields()) {
      out_.Line(std::string(field.name) + ": " + Shown(NamedFieldText(record, field)));
    }
    return 0;
  }

  int Set() {
    const auto assignments = Assignments(1);
    const int64_t number = Resolve(options_.operands[0]);
    const UserRecord read = users_.Load(number);
    UserRecord changed = read;
    Apply(changed, assignments);
    const std::vector<Change> changes = ChangesBetween(read, changed);
    if (changes.empty()) {
      out_.Line("set " + std::to_string(number) + " " + Shown(read.Name.view()) + ": no change");
      return 0;
    }
    writer_.RefuseOnLine(number, read);
    writer_.RefuseWithoutIndex();
    if (!SameName(changed.Name.view(), read.Name.view())) {
      writer_.RefuseTakenName(*scan_, changed.Name.view(), number);
    }
    writer_.SaveOver(users_, number, read, changed);
    writer_.Report(out_, "set", number, read.Name.view(), changes);
    return 0;
  }

  int Add() {
    const std::optional<std::string> name = TextFromVisible(options_.operands[0]);
    const NamedUserField& name_field = *FindNamedUserField("Name");
    if (!name) Stop(io_, kUsageError, "Name: characters that are not the board's");
    if (std::optional<std::string> why = CheckNamedFieldEntry(name_field, *name)) {
      Stop(io_, kUsageError, Shown(*why));
    }
    const auto assignments = Assignments(1);
    UserRecord record{};
    SetNewUserValues(record);
    const UserRecord fresh = record;
    SetNamedField(record, name_field, *name);
    Apply(record, assignments);
    writer_.RefuseWithoutIndex();
    writer_.RefuseTakenName(*scan_, record.Name.view(), -1);
    const int64_t number = writer_.Append(users_, record, KeepsCenturyTexts());
    std::vector<Change> changes = ChangesBetween(fresh, record);
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [](const Change& change) { return change.field == "Name"; }),
                  changes.end());
    writer_.Report(out_, "add", number, record.Name.view(), changes,
                   changes.empty() ? "new user" : "");
    return 0;
  }

  int Passwd() {
    const int64_t number = Resolve(options_.operands[0]);
    const UserRecord read = users_.Load(number);
    writer_.RefuseOnLine(number, read);
    writer_.RefuseWithoutIndex();
    std::optional<std::string> line =
        io_.ReadSecretLine("New password for " + Shown(read.Name.view()) + ": ");
    if (!line) Stop(io_, kUsageError, "no password on standard input: nothing written");
    std::optional<std::string> entry = TextFromVisible(*line);
    std::fill(line->begin(), line->end(), '\0');
    if (!entry) Stop(io_, kUsageError, "the password holds characters that are not the board's");
    if (entry->size() > 15) Stop(io_, kUsageError, "a password is at most 15 characters");
    UserRecord changed = read;
    SetUserPassword(changed, *entry, rules_.PasswordRulesFor(*entry));
    std::fill(entry->begin(), entry->end(), '\0');
    writer_.SaveOver(users_, number, read, changed);
    writer_.Report(out_, "passwd", number, read.Name.view(), {}, "password changed");
    return 0;
  }

  int Export() {
    auto write_document = [&](Output& out) {
      out.Text(ExportHead());
      bool first = true;
      ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
        if (!first) out.Text(",\n");
        first = false;
        out.UserJson(number, image, true);
        return true;
      });
      out.Text(first ? "" : "\n");
      out.Text(ExportTail());
      out.Flush();
    };
    if (!options_.output) {
      write_document(out_);
      return 0;
    }
    // The records' raw bytes carry any password the board keeps as text:
    // a new export file is for its owner's eyes only. A pipe or a device
    // named (/dev/stdout) is written into, never replaced.
    const std::string file = DosNameOfHostPath(io_, *options_.output, "--output");
    platform_.files.WriteOutputFile(
        file,
        [&](ReplaceSink& sink) {
          Output to_file(sink);
          write_document(to_file);
        },
        NewFile::kOwnerOnly);
    return 0;
  }

  struct Planned {
    int64_t number = -1;  // -1: appended
    UserRecord on_disk;
    UserRecord result;
    std::vector<Change> changes;
    bool other_bytes = false;  // bytes outside the named fields' texts differ
  };

  int Import() {
    const std::string dos_name = DosNameOfHostPath(io_, options_.operands[0], "import");
    if (!platform_.files.Exists(dos_name)) {
      UsageError(io_, "no file " + Shown(dos_name));
    }
    const ImportedDocument document = ReadExportDocument(platform_.files.ReadAll(dos_name));
    if (!document.error.empty()) {
      Stop(io_, kUsageError, Shown(dos_name) + ": " + document.error + ": nothing written");
    }
    const int64_t count = users_.RecordCount();
    std::vector<Planned> plan;
    for (size_t index = 0; index < document.users.size(); ++index) {
      const ImportedUser& user = document.users[index];
      Planned planned;
      const bool existing = user.record && *user.record < count;
      UserRecord base{};
      if (existing) {
        planned.number = *user.record;
        planned.on_disk = users_.Load(planned.number);
        base = planned.on_disk;
      } else {
        SetNewUserValues(base);
      }
      if (user.raw) base = DecodeUserRecord(*user.raw);
      UserRecord result = base;
      for (const auto& [name, entry] : user.fields) {
        const NamedUserField& field = *FindNamedUserField(name);
        // The value the base holds already changes no byte, whatever the rule says.
        if (entry == NamedFieldText(base, field)) continue;
        if (std::optional<std::string> why = CheckNamedFieldEntry(field, entry, board_.release)) {
          Stop(io_, kUsageError,
               Shown(dos_name) + ": user " + std::to_string(index + 1) +
                   (user.record ? " (record " + std::to_string(*user.record) + ")" : "") + ": " +
                   Shown(*why) + ": nothing written");
        }
        SetEdited(result, field, entry);
      }
      planned.result = result;
      if (existing) {
        if (EncodeUserRecord(result) == EncodeUserRecord(planned.on_disk)) continue;
        planned.changes = ChangesBetween(planned.on_disk, result);
        planned.other_bytes = planned.changes.empty();
      }
      plan.push_back(std::move(planned));
    }
    if (!options_.apply) {
      for (const Planned& planned : plan) {
        if (planned.number < 0) {
          out_.Line("add " + Shown(planned.result.Name.view()));
          continue;
        }
        std::string what = DescribeChanges(planned.changes, Shown);
        if (planned.other_bytes) what = "bytes outside the named fields";
        out_.Line("record " + std::to_string(planned.number) + " " +
                  Shown(planned.on_disk.Name.view()) + ": " + what);
      }
      if (plan.empty()) out_.Line("no changes");
      return 0;
    }
    if (plan.empty()) {
      out_.Line("no changes");
      return 0;
    }
    if (const std::optional<std::string> on_line = AnyoneOnLine()) {
      Refuse(io_, Shown(*on_line) + " is on line (USERON.BBS): no user imported");
    }
    // The board's rule settled before the first write (and any lock) of the import.
    for (const Planned& planned : plan) rules_.NameCaseForRecord(planned.result);
    writer_.RefuseWithoutIndex();
    if (users_.SizeInBytes() % kRecordSize != 0 &&
        std::any_of(plan.begin(), plan.end(), [](const Planned& p) { return p.number < 0; })) {
      Refuse(io_, std::string(kUsersFileName) +
                      " ends in a partial record (the board may be writing it): nothing written");
    }
    for (const Planned& planned : plan) {
      // A record and its index entry are written together: a signal waits.
      const SignalEndingsWait record_in_step;
      if (planned.number >= 0) {
        writer_.SaveOver(users_, planned.number, planned.on_disk, planned.result);
        writer_.Report(out_, "import", planned.number, planned.on_disk.Name.view(), planned.changes,
                       planned.other_bytes ? "bytes outside the named fields" : "");
      } else {
        UserRecord record = planned.result;
        const int64_t number = writer_.Append(users_, record, KeepsCenturyTexts());
        writer_.Report(out_, "import", number, planned.result.Name.view(), {}, "added");
      }
    }
    return 0;
  }

  // The first name USERON.BBS holds, if any.
  std::optional<std::string> AnyoneOnLine() {
    const std::string online = board_.main_path + kUsersOnlineFileName;
    if (!platform_.files.Exists(online)) return std::nullopt;
    std::optional<std::string> found;
    platform_.files.ReadBlocks(online, 306 * kOnlineRecordSize, [&](std::string_view block) {
      for (size_t at = 0; !found && at + kOnlineRecordSize <= block.size();
           at += kOnlineRecordSize) {
        std::string name = OnlineRecordName(block.substr(at));
        if (!name.empty()) found = std::move(name);
      }
      return !found;
    });
    return found;
  }

  int Check() {
    int other_problems = 0;  // those a rebuilt index does not mend
    bool index_problem = false;
    auto problem = [&](const std::string& line) {
      ++other_problems;
      out_.Line(line);
    };
    auto index_trouble = [&](const std::string& line) {
      index_problem = true;
      out_.Line(line);
    };
    // A file of the board's beside another whose name differs only in case
    // (or in a folder so beside another): no program of the toolkit writes it.
    std::vector<std::string> twins_told;
    for (const std::string& name :
         {board_.users_path + kUsersFileName, board_.users_path + kUsersIndexFileName,
          board_.users_path + kLastReadFileName, board_.users_path + kUsersXiFileName,
          board_.main_path + kUsersOnlineFileName, std::string(kActivityLogName)}) {
      const std::optional<CaseTwins> twins = platform_.files.CaseTwinsOf(name);
      if (!twins ||
          std::find(twins_told.begin(), twins_told.end(), twins->other) != twins_told.end()) {
        continue;
      }
      twins_told.push_back(twins->other);
      problem(ShownArgument(twins->chosen) + " and " + ShownArgument(twins->other) +
              ": names that differ only in case, one name to the board: nothing is written "
              "to either (rename or remove the one the board does not use)");
    }
    const int64_t size = users_.SizeInBytes();
    const int64_t count = size / kRecordSize;
    if (size % kRecordSize != 0) {
      problem(std::string(kUsersFileName) + ": " + std::to_string(size) + " bytes, " +
              std::to_string(count) + " whole records and " + std::to_string(size % kRecordSize) +
              " bytes more");
    }
    const std::string index_name = board_.users_path + kUsersIndexFileName;
    std::string index;
    if (!platform_.files.Exists(index_name)) {
      index_trouble(std::string(kUsersIndexFileName) + " is missing");
    } else {
      index = platform_.files.ReadAll(index_name);
      if (index.size() != static_cast<size_t>(count) * kIndexRecordSize) {
        index_trouble(std::string(kUsersIndexFileName) + ": " + std::to_string(index.size()) +
                      " bytes, not one 8-byte entry for each of the " + std::to_string(count) +
                      " users");
      }
    }
    // The companions that keep one record per user, when the board has them.
    const std::pair<const char*, size_t> companions[] = {{kLastReadFileName, kLastReadRecordSize},
                                                         {kUsersXiFileName, kUsersXiRecordSize}};
    for (const auto& [name, record_size] : companions) {
      const std::optional<int64_t> bytes = platform_.files.SizeOf(board_.users_path + name);
      if (bytes && *bytes != count * static_cast<int64_t>(record_size)) {
        problem(std::string(name) + ": " + std::to_string(*bytes) + " bytes, not one " +
                std::to_string(record_size) + "-byte record for each of the " +
                std::to_string(count) + " users: not in step with " + kUsersFileName);
      }
    }
    // Names by a hash of their upper-cased form, so that a board of any size
    // takes 16 bytes a user; equal hashes are compared again by name.
    std::vector<std::pair<size_t, int64_t>> names;
    names.reserve(static_cast<size_t>(count));
    const bool have_index = platform_.files.Exists(index_name);
    // Entries that do not fit both rules, judged once the board's rule is known.
    std::vector<std::pair<int64_t, EntryFit>> unfit;
    IndexEvidence board_entries;
    ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
      const std::string_view name = NamedFieldViewIn(image, *name_field_);
      const size_t at = static_cast<size_t>(number) * kIndexRecordSize;
      if (have_index && at + kIndexRecordSize <= index.size()) {
        const IndexRecord entry = DecodeIndexRecord(std::string_view(index).substr(at));
        board_entries.Take(name, NamedFieldViewIn(image, *handle_field_), entry);
        const EntryFit fit = FitOf(image, entry);
        if (!(fit.ascii && fit.cp437)) unfit.emplace_back(number, fit);
      }
      if (!name.empty()) names.emplace_back(ComparedNameHash(name), number);
      return true;
    });
    rules_.SettleNameCase(board_entries.Shows());
    const NameCase rule = rules_.Rule();
    const std::optional<NameCase> entries_rule = board_entries.Shows();
    for (const auto& [number, fit] : unfit) {
      const std::string entry =
          std::string(kUsersIndexFileName) + " entry " + std::to_string(number) + ": ";
      if (!fit.ascii && !fit.cp437) {
        index_trouble(entry + "not the checksums of the Name and Handle of record " +
                      std::to_string(number));
        continue;
      }
      const NameCase other = fit.ascii ? NameCase::kAsciiOnly : NameCase::kCp437;
      if (other == rule) continue;
      std::string line = entry + "the checksums of the Name and Handle of record " +
                         std::to_string(number) + " upper-cased by the " + NameCaseName(other) +
                         " rule, not the board's " + NameCaseName(rule) + " rule";
      if (entries_rule == other) {
        // The board's own entries are of that rule: the setting is at odds
        // with them, and the repair keeps what the board wrote.
        problem(line + " (" + kNameCaseVariable + "; the board's own entries are of the " +
                NameCaseName(other) + " rule, which --repair-index keeps)");
      } else {
        index_trouble(line);
      }
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size();) {
      size_t end = i + 1;
      while (end < names.size() && names[end].first == names[i].first) ++end;
      if (end - i > 1) ReportSameNames(names, i, end, problem);
      i = end;
    }
    if (options_.repair_index && index_problem) {
      const int64_t entries = RepairIndex(rule, entries_rule);
      const std::string done =
          std::string(kUsersIndexFileName) + " rebuilt: " + std::to_string(entries) + " entries";
      writer_.log().LogLine(std::string(kProgram) + ": check: " + done);
      out_.Line(done);
      return other_problems > 0 ? kRefused : 0;
    }
    if (other_problems == 0 && !index_problem) {
      out_.Line("no problems: " + std::to_string(count) + " users");
      return 0;
    }
    return kRefused;
  }

  // Which rules an index entry fits: the keys of the record's Name and
  // Handle upper-cased by each.
  struct EntryFit {
    bool ascii = false;
    bool cp437 = false;
  };
  EntryFit FitOf(std::string_view image, const IndexRecord& entry) const {
    const std::string_view name = NamedFieldViewIn(image, *name_field_);
    const std::string_view handle = NamedFieldViewIn(image, *handle_field_);
    auto fits = [&](NameCase rule) {
      return entry.NameCrc == NameKey(name, rule) && entry.HandleCrc == NameKey(handle, rule);
    };
    EntryFit fit;
    fit.ascii = fits(NameCase::kAsciiOnly);
    fit.cp437 = RulesDifferFor(name) || RulesDifferFor(handle) ? fits(NameCase::kCp437) : fit.ascii;
    return fit;
  }

  // The index made anew from USERS.BBS under the lock an add takes (on the
  // end of USERS.BBS, here on all of it, so that no save of a record starts
  // either) and a lock on the whole index, both held from the read to the
  // rename: an add or a rename meanwhile waits, and what one did before is
  // read here. An entry that fits `rule`, or the rule the board's own
  // entries showed, stays as it is (what the board wrote is never turned
  // into the other rule); every other entry gets the keys by `rule`.
  // Returns the number of entries.
  int64_t RepairIndex(NameCase rule, std::optional<NameCase> entries_rule) {
    FileLayer& files = platform_.files;
    const std::string users_name = board_.users_path + kUsersFileName;
    const std::string index_name = board_.users_path + kUsersIndexFileName;
    const bool have_index = files.Exists(index_name);
    // Never closed meanwhile: a closed descriptor of a file gives up the
    // process's locks on it (the passes read through scan_, kept open).
    const std::unique_ptr<RangeLock> users_lock =
        files.TryLockRange(users_name, 0, static_cast<size_t>(INT64_MAX));
    const std::unique_ptr<RangeLock> index_lock =
        users_lock == nullptr || !have_index
            ? nullptr
            : files.TryLockRange(index_name, 0, static_cast<size_t>(INT64_MAX));
    if (users_lock == nullptr || (have_index && index_lock == nullptr)) {
      Refuse(io_, std::string("the user files are locked by another program: ") +
                      kUsersIndexFileName + " not rebuilt");
    }
    int64_t count = 0;
    auto produce = [&](LockedSource* old_index, ReplaceSink& sink) {
      // Read again under the locks: users added or renamed since the check.
      count = scan_->RecordCount();
      std::string old_entries;
      std::string block;
      ForEachRecord(*scan_, [&](int64_t number, std::string_view image) {
        const int64_t in_block = number % kRecordsPerBlock;
        if (in_block == 0) {
          if (old_index != nullptr) {
            old_index->ReadInto(number * static_cast<int64_t>(kIndexRecordSize),
                                static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize,
                                old_entries);
          }
        }
        const size_t at = static_cast<size_t>(in_block) * kIndexRecordSize;
        std::string entry = EncodeIndexRecord(IndexRecordFor(DecodeUserRecord(image), rule));
        if (old_index != nullptr && at + kIndexRecordSize <= old_entries.size()) {
          const std::string_view old_entry =
              std::string_view(old_entries).substr(at, kIndexRecordSize);
          const EntryFit fit = FitOf(image, DecodeIndexRecord(old_entry));
          const bool board_written =
              entries_rule && (*entries_rule == NameCase::kCp437 ? fit.cp437 : fit.ascii);
          if (board_written) entry = std::string(old_entry);
        }
        block += entry;
        if (block.size() >= static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize) {
          sink.Write(block);
          block.clear();
        }
        return true;
      });
      sink.Write(block);
    };
    if (have_index) {
      files.RewriteUnderLock(
          index_name, std::string(kUsersIndexFileName) + ".kav-tmp-",
          [&](LockedSource& source, ReplaceSink& sink) { produce(&source, sink); });
    } else {
      files.ReplaceStreamed(index_name, [&](ReplaceSink& sink) { produce(nullptr, sink); });
    }
    return count;
  }

  // Records of one hash group that truly share a Name, one line a Name.
  void ReportSameNames(const std::vector<std::pair<size_t, int64_t>>& names, size_t from, size_t to,
                       const std::function<void(const std::string&)>& problem) {
    std::vector<std::pair<std::string, int64_t>> group;
    for (size_t i = from; i < to; ++i) {
      group.emplace_back(ComparedName(users_.Load(names[i].second).Name.view()), names[i].second);
    }
    std::sort(group.begin(), group.end());
    for (size_t i = 0; i < group.size();) {
      size_t end = i + 1;
      while (end < group.size() && group[end].first == group[i].first) ++end;
      if (end - i > 1) {
        std::string records;
        for (size_t k = i; k < end; ++k) {
          if (k > i) records += k + 1 == end ? " and " : ", ";
          records += std::to_string(group[k].second);
        }
        problem("records " + records +
                " have the same Name: " + Shown(users_.Load(group[i].second).Name.view()));
      }
      i = end;
    }
  }

  // Whether the board keeps century texts, the file read for it once a run.
  BoardKeepsCenturyTexts KeepsCenturyTexts() {
    return [this] {
      if (!keeps_century_texts_) keeps_century_texts_ = AnyUserHasCenturyText(users_);
      return *keeps_century_texts_;
    };
  }

  Platform& platform_;
  ShellIo& io_;
  Options options_;
  Board board_;
  BoardUserRules rules_;
  UsersFile users_;
  std::optional<bool> keeps_century_texts_;
  // The same file for the passes over every record.
  std::unique_ptr<RecordFile> scan_;
  Writer writer_;
  Output out_;
  const NamedUserField* name_field_ = FindNamedUserField("Name");
  const NamedUserField* handle_field_ = FindNamedUserField("Handle");
};

}  // namespace

std::string KavuserUsage() {
  std::string usage =
      "Usage: kavuser [--users FOLDER] COMMAND [ARGUMENTS]\n"
      "\n"
      "The board's users from the shell. Run in the folder that holds KAV-EDIT.CFG:\n"
      "the users folder is its line 4 (through the drive mapping), or the host\n"
      "folder given with --users.\n"
      "\n"
      "Commands:\n"
      "  list [--json] [--where FIELD=TEXT]...  one line per user\n"
      "  show USER [--json]                     every field of one user\n"
      "  set USER FIELD=VALUE...                change fields\n"
      "  add NAME [FIELD=VALUE...]              add a user\n"
      "  passwd USER                            a new password from standard input\n"
      "  export [--output FILE]                 every user as one JSON document\n"
      "  import FILE [--apply]                  what a document changes; --apply writes it\n"
      "  check [--repair-index]                 problems of the user files\n"
      "\n"
      "USER is a record number (from 0) or a Name (case ignored).\n"
      "Exit codes: 0 done, 1 refused or a problem found, 2 a usage error or a bad value.\n"
      "\n"
      "Fields:";
  size_t column = 7;
  for (const NamedUserField& field : NamedUserFields()) {
    const size_t width = std::string_view(field.name).size() + 1;
    if (column + width > 78) {
      usage += "\n ";
      column = 1;
    }
    usage += " ";
    usage += field.name;
    column += width;
  }
  usage += "\n\nSee the manual page: man kavuser\n";
  return usage;
}

int RunKavuser(Platform& platform, ShellIo& io, const std::vector<std::string>& arguments,
               std::string* report) {
  int exit_code = 0;
  const int ending = RunProgram(
      platform,
      [&] {
        Options options = ParseOptions(io, arguments);
        Kavuser program(platform, io, std::move(options));
        exit_code = program.Run();
      },
      NothingMoreOnEnding, report);
  return ending != 0 ? ending : exit_code;
}

}  // namespace kav
