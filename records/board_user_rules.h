// What a board does with its users' names and passwords that this system
// must do alike when it writes them: how it upper-cases a name before its
// key (records/name_case.h) and whether it keeps passwords in clear.
//
// The name rule, decided once per board, by the first of:
//   1. KAVEDIT_NAME_CASE: "ascii" or "cp437" (any other value counts as
//      not set);
//   2. the board's own index entries: a Name or Handle holding one of the
//      eight letters whose stored key is the key of one rule alone. An
//      entry of the code page rule wins over any number of a-z-only ones:
//      a board that upper-cases a to z alone never writes one, while an
//      older toolkit (or a tool of another board) wrote a-z-only keys on
//      any board;
//   3. the board's own files: EleBBS keeps CONFIG.ELE beside CONFIG.RA
//      (KeepsEleBbsConfig, records/board_files.h);
//   4. otherwise a to z only.
// Step 2 reads USERS.BBS and USERSIDX.BBS (in blocks, up to the first entry
// of the code page rule), so it is taken only when a text the rules
// upper-case differently is first written; before that, either rule gives
// the same bytes. The scan opens and closes descriptors of its own on both
// files, and closing a descriptor gives up the process's locks on a file:
// a caller settles the rule before it takes a lock on the user files.
//
// The kept password: CONFIG.RA's SavePasswords (a boolean at 5752 of its
// record). On, the board keeps every password upper-cased at 969 of the
// user's record; off, it keeps none. Without a whole CONFIG.RA the system
// does what the record shows (records/user_change_rules.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/name_case.h"
#include "records/user_record.h"

namespace kav {

class Environment;
class FileLayer;

inline constexpr char kNameCaseVariable[] = "KAVEDIT_NAME_CASE";
inline constexpr size_t kSavePasswordsOffset = 5752;

enum class KeptPasswords : uint8_t {
  kAsRecordShows,  // the board's setting is not known
  kKept,           // SavePasswords on
  kNotKept,        // SavePasswords off
};

// What a change of password writes (records/user_change_rules.h).
struct PasswordRules {
  NameCase name_case = NameCase::kAsciiOnly;
  KeptPasswords kept = KeptPasswords::kAsRecordShows;
};

// Which step decided the name rule.
enum class NameCaseSource { kSetting, kIndex, kBoardFiles, kNone };

// Which rule the board's own index entries show, from the records and
// entries handed over one by one.
class IndexEvidence {
 public:
  // Record `name`/`handle` and its stored entry.
  void Take(std::string_view name, std::string_view handle, const IndexRecord& entry);
  // The code page rule when an entry fits it alone; a to z when entries fit
  // that alone and none the other; nullopt when no entry tells.
  std::optional<NameCase> Shows() const;
  // Nothing more can change what it shows.
  bool settled() const { return cp437_; }

 private:
  void TakeKey(std::string_view text, uint32_t stored);
  bool ascii_ = false;
  bool cp437_ = false;
};

// What USERSIDX.BBS in `users_path` shows beside USERS.BBS, read in blocks
// up to the first entry that settles it; nullopt when either file is
// missing or no entry tells.
std::optional<NameCase> NameCaseOfIndex(FileLayer& files, const std::string& users_path);

// Where a board keeps its files.
struct BoardFolders {
  std::string users_path;  // USERS.BBS and USERSIDX.BBS; ends in a separator
  // Folders that may hold CONFIG.RA (each ending in a separator), in the
  // order they are looked in; the first that holds it is the board's.
  std::vector<std::string> config_paths;
};

// The rules of one board, decided as the file comment says and carried by
// the program's board context (the user editor's state, kavuser's board).
class BoardUserRules {
 public:
  // Rules known already (tests, a board made by this system).
  BoardUserRules(NameCase name_case, KeptPasswords kept);
  // The board in `folders`: the setting is read from `environment` and
  // CONFIG.RA's SavePasswords now; the name rule at its first need.
  BoardUserRules(FileLayer& files, const Environment& environment, BoardFolders folders);

  // The rule for the keys of these texts: the board's, decided now when one
  // of them is upper-cased differently by the two rules; otherwise the rule
  // decided so far (either gives the same bytes).
  NameCase NameCaseFor(std::string_view text, std::string_view other = {});
  NameCase NameCaseForRecord(const UserRecord& record);
  // The board's rule, decided now if it was not yet.
  NameCase Rule();
  // Decides with what the caller's own pass over the index showed, unless
  // the rule is decided already (no second scan).
  void SettleNameCase(std::optional<NameCase> index_shows);
  // The step that decided it (after Rule or SettleNameCase).
  NameCaseSource source() const { return source_; }
  // KAVEDIT_NAME_CASE's rule, when it names one.
  std::optional<NameCase> setting() const { return setting_; }

  KeptPasswords kept_passwords() const { return kept_; }
  // The rules of a change to the password `typed`.
  PasswordRules PasswordRulesFor(std::string_view typed);

 private:
  void Decide(std::optional<NameCase> index_shows);

  FileLayer* files_ = nullptr;
  std::string users_path_;
  bool board_files_say_cp437_ = false;
  std::optional<NameCase> setting_;
  std::optional<NameCase> decided_;
  NameCaseSource source_ = NameCaseSource::kNone;
  KeptPasswords kept_ = KeptPasswords::kAsRecordShows;
};

// The folder above `path` (ending in a separator, "\" or "/"), with its
// separator; empty when there is none.
std::string ParentFolder(std::string_view path);

}  // namespace kav
