// Damaged board and system files, each met by every screen that reads it:
// the run goes on as the board's files allow or stops with the run-time
// error report, and never crashes, hangs or changes a file. (Run under the
// sanitizers too, as every test is.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "companions/accedit/accedit.h"
#include "companions/flagedit/flagedit.h"
#include "companions/pwdedit/pwdedit.h"
#include "core/kav_edit.h"
#include "core/testing/program_run.h"
#include "platform/file_layer.h"
#include "records/access_file.h"
#include "records/board_records.h"
#include "records/extra_info_file.h"
#include "records/flag_file.h"
#include "records/menu_record.h"
#include "records/password.h"
#include "records/user_field_names.h"
#include "records/user_record.h"
#include "testing/session.h"
#include "testing/transcript.h"
#include "testing/user_board.h"

namespace kav {
namespace {

using testing::Session;
using testing::TestBoard;

// The offsets of the text fields of a user record (their length bytes),
// from the record's one table of fields.
std::vector<size_t> UserTextOffsets() {
  std::vector<size_t> offsets;
  for (const NamedUserField& field : UserRecordFields()) {
    if (field.kind == NamedFieldKind::kText || field.kind == NamedFieldKind::kDate ||
        field.kind == NamedFieldKind::kTime) {
      offsets.push_back(field.offset);
    }
  }
  return offsets;
}

// Five of these are made from the good file's bytes by Damaged. The sparse file is stretched on
// the disk by the test itself, so its large size is never built in memory.
enum class Damage { kEmpty, kTruncated, kOneByteOver, kLengthsOverCapacity, kAllFF, kSparse };

// The names go into the failure trace. The switch has no default, which lets a compiler point out
// an enumerator added without a name; the empty string after it is there for the function to
// return on every path.
const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::kEmpty:
      return "empty";
    case Damage::kTruncated:
      return "truncated inside a record";
    case Damage::kOneByteOver:
      return "one byte over";
    case Damage::kLengthsOverCapacity:
      return "length bytes over capacity";
    case Damage::kAllFF:
      return "all 0xFF";
    case Damage::kSparse:
      return "sparse, a million records";
  }
  return "";
}

// How a file's damage is made: its record size (0: DOS text) and where its
// length bytes stand in a record.
struct Layout {
  // A constructor, not an aggregate: gcc 12 at -O3 takes the aggregate's
  // copied vector in a table of cases for one that may be left unset.
  Layout(size_t record_size, std::vector<size_t> length_bytes)
      : record_size(record_size), length_bytes(std::move(length_bytes)) {}
  size_t record_size;
  std::vector<size_t> length_bytes;
};

// Expects a good file, and for a record file at least one whole record. The result depends on
// nothing but the arguments, so a case can be repeated exactly.
std::string Damaged(const std::string& good, const Layout& layout, Damage damage) {
  std::string bytes = good;
  switch (damage) {
    case Damage::kEmpty:
      return "";
    case Damage::kTruncated:
      // Inside the last record, or inside a line of a text.
      return bytes.substr(0, layout.record_size != 0 ? bytes.size() - layout.record_size / 2
                                                     : bytes.size() / 2 + 1);
    case Damage::kOneByteOver:
      // The extra byte is a trailing piece much shorter than a record, so a reader that rounds the
      // count up would find one record too many.
      return bytes + "x";
    case Damage::kLengthsOverCapacity:
      if (layout.record_size == 0) {
        // A text's lines far past every field's width.
        std::string long_lines;
        size_t start = 0;
        while (start < bytes.size()) {
          size_t end = bytes.find("\r\n", start);
          // A last line without a line end is taken up to the end of the text.
          if (end == std::string::npos) end = bytes.size();
          // Each line keeps its own beginning, so the expected results can still name it: "Meaning
          // of A1" becomes 313 characters, of which the last 300 are W.
          long_lines += bytes.substr(start, end - start) + std::string(300, 'W') + "\r\n";
          // Steps over the two bytes of the line end. After an unended last line this goes past
          // the size, which ends the loop.
          start = end + 2;
        }
        return long_lines;
      }
      // Visits whole records and leaves a shorter tail alone. Every listed length byte then claims
      // 255 characters, while the text after it stays as it was.
      for (size_t at = 0; at + layout.record_size <= bytes.size(); at += layout.record_size) {
        for (size_t offset : layout.length_bytes) bytes[at + offset] = '\xFF';
      }
      return bytes;
    case Damage::kAllFF:
      // The size is kept, so a record file still has its full number of records. A text loses its
      // line ends and becomes one long line.
      return std::string(bytes.size(), '\xFF');
    case Damage::kSparse:
      return bytes;  // made by truncate() below
  }
  return bytes;
}

// Every file below the board, by its path there.
std::map<std::string, std::string> Snapshot(const TestBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  const fs::path root = board.Path("");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative == "system/KAVED.LOG") continue;  // appended to by every run
    // A file above 1,048,576 bytes is not read whole, since the sparse one would fill memory with
    // zeros for every snapshot.
    if (entry.file_size() > (1 << 20)) {
      // A sparse giant: its size, its time of change and its first record.
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(4096, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      // A change behind the first 4096 bytes of such a file shows through its size or its time of
      // change, not through its content.
      files[relative] = std::to_string(entry.file_size()) + " " +
                        std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                        head;
      continue;
    }
    files[relative] = board.Read(relative);
  }
  return files;
}

// Each value picks the program, its arguments and the keys in Run. The door session is typed by
// the caller, the other two at the local keyboard.
enum class Screens {
  kDoorUserEditor,  // start-up in door mode, the user editor, stepping, out
  kReset,           // the reset of locked users
  kPwdedit,         // pwdedit, answering N
};

// One damaged file met by one set of screens. The same file may stand in several cases, as
// PASSWORD.KAV does.
struct Case {
  std::string file;
  Layout layout;
  Screens screens;
  // Each damage and the outcome it gives: "exit N", "waits for Enter" or
  // the run-time error report.
  std::vector<std::pair<Damage, std::string>> damages;
};

// The board is written by the test and not by a constructor, because it has to be made anew for
// each damage.
class HostileFilesTest : public ::testing::Test {
 protected:
  // A board with something in every file: three named users, one on line
  // elsewhere, a caller, locked names, switches and a password.
  void WriteBoard() {
    board_.WriteMinimalBoard("Sysop Sam", 3);
    std::string users;
    // The record with Cy Cole's name in USERON.BBS below makes the third of these users the one
    // who is on line, and the lock file names the second, so stepping through the editor meets an
    // ordinary, a locked and an on-line user.
    for (const char* name : {"Ann Arbor", "Bob Baker", "Cy Cole"}) {
      UserRecord user;
      user.Name.Set(name);
      user.Handle.Set("handle");
      users += EncodeUserRecord(user);
    }
    board_.Write("drive_c/RA/USERS.BBS", users);
    board_.Write("drive_c/RA/USERON.BBS",
                 EncodeOnlineRecord("Cy Cole") + EncodeOnlineRecord("") + EncodeOnlineRecord(""));
    // The exchange record carries a complete user record for the caller, which gives its text
    // fields length bytes to damage as well.
    UserRecord caller;
    caller.Name.Set("John Smith");
    board_.Write("drive_c/RA/EXITINFO.BBS", MakeExitInfo(caller, 1));
    board_.Write("system/KAV-LOCK.DAT", ";locked\r\nBob Baker\r\nSomeone Else\r\n");
    board_.Write("system/kav-edit.ctl", ";switches\r\nYES\r\nYES\r\nYES\r\n");
    // Stored scrambled, as the password file holds it, so that the undamaged form is a valid one.
    board_.Write("system/PASSWORD.KAV", ScramblePassword("SECRET") + "\r\n");
  }

  // The run's outcome: "exit N" or the run-time error report.
  std::string Run(Screens screens) {
    Session session(board_);
    int code = 0;
    std::string report;
    try {
      switch (screens) {
        case Screens::kDoorUserEditor: {
          // Enter leaves the banner and U opens the editor; two steps forward and one back read
          // neighbouring records in both directions, then Escape and Q lead out.
          for (const char* key : {"\r", "U", ">", ">", "<", "\x1b", "Q"}) {
            session.script().Caller(key);
          }
          KavEdit program(session.platform());
          code = program.Run({});
          report = program.ending_report();
          break;
        }
        case Screens::kReset: {
          // The run is local, so the sysop answers the banner, chooses R and types the rest. The
          // last Q leaves from the main menu, which the reset must therefore give back.
          session.script().Local("\r").Local("R").Local("x\r").Local("\r").Local("Q");
          KavEdit program(session.platform());
          code = program.Run({"/L"});
          report = program.ending_report();
          break;
        }
        case Screens::kPwdedit:
          session.script().Local("N");
          code = RunPwdedit(session.platform(), &report);
          break;
      }
    } catch (const std::exception& stuck) {
      // The session's script ran out while the program waits for a key: a
      // wait that has no inactivity limit (Press Enter) is the Parts' own.
      const std::string screen = session.local().ToUtf8();
      if (screen.find("Press Enter To Continue ...") != std::string::npos) return "waits for Enter";
      // This text matches no expected outcome, so the case fails and the message shows the screen
      // on which the program was left waiting.
      return std::string("stuck: ") + stuck.what() + "\n" + screen;
    }
    // The report's first line; what follows explains the board's files to
    // the sysop on standard error.
    report = report.substr(0, report.find('\n'));
    // A report counts only together with a failing exit code. A failing code without a report
    // comes out as "exit N", which differs from the expected outcomes and so is noticed too.
    if (code != 0 && !report.empty()) {
      // The report must carry the same number as the exit code: code 100 needs a text that starts
      // with "Runtime error 100 at ".
      EXPECT_EQ(report.rfind("Runtime error " + std::to_string(code) + " at ", 0), 0u) << report;
      return report;
    }
    return "exit " + std::to_string(code);
  }

  TestBoard board_;
};

TEST_F(HostileFilesTest, EveryDamagedFileGivesItsOutcomeAndChangesNothing) {
  const std::vector<size_t> user_lengths = UserTextOffsets();
  std::vector<size_t> exit_info_lengths;
  for (size_t offset : user_lengths) exit_info_lengths.push_back(kExitInfoUserOffset + offset);
  const std::string kExit = "exit 0";
  const std::string kEnter = "waits for Enter";
  // Every damage runs normally: the usual outcome of a text or record file.
  auto all_fine = [&](std::string empty = "exit 0") {
    return std::vector<std::pair<Damage, std::string>>{{Damage::kEmpty, empty},
                                                       {Damage::kTruncated, kExit},
                                                       {Damage::kOneByteOver, kExit},
                                                       {Damage::kLengthsOverCapacity, kExit},
                                                       {Damage::kAllFF, kExit}};
  };
  auto whole_record_needed = [&](const std::string& report) {
    return std::vector<std::pair<Damage, std::string>>{{Damage::kEmpty, report},
                                                       {Damage::kTruncated, report},
                                                       {Damage::kOneByteOver, kExit},
                                                       {Damage::kLengthsOverCapacity, kExit},
                                                       {Damage::kAllFF, kExit}};
  };
  std::vector<std::pair<Damage, std::string>> users = all_fine(kEnter);  // "holds no users!"
  users.push_back({Damage::kSparse, kExit});
  const Case cases[] = {
      {"drive_c/RA/USERS.BBS", {kUserRecordSize, user_lengths}, Screens::kDoorUserEditor, users},
      {"drive_c/RA/USERON.BBS", {kOnlineRecordSize, {0}}, Screens::kDoorUserEditor, all_fine()},
      {"drive_c/RA/EXITINFO.BBS",
       {kExitInfoSize, exit_info_lengths},
       Screens::kDoorUserEditor,
       whole_record_needed("Runtime error 100 at read C:\\RA\\exitinfo.bbs")},
      {"drive_c/RA/CONFIG.RA",
       {kConfigRaSize, {kConfigRaDirectoryOffset}},
       Screens::kDoorUserEditor,
       whole_record_needed("Runtime error 100 at read C:\\RA\\CONFIG.RA")},
      // No port on line 4: no caller's line, so the banner waits for the sysop.
      {"drive_c/RA/DORINFO1.DEF",
       {0, {}},
       Screens::kDoorUserEditor,
       {{Damage::kEmpty, kEnter},
        {Damage::kTruncated, kExit},
        {Damage::kOneByteOver, kExit},
        {Damage::kLengthsOverCapacity, kExit},
        {Damage::kAllFF, kEnter}}},
      {"system/KAV-EDIT.CFG",
       {0, {}},
       Screens::kDoorUserEditor,
       {{Damage::kEmpty, kExit},
        {Damage::kTruncated, kExit},
        {Damage::kOneByteOver, kExit},
        {Damage::kLengthsOverCapacity, "Runtime error 106 at read KAV-EDIT.CFG line 7"},
        {Damage::kAllFF, kExit}}},
      {"system/kav-edit.ctl", {0, {}}, Screens::kDoorUserEditor, all_fine()},
      {"system/KAV-LOCK.DAT", {0, {}}, Screens::kDoorUserEditor, all_fine()},
      {"system/PASSWORD.KAV", {0, {}}, Screens::kReset, all_fine()},
      {"system/PASSWORD.KAV", {0, {}}, Screens::kPwdedit, all_fine()},
  };
  for (const Case& c : cases) {
    for (const auto& [damage, outcome] : c.damages) {
      SCOPED_TRACE(c.file + ", " + DamageName(damage) +
                   (c.screens == Screens::kPwdedit ? " (pwdedit)" : ""));
      std::filesystem::remove_all(board_.Path(""));
      std::filesystem::create_directories(board_.Path("system"));
      WriteBoard();
      board_.Write(c.file, Damaged(board_.Read(c.file), c.layout, damage));
      if (damage == Damage::kSparse) {
        ASSERT_EQ(truncate(board_.Path(c.file).c_str(),
                           static_cast<off_t>(1'000'000 * c.layout.record_size)),
                  0);
      }
      const std::map<std::string, std::string> before = Snapshot(board_);
      EXPECT_EQ(Run(c.screens), outcome);
      EXPECT_TRUE(before == Snapshot(board_)) << "a file changed";
    }
  }
}

// --- The editors, the companions and the viewers ---

// A text as a test message can hold it: control codes and bytes past 126
// as \xNN, a run of four or more of one byte as "<byte>*<count>".
std::string Shown(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    // Made unsigned first: a plain char above 127 may be negative and would then pass for a
    // control code and give a wrong index into kHex.
    const auto byte = static_cast<unsigned char>(text[i]);
    std::string one(1, text[i]);
    // The tilde, 126, is the last byte shown as itself; DEL and everything above it is written in
    // hex.
    if (byte < 32 || byte > 126) {
      static const char kHex[] = "0123456789ABCDEF";
      one = std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    // Eight dashes come out as "-*8" and thirty blanks as " *30", while three blanks stay three
    // blanks. A run of escaped bytes is shortened the same way, as in "\xFF*70".
    if (run >= 4) {
      out += one + "*" + std::to_string(run);
      i += run;
    } else {
      out += one;
      ++i;
    }
  }
  return out;
}

// The rest of the first row of `screen` that starts with `label`, and of the
// rows it runs on to (up to the next row that starts with `until`), blanks
// at its end taken off; "-" when no row starts with it.
std::string AfterLabel(const Screen& screen, const std::string& label,
                       const std::string& until = "[") {
  // RowAt gives a row without its trailing blanks, so the row of an empty field ends before the
  // blank that ends the label. The search therefore uses the label without it: "[8] D8: " also
  // finds a row that reads "[8] D8:".
  const std::string trimmed = label.substr(0, label.find_last_not_of(' ') + 1);
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::string text = testing::RowAt(screen, row);
    if (text.rfind(trimmed, 0) != 0) continue;
    // The length is held to the row's own, because substr throws when it starts past the end. An
    // empty field then gives an empty value and not "-".
    std::string value = text.substr(std::min(label.size(), text.size()));
    // Goes on only when label and value together fill all 80 columns, the sign that the text ran
    // over the edge. It stops at a row that starts with the next label.
    for (int next = row + 1; next <= Screen::kRows && value.size() + label.size() >= 80 &&
                             screen.RowText(next).substr(0, until.size()) != until;
         ++next) {
      value += testing::RowAt(screen, next);
      // A row that is not full is the last of the value; it has been added already.
      if (testing::RowAt(screen, next).size() < 80) break;
    }
    return Shown(value);
  }
  // The mark for a label that is not on the screen at all, for instance because its row has
  // scrolled away, which an empty value would hide.
  return "-";
}

// The first line of the transcript that starts with `prefix`, or "-".
std::string LineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines) {
    // The first match wins, so for a line that is drawn several times in a session this is its
    // earliest form.
    if (line.rfind(prefix, 0) == 0) return Shown(line);
  }
  return "-";
}

int Count(std::string_view text, std::string_view part) {
  int count = 0;
  // Moves on by one character after each hit, so overlapping hits count separately: "aa" is found
  // twice in "aaa". The parts searched for here cannot overlap themselves, which makes it a plain
  // count.
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

int LinesMatching(const std::vector<std::string>& lines, const std::regex& pattern) {
  int count = 0;
  // A line counts once, however often the pattern occurs in it.
  for (const std::string& line : lines) count += std::regex_search(line, pattern) ? 1 : 0;
  return count;
}

// One screen (or program) met with a damaged file: who types what, how the
// program is run, and what it showed, summed up in a line.
struct Visit {
  std::string name;
  // Runs before the program starts and just queues the keys. Steps that look at the screen are
  // called later, during the run, and add to `seen` by reference, so the string has to live until
  // the run is over.
  std::function<void(Session&, std::string& seen)> keys;
  // Returns the exit code and leaves the ending report in the string. With this the companions and
  // kav-edit are driven by the same code.
  std::function<int(Session&, std::string*)> run;
  // Called after the run has ended, for results that are read from everything sent and not from
  // one moment's screen.
  std::function<std::string(Session&)> seen_at_end;  // or nothing
};

int RunKavEditFor(Session& session, const std::vector<std::string>& arguments,
                  std::string* report) {
  // The program object lives only within this call, so its report is copied out before it goes.
  KavEdit program(session.platform());
  const int code = program.Run(arguments);
  *report = program.ending_report();
  return code;
}

std::function<int(Session&, std::string*)> KavEditWith(std::vector<std::string> arguments) {
  // The arguments are captured by value, since the function is called long after the vector passed
  // in has gone.
  return [arguments](Session& session, std::string* report) {
    return RunKavEditFor(session, arguments, report);
  };
}

void Keys(Session& session, bool caller, const std::vector<std::string>& steps) {
  // Each string is queued as one step, so "100\r" is a number and its Enter together.
  for (const std::string& step : steps) {
    if (caller) {
      session.script().Caller(step);
    } else {
      session.script().Local(step);
    }
  }
}

// A row per damage: what the visit gives ("exit N" or the report, then
// what it showed), and the file after it when the visit writes it.
struct DamageRow {
  // `outcome` is compared as a whole with what Run returns, including the part after " | ". Where
  // `after` is empty, the damaged file must come through the visit byte for byte.
  Damage damage;
  std::string outcome;
  std::function<std::string(const std::string& damaged, const std::string& seen)> after = {};
};

struct ScreenCase {
  std::string file;
  Layout layout;
  Visit visit;
  std::vector<DamageRow> rows;
};

// These paths serve both WriteBoard and the table of cases, which keeps the file that is written
// and the file that is damaged the same one.
const std::string kAccessFile = "system/ACCESS.KAV";
const std::string kFlagFile = "system/FLAGSTAT.KAV";
const std::string kNotesFile = "system/KAV-EDIT.USR";
const std::string kSysInfoFile = "drive_c/RA/SYSINFO.BBS";
const std::string kLanguageFile = "drive_c/RA/LANGUAGE.RA";
const std::string kMenuFile = "drive_c/RA/MENUS/MAIN.MNU";

ExtraInfoRecord Notes(const std::string& name, const std::string& date, const std::string& time,
                      const std::string& by, const std::string& comment = "") {
  // Fields not named here keep their defaults. The board's own notes and the entry expected from
  // the program are both built this way, so they can be compared byte by byte.
  ExtraInfoRecord record;
  record.UpdatedDate.Set(date);
  record.UpdatedTime.Set(time);
  record.Comment1.Set(comment);
  record.AccountName.Set(name);
  record.UpdatedBy.Set(by);
  return record;
}

// Works like HostileFilesTest, but each visit also says what it saw on the screens, and some
// visits write the damaged file on purpose.
class HostileScreensTest : public ::testing::Test {
 protected:
  // A board with every file the editors read: users (the first with flags
  // A1 and D8), templates, flag descriptions, notes, the system
  // information, two languages, a menu, the board's log.
  void WriteBoard() {
    board_.WriteMinimalBoard("Sysop Sam", 3);
    testing::WriteEditorConfig(board_);
    std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
    // Fixes the configuration at 29 lines, adding empty ones where it is shorter, so that index
    // 28, the line with the log's name, exists.
    config.resize(29);
    config[28] = "RA.LOG";
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
    UserRecord anne = testing::TestUser(1, "Anne Able");
    // The lowest bit is flag 1 and the highest flag 8 of a group: 0x01 in A is A1 and 0x80 in D is
    // D8, the first and the last of the flags.
    anne.FlagsA = 0x01;
    anne.FlagsD = 0x80;
    testing::WriteUsers(
        board_, {anne, testing::TestUser(2, "John Smith"), testing::TestUser(3, "Cy Cole")});

    std::string templates;
    // The bound is inclusive. With numbers 0 to 100 this makes 101 records, of which three have a
    // name; the undamaged list therefore shows three entries.
    for (int number = 0; number <= kLastAccessTemplate; ++number) {
      AccessTemplate record;
      if (number == 0) record.Name.Set("Newcomer");
      if (number == 1) record.Name.Set("Regular");
      if (number == 100) record.Name.Set("Last one");
      // Gives each template a security of its own, so a value on the screen tells which record was
      // read: 1000 belongs to number 100 and 10 to number 1.
      record.Security = static_cast<uint16_t>(number * 10);
      // Number 100 sets all eight flags, shown as "X*8", and the others just the first, shown as
      // "X-*7".
      record.FlagsA = number == 100 ? 0xFF : 0x01;
      templates += EncodeAccessTemplate(record);
    }
    board_.Write(kAccessFile, templates);

    std::vector<std::string> flags;
    for (int i = 0; i < kFlagCount; ++i) flags.push_back("Meaning of " + FlagName(i));
    board_.Write(kFlagFile, JoinDosLines(flags));

    // Anne Able is the first user but has the second entry, so her notes have to be found by name.
    // A cut inside the last entry leaves hers whole.
    board_.Write(kNotesFile, EncodeExtraInfo(Notes("Someone Else", "01-01-90", "09:00", "Dale")) +
                                 EncodeExtraInfo(Notes("Anne Able", "01-02-93", "10:11",
                                                       "John Smith", "pays by cheque")) +
                                 EncodeExtraInfo(Notes("Cy Cole", "03-04-93", "12:13", "Dale")));

    SysInfoRecord sysinfo;
    sysinfo.TotalCalls = 14873;
    sysinfo.LastCaller.Set("Linda Castellano");
    board_.Write(kSysInfoFile, EncodeSysInfo(sysinfo));

    std::string languages;
    // Both languages lead to the same menu folder, so either of them would reach MAIN.MNU; the
    // visit takes the first.
    for (const auto& [name, menus] :
         {std::pair<const char*, const char*>{"English", "C:\\RA\\MENUS"},
          {"Deutsch", "C:\\RA\\MENUS"}}) {
      LanguageRecord record;
      record.Name.Set(name);
      record.MenuDirectory.Set(menus);
      record.TextDirectory.Set("C:\\RA\\TEXT");
      languages += EncodeLanguageRecord(record);
    }
    board_.Write(kLanguageFile, languages);

    MenuFile menu;
    menu.prompt.Display.Set("Select:");
    for (const char* text : {"[M]essages", "[F]iles", "[G]oodbye"}) {
      MenuRecord line;
      line.Display.Set(text);
      // The hot key is the character after the opening bracket: M, F and G.
      line.HotKey.Set(std::string(1, text[1]));
      line.ActionType = 5;
      line.Data.Set("DATA");
      line.Foreground = 14;
      line.Terminal = 1;
      menu.lines.push_back(line);
    }
    board_.Write(kMenuFile, EncodeMenuFile(menu));
  }

  // The visit's outcome: "exit N" or the run-time error report, "waits
  // for Enter" or "stuck: ..." when it waits after its keys ran out; then
  // what it showed.
  std::string Run(const Visit& visit) {
    Session session(board_);
    // Declared outside the visit because the queued steps keep a reference to it while the program
    // runs.
    std::string seen;
    visit.keys(session, seen);
    std::string outcome;
    try {
      std::string report;
      const int code = visit.run(session, &report);
      // With no line break, find gives npos and the whole report is kept.
      report = report.substr(0, report.find('\n'));
      if (code != 0 && !report.empty()) {
        EXPECT_EQ(report.rfind("Runtime error " + std::to_string(code) + " at ", 0), 0u) << report;
        outcome = report;
      } else {
        outcome = "exit " + std::to_string(code);
      }
    } catch (const std::exception& stuck) {
      const std::string screen = session.local().ToUtf8();
      if (screen.find("Press Enter To Continue ...") != std::string::npos) return "waits for Enter";
      return std::string("stuck: ") + stuck.what() + "\n" + screen;
    }
    // Reached when the program has ended by itself; a run that is left waiting returns above
    // without a summary.
    if (visit.seen_at_end) seen += visit.seen_at_end(session);
    // The parts are joined with " | ", the mark at which RunCases separates them again.
    return seen.empty() ? outcome : outcome + " | " + seen;
  }

  void RunCases(const std::vector<ScreenCase>& cases) {
    for (const ScreenCase& c : cases) {
      for (const DamageRow& row : c.rows) {
        SCOPED_TRACE(c.file + ", " + DamageName(row.damage) + ", " + c.visit.name);
        // Every row starts from a newly written board, as visits may change the file and leave a
        // log behind.
        std::filesystem::remove_all(board_.Path(""));
        std::filesystem::create_directories(board_.Path("system"));
        WriteBoard();
        const std::string damaged = Damaged(board_.Read(c.file), c.layout, row.damage);
        board_.Write(c.file, damaged);
        std::map<std::string, std::string> before = Snapshot(board_);
        const std::string outcome = Run(c.visit);
        EXPECT_EQ(outcome, row.outcome);
        if (row.after) {
          // Splits at the first " | ", so a summary may contain the same mark further on, as the
          // language list's does. The 3 is the length of the mark.
          const size_t bar = outcome.find(" | ");
          const std::string seen = bar == std::string::npos ? "" : outcome.substr(bar + 3);
          const std::string expected = row.after(damaged, seen);
          // Both sides go through Shown so that a difference can be read in the message. A file
          // that does not exist counts as empty.
          EXPECT_EQ(Shown(board_.Has(c.file) ? board_.Read(c.file) : ""), Shown(expected))
              << "the file as the visit writes it";
          // The written file has been checked, so its new content is taken into the old snapshot.
          // The comparison below then covers the rest of the board and still finds any other file
          // touched.
          before[c.file] = board_.Read(c.file);
        }
        EXPECT_TRUE(before == Snapshot(board_)) << "a file changed";
      }
    }
  }

  TestBoard board_;
};

// The templates in the user editor: the last one shown for a Yes or No
// (N), then the list of named ones with its pauses.
Visit TemplatesVisit() {
  return {"templates applied and listed",
          [](Session& session, std::string&) {
            Keys(session, true, {"\r", "U", ".", "T", "100\r", "N", ".", "T", "L\r"});
            // Seven Enters are more than the longest list takes: its summary counts 6 prompts, and
            // one of those is the banner's, answered by the first key. The spare ones do not keep
            // the shorter visits from ending with exit 0.
            Keys(session, true, std::vector<std::string>(7, "\r"));
            Keys(session, true, {"\x1b", "Q"});
          },
          KavEditWith({}),
          [](Session& session) {
            const std::vector<std::string> lines = testing::Transcript(session.link().sent());
            // LineStarting takes the first such line of the session. Template 100 is shown for the
            // Yes or No before the list, which is why these lines are labelled "100: ".
            return "100: " + LineStarting(lines, "Security: ") + " " +
                   LineStarting(lines, "Flags A : ") + "; listed " +
                   std::to_string(LinesMatching(lines, std::regex("^[0-9]+\\]"))) + ", the last " +
                   [&] {
                     std::string last = "-";
                     // Overwrites the value on each match, so the last entry of the list remains.
                     for (const std::string& line : lines) {
                       if (std::regex_search(line, std::regex("^[0-9]+\\]"))) last = Shown(line);
                     }
                     return last;
                   }() +
                   "; pauses " +
                   std::to_string(Count(session.link().sent(), "Press Enter To Continue ..."));
          }};
}

// accedit shows record 0, steps to record 1 (writing record 0) and leaves
// (writing record 1).
Visit AcceditVisit() {
  auto record = [](Session& session) {
    return AfterLabel(session.local(), "Record: ") + " " +
           AfterLabel(session.local(), "[A] Acc. Name: ") + " " +
           AfterLabel(session.local(), "[B] Security : ") + " " +
           AfterLabel(session.local(), "[C] Flags A  : ");
  };
  return {
      "accedit",
      [record](Session& session, std::string& seen) {
        // The lambda `record` is captured by value because this step runs after AcceditVisit has
        // returned; the session and `seen` belong to Run and are still there, so references to
        // them will do.
        session.script().Then([&session, &seen, record] { seen += record(session); });
        session.script().Local(">");
        session.script().Then([&session, &seen, record] { seen += "; " + record(session); });
        session.script().Local("\x1b");
      },
      [](Session& session, std::string* report) { return RunAccedit(session.platform(), report); },
      nullptr};
}

// Records 0 and 1 as accedit writes them back: as they were read, or
// empty where the file did not hold them whole.
std::string AcceditWritesTheFirstTwo(const std::string& damaged, const std::string&) {
  // Compares with the size of two records, as only those are visited. In the truncated case the
  // cut lies in the last record, far behind them, and the incomplete tail has to survive the
  // writing as well.
  if (damaged.size() >= 2 * kAccessRecordSize) return damaged;
  // The one damage in the table that leaves fewer than two records is the empty file; any other
  // short input would make the expectation below meaningless. Stepping and leaving then produces
  // two records of zeros.
  EXPECT_EQ(damaged.size(), 0u);
  return std::string(2 * kAccessRecordSize, '\0');
}

// The descriptions of the first user's flags (A1 and D8), then of all 32.
Visit FlagTextsVisit() {
  return {"flag descriptions",
          [](Session& session, std::string&) {
            Keys(session, true, {"\r", "U", ".", "S", "\r", "\r", "\r", ".", "F"});
            Keys(session, true, {"\r", "\r", "\r", "\r", "\x1b", "Q"});
          },
          KavEditWith({}),
          [](Session& session) {
            const std::vector<std::string> lines = testing::Transcript(session.link().sent());
            int a1 = 0;
            // A1 belongs to the first user, so it is listed once among her flags and once among
            // all, giving 2. C5 is not hers and can come only from the full list. Cutting the text
            // in half leaves the sixteen lines of groups A and B, so C5 and D8 then have no
            // description.
            for (const std::string& line : lines) a1 += line.rfind("A1: ", 0) == 0 ? 1 : 0;
            return LineStarting(lines, "A1: ") + "; " + LineStarting(lines, "C5: ") + "; " +
                   LineStarting(lines, "D8: ") + "; A1 shown " + std::to_string(a1) + " times";
          }};
}

// flagedit's group A and group D, left without saving.
Visit FlageditVisit() {
  return {
      "flagedit",
      [](Session& session, std::string& seen) {
        // The local screen is read while group A is open, because opening another group replaces
        // it.
        session.script().Local("A").Then([&session, &seen] {
          seen += AfterLabel(session.local(), "[1] A1: ") + "; " +
                  AfterLabel(session.local(), "[8] A8: ");
        });
        // Q goes back from group A to the choice of groups before D opens the last one, whose
        // eighth line is the last of the text.
        session.script().Local("Q").Local("D").Then(
            [&session, &seen] { seen += "; " + AfterLabel(session.local(), "[8] D8: "); });
        // The first Q leaves group D, the second the program, and N declines to save. The rows for
        // this visit have no `after`, so the file must be unchanged.
        session.script().Local("Q").Local("Q").Local("N");
      },
      [](Session& session, std::string* report) { return RunFlagedit(session.platform(), report); },
      nullptr};
}

// The notes of the first user (Anne Able), closed with Q.
Visit NotesVisit() {
  return {"notes",
          [](Session& session, std::string& seen) {
            Keys(session, true, {"\r", "U", ".", "K"});
            session.script().Then([&session, &seen] {
              // Read from the caller's screen, as it is the caller who opens the notes and whose
              // name is later put on them.
              const Screen& screen = session.caller();
              seen += AfterLabel(screen, "User Account     : ") + "; " +
                      AfterLabel(screen, "Last Updated Date: ") + " " +
                      AfterLabel(screen, "Last Updated Time: ") + "; by " +
                      AfterLabel(screen, "Last Updated By  : ") + "; " +
                      AfterLabel(screen, "[A] Comment # 1  : ");
            });
            Keys(session, true, {"Q", "\x1b", "Q"});
          },
          KavEditWith({}), nullptr};
}

// Anne Able's entry was not found: a new one, dated as shown, goes after
// the whole records, and Q stamps it with the caller.
std::string NotesWithANewEntry(const std::string& damaged, const std::string& seen) {
  const std::smatch found = [&] {
    std::smatch match;
    // Takes the date and time from the summary, as in "; 02-01-94 14:05;", so the expected record
    // agrees with what was shown. The match points into `seen`, which outlives its use here.
    EXPECT_TRUE(std::regex_search(seen, match, std::regex("; ([0-9-]{8}) ([0-9:]{5});")));
    return match;
  }();
  const std::string whole =
      damaged.substr(0, damaged.size() / kExtraInfoRecordSize * kExtraInfoRecordSize);
  // The name of the caller is expected in the file although the screen showed it blank, because it
  // is set when the notes are closed.
  return whole + EncodeExtraInfo(Notes("Anne Able", found[1], found[2], "John Smith"));
}

Visit SysInfoVisit() {
  return {"system information editor",
          [](Session& session, std::string& seen) {
            Keys(session, true, {"\r", "S"});
            session.script().Then([&session, &seen] {
              // Both screens are read, the sysop's first, so the summary holds each pair of values
              // twice and a difference between the two is visible.
              for (const Screen* screen : {&session.local(), &session.caller()}) {
                // Skips the 20 columns of border and label. The row has to be at least that long,
                // since substr throws otherwise; the right-hand border of the box sees to that.
                seen += (seen.empty() ? "" : "; ") + Shown(testing::RowAt(*screen, 3).substr(20)) +
                        ", " + Shown(testing::RowAt(*screen, 4).substr(20));
              }
            });
            // The first Q leaves the editor, N answers its question without saving, and the last Q
            // quits from the menu.
            Keys(session, true, {"Q", "N", "Q"});
          },
          KavEditWith({}), nullptr};
}

// The language list, the first language's menu directory, out again.
Visit LanguagesVisit() {
  return {"language list",
          [](Session& session, std::string&) {
            // Started with /MENU, the run goes directly to the menu editor: the first Enter is for
            // the banner, and the others lead through the list and the menu's name.
            Keys(session, true, {"\r", "\r", "\r"});
          },
          KavEditWith({"/MENU"}),
          [](Session& session) {
            const std::vector<std::string> lines = testing::Transcript(session.link().sent());
            std::string listed;
            for (const std::string& line : lines) {
              if (std::regex_search(line, std::regex("^[0-9]+\\]"))) listed += Shown(line) + " ";
            }
            // The directory line shows what became of the first record's path, and the message
            // about no language tells an empty list from one that was just not drawn.
            return "listed " + listed + "| " + LineStarting(lines, "Directory: ") +
                   (Count(session.link().sent(), "holds no language!") ? " | no language" : "");
          }};
}

// MAIN.MNU's list, its first line in the line editor (left with N).
Visit MenuVisit() {
  return {"menu list and line editor",
          [](Session& session, std::string& seen) {
            Keys(session, true, {"\r", "\r", "main\r"});
            session.script().Then([&session, &seen] {
              int lines = 0;
              // Counts the rows that begin with a number and a blank, which are the menu's lines.
              // A cut in the last record brings the count from 3 down to 2.
              for (int row = 5; row <= 24; ++row) {
                lines +=
                    std::regex_search(testing::RowAt(session.caller(), row), std::regex("^[0-9]+ "))
                        ? 1
                        : 0;
              }
              seen += "listed " + std::to_string(lines) + ": " +
                      Shown(testing::RowAt(session.caller(), 5));
            });
            Keys(session, true, {"1\r"});
            session.script().Then([&session, &seen] {
              // A sample of rows from the line editor that covers its texts, the flags, the costs
              // and the terminal. They are copied whole, so a damaged field that pushes its
              // neighbours or the border aside is seen.
              for (int row : {3, 4, 9, 10, 11, 14}) {
                seen += " / " + Shown(testing::RowAt(session.caller(), row));
              }
            });
            // X leaves the line editor and N declines its change; the list is then left with Q and
            // again N. The menu file must not have been written.
            Keys(session, true, {"X", "N", "Q\r", "N"});
          },
          KavEditWith({"/MENU"}), nullptr};
}

TEST_F(HostileScreensTest, EveryDamagedFileOfTheEditorsGivesItsOutcome) {
  // The outcomes are in Shown's notation: "X-*7" is an X and seven dashes, and " *30" thirty
  // blanks. The empty file is harmless where records are looked up one by one, but gives run-time
  // error 100 for SYSINFO.BBS and MAIN.MNU, which need a whole record to begin with.
  const std::vector<ScreenCase> cases = {
      {kAccessFile,
       {kAccessRecordSize, {0}},
       TemplatesVisit(),
       {{Damage::kEmpty, "exit 0 | 100: Security: 0 Flags A : -*8; listed 0, the last -; pauses 2"},
        {Damage::kTruncated,
         "exit 0 | 100: Security: 0 Flags A : -*8; listed 2, the last 1]Regular; pauses 2"},
        {Damage::kOneByteOver,
         "exit 0 | 100: Security: 1000 Flags A : X*8; listed 3, the last 100]Last one; pauses 2"},
        {Damage::kLengthsOverCapacity,
         "exit 0 | 100: Security: 1000 Flags A : X*8; listed 101, the last 100]Last one?*62; "
         "pauses 6"},
        {Damage::kAllFF,
         "exit 0 | 100: Security: 65535 Flags A : X*8; listed 101, the last 100]\\xFF*70; pauses "
         "6"}}},
      {kAccessFile,
       {kAccessRecordSize, {0}},
       AcceditVisit(),
       {{Damage::kEmpty, "exit 0 | 0  0 -*8; 1  0 -*8", AcceditWritesTheFirstTwo},
        {Damage::kTruncated, "exit 0 | 0 Newcomer 0 X-*7; 1 Regular 10 X-*7",
         AcceditWritesTheFirstTwo},
        {Damage::kOneByteOver, "exit 0 | 0 Newcomer 0 X-*7; 1 Regular 10 X-*7",
         AcceditWritesTheFirstTwo},
        {Damage::kLengthsOverCapacity, "exit 0 | 0 Newcomer?*62 0 X-*7; 1 Regular?*63 10 X-*7",
         AcceditWritesTheFirstTwo},
        {Damage::kAllFF, "exit 0 | 0 \\xFF*70 65535 X*8; 1 \\xFF*70 65535 X*8",
         AcceditWritesTheFirstTwo}}},
      {kFlagFile,
       {0, {}},
       FlagTextsVisit(),
       {{Damage::kEmpty,
         "exit 0 | A1: No Setting Specified; C5: No Setting Specified; D8: No Setting Specified; "
         "A1 shown 2 times"},
        {Damage::kTruncated,
         "exit 0 | A1: Meaning of A1; C5: No Setting Specified; D8: No Setting Specified; A1 shown "
         "2 times"},
        {Damage::kOneByteOver,
         "exit 0 | A1: Meaning of A1; C5: Meaning of C5; D8: Meaning of D8; A1 shown 2 times"},
        {Damage::kLengthsOverCapacity,
         "exit 0 | A1: Meaning of A1W*62; C5: Meaning of C5W*62; D8: Meaning of D8W*62; A1 shown 2 "
         "times"},
        {Damage::kAllFF,
         "exit 0 | A1: \\xFF*75; C5: No Setting Specified; D8: No Setting Specified; A1 shown 2 "
         "times"}}},
      {kFlagFile,
       {0, {}},
       FlageditVisit(),
       {{Damage::kEmpty, "exit 0 | ; ; "},
        {Damage::kTruncated, "exit 0 | Meaning of A1; Meaning of A8; "},
        {Damage::kOneByteOver, "exit 0 | Meaning of A1; Meaning of A8; Meaning of D8"},
        {Damage::kLengthsOverCapacity, "exit 0 | -; Meaning of A8W*242; Meaning of D8W*242"},
        {Damage::kAllFF, "exit 0 | \\xFF*255; ; "}}},
      {kNotesFile,
       {kExtraInfoRecordSize, {0, 9, 18, 89, 160, 196}},
       NotesVisit(),
       {{Damage::kEmpty, "exit 0 | Anne Able; 02-01-94 14:05; by ; ", NotesWithANewEntry},
        {Damage::kTruncated, "exit 0 | Anne Able; 01-02-93 10:11; by John Smith; pays by cheque"},
        {Damage::kOneByteOver, "exit 0 | Anne Able; 01-02-93 10:11; by John Smith; pays by cheque"},
        {Damage::kLengthsOverCapacity, "exit 0 | Anne Able; 02-01-94 14:05; by ; ",
         NotesWithANewEntry},
        {Damage::kAllFF, "exit 0 | Anne Able; 02-01-94 14:05; by ; ", NotesWithANewEntry}}},
      {kSysInfoFile,
       {kSysInfoSize, {4}},
       SysInfoVisit(),
       {{Damage::kEmpty, "Runtime error 100 at read C:\\RA\\SYSINFO.BBS"},
        {Damage::kTruncated, "Runtime error 100 at read C:\\RA\\SYSINFO.BBS"},
        {Damage::kOneByteOver,
         "exit 0 | 14873 *30\\xB3, Linda Castellano *19\\xB3; 14873 *30\\xB3, Linda Castellano "
         "*19\\xB3"},
        {Damage::kLengthsOverCapacity,
         "exit 0 | 14873 *30\\xB3, Linda Castellano?*19\\xB3; 14873 *30\\xB3, Linda "
         "Castellano?*19\\xB3"},
        {Damage::kAllFF, "exit 0 | -1 *33\\xB3, \\xFF*35\\xB3; -1 *33\\xB3, \\xFF*35\\xB3"}}},
      {kLanguageFile,
       {kLanguageRecordSize, {0, 83, 144}},
       LanguagesVisit(),
       {{Damage::kEmpty, "exit 0 | listed | - | no language"},
        {Damage::kTruncated, "exit 0 | listed 0]English | Directory: C:\\RA\\MENUS\\*.MNU"},
        {Damage::kOneByteOver,
         "exit 0 | listed 0]English 1]Deutsch | Directory: C:\\RA\\MENUS\\*.MNU"},
        {Damage::kLengthsOverCapacity,
         "exit 0 | listed 0]English?*13 1]Deutsch?*13 | Directory: C:\\RA\\MENUS?*39\\*.MNU"},
        {Damage::kAllFF, "exit 0 | listed 0]\\xFF*20 1]\\xFF*20 | Directory: \\xFF*50\\*.MNU"}}},
      {kMenuFile,
       {kMenuRecordSize, {131, 267, 276}},
       MenuVisit(),
       {{Damage::kEmpty, "Runtime error 100 at read C:\\RA\\MENUS\\MAIN.MNU"},
        {Damage::kTruncated,
         "exit 0 | listed 2: 1   [M]essages *25\\xB3M  \\xB35   \\xB3DATA / \\xB3 *4[[M]essages "
         "*60] \\xB3 / \\xB3 *4[ *65] *6\\xB3 / \\xB3[D] HotKey   : M *6[K] A Flags  : -*8  [R] "
         "Time Used: 0 *14\\xB3 / \\xB3[E] AutoExec : No *5[L] B Flags  : -*8  [S] Time Left: 0 "
         "*14\\xB3 / \\xB3[F] Colour   : COLOUR [M] C Flags  : -*8  [T] Min Speed: 0 *14\\xB3 / "
         "\\xB3[I] Flat Cost: 0 *6[P] Time Cost: 0 *9[W] Terminal : Ansi Only *6\\xB3"},
        {Damage::kOneByteOver,
         "exit 0 | listed 3: 1   [M]essages *25\\xB3M  \\xB35   \\xB3DATA / \\xB3 *4[[M]essages "
         "*60] \\xB3 / \\xB3 *4[ *65] *6\\xB3 / \\xB3[D] HotKey   : M *6[K] A Flags  : -*8  [R] "
         "Time Used: 0 *14\\xB3 / \\xB3[E] AutoExec : No *5[L] B Flags  : -*8  [S] Time Left: 0 "
         "*14\\xB3 / \\xB3[F] Colour   : COLOUR [M] C Flags  : -*8  [T] Min Speed: 0 *14\\xB3 / "
         "\\xB3[I] Flat Cost: 0 *6[P] Time Cost: 0 *9[W] Terminal : Ansi Only *6\\xB3"},
        {Damage::kLengthsOverCapacity,
         "exit 0 | listed 3: 1   [M]essages?*25\\xB3M??\\xB35???\\xB3DATA?*26 / \\xB3 "
         "*4[[M]essages?*60] \\xB3 / \\xB3 *4[?*65] *6\\xB3 / \\xB3[D] HotKey   : M?*7K] A Flags  "
         ": -*8  [R] Time Used: 0 *14\\xB3 / \\xB3[E] AutoExec : No *5[L] B Flags  : -*8  [S] Time "
         "Left: 0 *14\\xB3 / \\xB3[F] Colour   : COLOUR [M] C Flags  : -*8  [T] Min Speed: 0 "
         "*14\\xB3 / \\xB3[I] Flat Cost: 0 *6[P] Time Cost: 0 *9[W] Terminal : Ansi Only *6\\xB3"},
        {Damage::kAllFF,
         "exit 0 | listed 3: 1   \\xFF*35\\xB3\\xFF\\xFF\\xFF\\xB3255\\xFF\\xB3\\xFF*30 / \\xB3 "
         "*4[\\xFF*70] \\xB3 / \\xB3 *4[\\xFF*65] *6\\xB3 / \\xB3[D] HotKey   : \\xFF*8K] A Flags  "
         ": O*8  [R] Time Used: 65535 *10\\xB3 / \\xB3[E] AutoExec : No *5[L] B Flags  : O*8  [S] "
         "Time Left: 65535 *10\\xB3 / \\xB3[F] Colour   : COLOUR [M] C Flags  : O*8  [T] Min "
         "Speed: -1 *13\\xB3 / \\xB3[I] Flat Cost: -1 *5[P] Time Cost: -1 *8[W] Terminal : "
         "*16\\xB3"}}},
  };
  RunCases(cases);
}

// The last caller's name is the board's text: its control codes reach
// neither screen nor the caller's terminal, and stand where they were.
TEST_F(HostileScreensTest, ControlCodesInTheLastCallerAreShownNotObeyed) {
  WriteBoard();
  SysInfoRecord sysinfo;
  sysinfo.TotalCalls = 7;
  // Twenty bytes, six of them control codes: two Escapes, a bell, a carriage return and a line
  // feed stand among the text.
  sysinfo.LastCaller.Set("Eve\x1b[2J\x1b]0;owned\x07\r\nX");
  board_.Write(kSysInfoFile, EncodeSysInfo(sysinfo));
  const std::map<std::string, std::string> before = Snapshot(board_);
  Session session(board_);
  Keys(session, true, {"\r", "S"});
  session.script().Then([&] {
    for (const Screen* screen : {&session.local(), &session.caller()}) {
      // Each control code is replaced by one question mark, so the name keeps its 20 columns; the
      // 21st is the blank after it.
      EXPECT_EQ(testing::TextAt(*screen, 4, 21, 21), "Eve?[2J?]0;owned???X ");
      // The corner of the box would be gone if the clear-screen sequence had been carried out.
      EXPECT_EQ(testing::TextAt(*screen, 1, 1, 1), "\xDA") << "the box still stands";
    }
  });
  Keys(session, true, {"Q", "N", "Q"});
  EXPECT_EQ(testing::RunKavEdit(session, {}), 0);
  const std::string& sent = session.link().sent();
  // The screens alone could hide a sequence that draws nothing, such as one that sets a title, so
  // the bytes sent are searched as well.
  EXPECT_EQ(sent.find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(sent.find("\x07"), std::string::npos);
  EXPECT_NE(sent.find("Eve?[2J?]0;owned???X"), std::string::npos);
  EXPECT_TRUE(before == Snapshot(board_)) << "a file changed";
}

// A configured path or name is the sysop's text but may hold anything: a
// title-setting OSC, a BEL and a screen-clearing CSI in it reach neither
// the caller's terminal nor the local screen, wherever a message names it.
TEST_F(HostileScreensTest, ControlCodesInConfiguredNamesAreShownNotObeyed) {
  const std::string hostile = "\x1b]0;O\x07\x1b[2J";
  const std::string shown = "?]0;O??[2J";
  struct Case {
    const char* where;
    size_t line;  // of KAV-EDIT.CFG, from 0
    std::string value;
    std::vector<std::string> keys;  // up to the message
    std::string message;            // a row of both screens holds it
  } cases[] = {
      {"log viewer, the log's folder",
       4,
       "C:\\RA" + hostile,
       {"\r", "L"},
       "C:\\RA" + shown + "\\RA.LOG doesn't exist!"},
      {"log viewer, the log's name",
       28,
       hostile,
       {"\r", "L"},
       "C:\\RA\\" + shown + " doesn't exist!"},
      {"system information editor",
       4,
       "C:\\RA" + hostile,
       {"\r", "S"},
       "C:\\RA" + shown + "\\SYSINFO.BBS does not exist!"},
      {"menu editor",
       4,
       "C:\\RA" + hostile,
       {"\r", "M"},
       "C:\\RA" + shown + "\\LANGUAGE.RA doesnt exist!"},
      {"start-up, the users' folder", 3, "C:\\RA" + hostile, {}, "Path: C:\\RA" + shown + "\\"},
      {"configuration menu", 1, "Board" + hostile, {"\r", "C"}, "BBS Name  : Board" + shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::filesystem::remove_all(board_.Path(""));
    std::filesystem::create_directories(board_.Path("system"));
    WriteBoard();
    std::vector<std::string> config = board_.Lines("system/KAV-EDIT.CFG");
    config[c.line] = c.value;
    board_.Write("system/KAV-EDIT.CFG", JoinDosLines(config));
    Session session(board_);
    Keys(session, true, c.keys);
    // At the first wait after the keys, or at the end when the run ends there.
    bool seen = false;
    const auto look = [&] {
      if (seen) return;
      seen = true;
      for (const Screen* screen : {&session.caller(), &session.local()}) {
        bool found = false;
        for (int row = 1; row <= 25; ++row) {
          found = found || testing::RowAt(*screen, row).find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << Shown(screen->ToUtf8());
      }
    };
    session.script().Then(look);
    Keys(session, true, {"\r", "\r", "Q", "\r", "Q"});
    try {
      testing::RunKavEdit(session, {});
    } catch (const std::exception&) {
      // Left waiting at a prompt once the keys ran out: what was sent counts.
    }
    look();
    const std::string& sent = session.link().sent();
    EXPECT_EQ(sent.find("\x1b]"), std::string::npos);
    EXPECT_EQ(sent.find('\x07'), std::string::npos);
    EXPECT_NE(sent.find(shown), std::string::npos);
  }
}

// What the caller's terminal was sent that a text from a file could have
// put there: sequences that drive a terminal (never), NUL bytes and the
// CP437 signs 9B and 9D (shown as the DOS console shows them), and the
// longest run of "A" (the line of a megabyte is cut to 255).
std::string SentFromAFile(const std::string& sent) {
  size_t longest = 0;
  for (size_t at = 0; at < sent.size();) {
    // At a character other than A this finds the position itself, and the run is zero long.
    const size_t end = sent.find_first_not_of('A', at);
    const size_t run = (end == std::string::npos ? sent.size() : end) - at;
    longest = std::max(longest, run);
    // Always moves on by at least one character; without the at + 1 the loop would stay for ever
    // on the first character that is not an A. For "AAB" it goes from 0 to 2 and then to 3, and
    // the longest run is 2.
    at = end == std::string::npos ? sent.size() : std::max(end, at + 1);
  }
  return "OSC " + std::to_string(Count(sent, "\x1b]")) + ", DCS " +
         std::to_string(Count(sent, "\x1bP")) + ", DSR " + std::to_string(Count(sent, "\x1b[6n")) +
         ", 9B/9D " + std::to_string(Count(sent, "\x9b") + Count(sent, "\x9d")) + ", NUL " +
         std::to_string(Count(sent, std::string(1, '\0'))) + ", A-run " + std::to_string(longest);
}

TEST_F(HostileScreensTest, ViewersShowAnyFileAndTheLogWhateverItHolds) {
  // The seed is fixed and the standard defines this generator's output, so the junk is the same on
  // every run. The counts expected below depend on it, and so does the order in which the bytes
  // are drawn.
  std::mt19937 engine(7);
  std::string junk(16 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(engine() & 0xFF);
  // Without its Ctrl-Z (which ends a DOS text) it runs to its end.
  std::string junk_to_the_end = junk;
  // Exchanges byte for byte, so the length and all other positions stay as in the first junk.
  for (char& c : junk_to_the_end) c = c == '\x1a' ? '\x1b' : c;
  // The line of 100,000 NULs is expected to come out as 255, the length at which a line is cut.
  const std::string nul_bytes = "first\r\n" + std::string(100000, '\0') + "\r\nlast\r\n";
  // The literal is broken after \x9b and \x9d because a hex escape takes in every hex digit that
  // follows; joined up, the 2 and the 0 would become part of it.
  const std::string sequences =
      "\x1b[2J\x1b[1;1Hcleared\r\n\x1b]0;title\x07\r\n"
      "\x1b]52;c;b3duZWQ=\x07\r\n\x1bP+q544e\x1b\\\r\n\x1b[6n\r\n\x9b"
      "2J\x9d"
      "0;c1\x9c\r\n\x1b[31mred\x1b[0m\r\n";
  const std::string megabyte_line = "before\r\n" + std::string(1 << 20, 'A') + "\r\nafter\r\n";
  struct Content {
    const char* what;
    std::string bytes;
    std::string text_viewer;  // the outcome of each viewer
    std::string log_viewer;
  };
  // An A-run of 1 is what the program's own wording gives, as it also appears for contents without
  // the letter. A run of 255 is the megabyte line after its cut.
  const Content contents[] = {
      {"binary junk", junk,
       "exit 0 | no prompt; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 2, NUL 1, A-run 1",
       "exit 0 | totals 0 0 0 0 0 0 ; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 2, NUL 1, A-run 1"},
      {"binary junk without a Ctrl-Z", junk_to_the_end,
       "exit 0 | Lines Read: [20/73] More? [Y/n/f/s/g/c/=/?]; end 1; OSC 0, DCS 0, DSR 0, 9B/9D "
       "73, "
       "NUL 42, A-run 1",
       "exit 0 | totals 0 0 0 0 0 0 ; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 14, NUL 8, A-run 1"},
      {"NUL bytes", nul_bytes,
       "exit 0 | no prompt; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 0, NUL 255, A-run 1",
       "exit 0 | totals 0 0 0 0 0 0 ; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 0, NUL 255, A-run 1"},
      {"escape sequences", sequences,
       "exit 0 | no prompt; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 2, NUL 0, A-run 1",
       "exit 0 | totals 0 0 0 0 0 0 ; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 2, NUL 0, A-run 1"},
      {"a line of a megabyte", megabyte_line,
       "exit 0 | no prompt; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 0, NUL 0, A-run 255",
       "exit 0 | totals 0 0 0 0 0 0 ; end 1; OSC 0, DCS 0, DSR 0, 9B/9D 0, NUL 0, A-run 255"},
  };
  const Visit text_viewer = {
      "text viewer",
      [](Session& session, std::string&) {
        // The "=" is meant for the More prompt, which appears in just one of these contents. The
        // remaining keys close the viewer and quit.
        Keys(session, true, {"\r", "F", "HOSTILE.TXT\r", "=", "\r", "\r", "Q"});
      },
      KavEditWith({}),
      [](Session& session) {
        const std::string& sent = session.link().sent();
        const std::vector<std::string> lines = testing::Transcript(sent);
        std::string prompt = "no prompt";
        for (const std::string& line : lines) {
          const size_t at = line.find("Lines Read: ");
          if (at != std::string::npos) {
            // Keeps the first prompt alone, so "[20/73]" tells both how many lines fill a page and
            // how many the file was found to have.
            prompt = Shown(line.substr(at));
            break;
          }
        }
        return prompt + "; end " + std::to_string(Count(sent, "End Of File ...")) + "; " +
               SentFromAFile(sent);
      }};
  std::vector<std::string> log_keys = {"\r", "L"};
  auto spaces = [&] {
    // Forty spaces are queued after each command to carry the viewer past its pauses; the exact
    // number needed differs with the content.
    for (int i = 0; i < 40; ++i) log_keys.push_back(" ");
  };
  spaces();
  log_keys.insert(log_keys.end(), {"i", "\r"});
  spaces();
  log_keys.insert(log_keys.end(), {"s", "g", "needle\r"});
  spaces();
  log_keys.push_back("\r");
  spaces();
  log_keys.insert(log_keys.end(), {"q", "Q"});
  // The lambda holds its own copy of the finished key list, so it has to be created after the last
  // key has been added.
  const Visit log_viewer = {
      "log viewer", [log_keys](Session& session, std::string&) { Keys(session, true, log_keys); },
      KavEditWith({}),
      [](Session& session) {
        const std::string& sent = session.link().sent();
        const std::vector<std::string> lines = testing::Transcript(sent);
        std::string totals;
        for (const std::string& line : lines) {
          if (line.rfind("Total ", 0) == 0) {
            // Takes the text behind ": " on every line of totals. The contents hold nothing that
            // the log's count would recognise, so six zeros are expected for each.
            totals += line.substr(line.find(": ") + 2) + " ";
          }
        }
        return "totals " + totals + "; end " + std::to_string(Count(sent, "End Of File ...")) +
               "; " + SentFromAFile(sent);
      }};
  for (const Content& content : contents) {
    // The same bytes are tried once as a text file opened by name and once as the board's log,
    // each on a new board.
    for (const bool log : {false, true}) {
      SCOPED_TRACE(std::string(content.what) + (log ? ", the board's log" : ", a text file"));
      std::filesystem::remove_all(board_.Path(""));
      std::filesystem::create_directories(board_.Path("system"));
      WriteBoard();
      // The log's first two lines are its heading, shown by no command.
      board_.Write(log ? "drive_c/RA/RA.LOG" : "system/HOSTILE.TXT",
                   (log ? "HEADING\r\n=======\r\n" : "") + content.bytes);
      // Taken with the hostile file in place; neither viewer may change it or any other file apart
      // from the program's log, which Snapshot leaves out.
      const std::map<std::string, std::string> before = Snapshot(board_);
      EXPECT_EQ(Run(log ? log_viewer : text_viewer),
                log ? content.log_viewer : content.text_viewer);
      EXPECT_TRUE(before == Snapshot(board_)) << "a file changed";
    }
  }
}

}  // namespace
}  // namespace kav
