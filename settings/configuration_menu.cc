// The configuration menu: its screen, its items as one field form, the
// password gate and the password change.
#include "settings/configuration_menu.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal.h"
#include "platform/file_layer.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "records/config.h"
#include "records/password.h"
#include "records/user_record.h"
#include "terminal/ansi.h"
#include "terminal/field_form.h"
#include "terminal/key_label.h"
#include "terminal/password_gate.h"
#include "terminal/program_context.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

// Shared by the gate and the password change. If the change took more characters than the gate, a
// password could be stored that nobody could type in full.
constexpr size_t kPasswordEntry = 15;
constexpr int kPasswordMessageMs = 2000;
constexpr char kSecurityDigits[] = "0123456789";
constexpr char kFlagCharacters[] = "-X";
constexpr size_t kSecurityWidth = 5;
// Both the longest entry a flag field takes and the length EditFlags insists on, so it must equal
// the eight characters FlagString returns.
constexpr size_t kFlagWidth = 8;
// These rows follow from the order of the lines in DrawScreen: G is the thirteenth, H to K take
// rows 14 to 17 and the locked users 18 to 23. A line added there moves them all.
constexpr int kAccessRow = 13;
constexpr int kFirstFlagRow = 14;
constexpr int kFirstLockedRow = 18;
// The position of a letter is also the index into LockedUsers, and DrawScreen labels six of them,
// so letters, labels and entries must agree in number.
constexpr char kLockedKeys[] = "LMNOPQ";
constexpr char kFlagKeys[] = "HIJK";
constexpr char kWrongPasswordLog[] = "Configuration password failed";
constexpr char kSavedLog[] = "Configuration file changed ...";

// The validated, alternate and lockout columns, in the screen's order.
constexpr std::array<int, 3> kAccessColumns = {16, 39, 63};

constexpr char kLine[] = "\xC4";

// "[K] Name" in the menu's colours.
std::string ItemLabel(char key, std::string_view name) {
  return KeyInBrackets(key, ansi::kBlue) + ansi::kBrightCyan + " " + std::string(name);
}

void DrawScreen(Terminal& terminal) {
  terminal.ClearBoth();
  const std::string white = ansi::kBrightWhite;
  const std::string red = ansi::kBrightRed;
  const std::vector<std::string> rows = {
      red + "The Kavorite User/Menu/Limits Editor For RA 2.XX Configuration Menu",
      white + Repeat(kLine, 67),
      white + "Press Escape To Save And Exit Or 'X' To Exit",
      ItemLabel('A', "Sysop Name:"),
      ItemLabel('B', "BBS Name  :"),
      ItemLabel('C', "Change PWD: ") + red + "<Not Visible>",
      ItemLabel('D', "USERS.BBS Path:"),
      ItemLabel('E', "Main RA Path  :"),
      ItemLabel('F', "Config.RA Path:"),
      ansi::At(39, 10) + ItemLabel('R', "RA Log File Name: "),
      red + "               Validated Access       Alternate Access        Lockout Access",
      white + Repeat(" ", 15) + Repeat(kLine, 16) + Repeat(" ", 7) + Repeat(kLine, 16) +
          Repeat(" ", 8) + Repeat(kLine, 14),
      ItemLabel('G', "Security:"),
      ItemLabel('H', "Flags A :"),
      ItemLabel('I', "Flags B :"),
      ItemLabel('J', "Flags C :"),
      ItemLabel('K', "Flags D :"),
  };
  for (const std::string& row : rows) terminal.WriteLineBoth(row);
  for (int i = 0; i < 6; ++i) {
    terminal.WriteLineBoth(
        ItemLabel(kLockedKeys[i], "Locked User #" + std::to_string(i + 1) + " ->"));
  }
  ShowSelectPrompt(terminal, SelectAfter::kFreshScreen);
}

// An item edited in place with InputField.
FormField Item(char key, int row, int column, size_t width, std::string allowed,
               std::function<std::string()> get,
               std::function<void(const std::string& entry)> set) {
  // The one `width` is both the space drawn and the longest entry, so an edit cannot outgrow its
  // place on the screen.
  return {.key = key,
          .row = row,
          .column = column,
          .shown = static_cast<int>(width),
          .limit = width,
          .allowed = std::move(allowed),
          .input = FieldInput::kField,
          .get = std::move(get),
          .set = std::move(set)};
}

// Every item of the screen but the password, in the order the values are
// drawn. The three entries of G (and of each of H to K) share their key.
std::vector<FormField> ConfigFields(ConfigRecord& config) {
  std::vector<FormField> fields;
  auto text = [&](char key, int row, int column, size_t width, std::string& value) {
    FormField field = Item(
        key, row, column, width, TextLineCharacters(), [&value] { return value; },
        [&value](const std::string& entry) { value = entry; });
    // A directory of 50 characters gets its "\" on loading and is shown whole.
    field.cut_to_shown = false;
    fields.push_back(std::move(field));
  };
  text('A', 4, 17, 35, config.SysopName);
  text('B', 5, 17, 50, config.BbsName);
  text('D', 7, 21, 50, config.UsersPath);
  text('E', 8, 21, 50, config.MainPath);
  text('F', 9, 21, 50, config.ConfigPath);
  text('R', 10, 61, 12, config.RaLogName);
  const std::array<AccessColumn*, 3> columns = {&config.Validated, &config.Alternate,
                                                &config.Lockout};
  for (size_t c = 0; c < columns.size(); ++c) {
    AccessColumn* column = columns[c];
    fields.push_back(Item(
        'G', kAccessRow, kAccessColumns[c], kSecurityWidth, kSecurityDigits,
        [column] { return std::to_string(column->security); },
        [column](const std::string& entry) { column->security = DigitsLow16(entry); }));
    fields.back().show_stored = true;
  }
  for (size_t group = 0; group < 4; ++group) {
    for (size_t c = 0; c < columns.size(); ++c) {
      uint8_t* flags = &columns[c]->flags[group];
      FormField field = Item(
          kFlagKeys[group], kFirstFlagRow + static_cast<int>(group), kAccessColumns[c], kFlagWidth,
          kFlagCharacters, [flags] { return FlagString(*flags); },
          [flags](const std::string& entry) { *flags = ParseFlagString(entry); });
      field.no_fill = true;
      field.must_fill = true;
      field.upper_case = true;
      fields.push_back(std::move(field));
    }
  }
  for (size_t i = 0; i < config.LockedUsers.size(); ++i) {
    text(kLockedKeys[i], kFirstLockedRow + static_cast<int>(i), 23, 35, config.LockedUsers[i]);
  }
  return fields;
}

FormStyle ConfigStyle() {
  FormStyle style;
  style.value_colour = ansi::kBrightWhite;
  style.fill_colour = ansi::kMagenta;
  style.colour_each_fill = true;
  // The editors leave the value on screen as typed.
  style.redraw_after_edit = false;
  return style;
}

class ConfigurationScreen {
 public:
  ConfigurationScreen(ProgramContext& context, ConfigRecord& config)
      : context_(context),
        config_(config),
        form_(context.terminal, context.editors, ConfigFields(config), ConfigStyle()) {}

  void Run() {
    ScreenSpec screen_spec;
    screen_spec.draw = [this] {
      DrawScreen(context_.terminal);
      DrawValues();
    };
    // A chat or shell leaves this screen as it left it; the marker is for
    // the screen that comes next.
    screen_spec.watch_redraw_marker = false;
    screen_spec.before_key = [this] { EraseKeyEcho(context_.terminal); };
    screen_spec.erase_echo = false;
    auto edit_text = [this](char key) {
      form_.Edit(key);
      return After::kStay;
    };
    for (char key : std::string("ABDEFR") + kLockedKeys) {
      screen_spec.keys.push_back({key, Changes::kRecord, edit_text});
    }
    screen_spec.keys.push_back({'C', Changes::kRecord, [this](char) { return ChangePassword(); }});
    screen_spec.keys.push_back({'G', Changes::kRecord, [this](char key) { return EditEach(key); }});
    for (const char* key = kFlagKeys; *key != '\0'; ++key) {
      screen_spec.keys.push_back({*key, Changes::kRecord, [this](char k) { return EditEach(k); }});
    }
    screen_spec.keys.push_back({static_cast<char>(kKeyEscape), Changes::kNothing,
                                [this](char) { return SaveAndLeave(); }});
    screen_spec.keys.push_back({'X', Changes::kNothing, [](char) { return After::kLeave; }});
    RunScreen(context_.terminal, screen_spec);
  }

 private:
  void DrawValues() {
    std::string out;
    for (const FormField& field : form_.fields()) out += form_.ValueText(field);
    context_.terminal.WriteBoth(out);
  }

  After ChangePassword() {
    Terminal& terminal = context_.terminal;
    terminal.WriteBoth(
        Row24Text("Enter A New Password (Enter To Keep Old One) ->", ansi::kBrightRed));
    std::string entry = context_.editors.InputText(kPasswordEntry, Echo::kMasked);
    // The cursor goes back to row 24's start whether or not a message follows.
    terminal.WriteBoth(ansi::At(1, 24));
    if (!entry.empty()) {
      // Blanks belong to the password; only an entry of nothing else removes it.
      const std::string upper = UpperString(entry);
      const bool blank = Trim(upper).empty();
      config_.ConfigPassword = blank ? NoPasswordLine() : StorePassword(upper);
      terminal.WriteBoth(RefusalText("Password Changed ..."));
      terminal.Pause(kPasswordMessageMs);
      if (blank) {
        terminal.WriteBoth(RefusalText("Password Deleted ..."));
        terminal.Pause(kPasswordMessageMs);
      }
    }
    std::fill(entry.begin(), entry.end(), '\0');
    ShowSelectPrompt(terminal, SelectAfter::kRefusal);
    return After::kStay;
  }

  // The three levels in turn, each drawn again with its fill once typed;
  // the group's three flag strings in turn, each asked again until it has
  // eight characters.
  After EditEach(char key) {
    form_.EditEach(key);
    return After::kStay;
  }

  After SaveAndLeave() {
    const std::vector<std::string>& arguments = context_.arguments;
    // Only the log line depends on the first argument: none at all, or "/C" in either case, means
    // no line. The file is saved in every case. The test for an empty list must come first, as
    // arguments[0] needs an element.
    if (!arguments.empty() && UpperString(arguments[0]) != "/C") {
      context_.log.LogLine(kSavedLog);
    }
    SaveConfig(context_.files, config_);
    return After::kLeave;
  }

  ProgramContext& context_;
  ConfigRecord& config_;
  FieldForm form_;
};

// True when the menu may open: no password is set, or the one typed is it.
bool PassGate(ProgramContext& context, const ConfigRecord& config) {
  if (IsNoPasswordLine(config.ConfigPassword)) return true;
  if (PasswordGate(context, config.ConfigPassword)) return true;
  context.log.LogLine(kWrongPasswordLog);
  context.terminal.Pause(kPasswordMessageMs);
  return false;
}

}  // namespace

void ConfigurationMenu(ProgramContext& context) {
  // Comes before loading, so that a first run has a file to read.
  if (!context.files.Exists(kConfigFileName)) CreateDefaultConfig(context.files);
  // A local copy, handed by reference to the screen; unless Escape saves it, the edits end with
  // this function.
  ConfigRecord config = LoadConfig(context.files);
  if (!PassGate(context, config)) return;
  ConfigurationScreen(context, config).Run();
}

}  // namespace kav
