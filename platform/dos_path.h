// DOS names as the board and the configuration spell them, and the host
// paths they stand for.
//
// A DOS name is CP437: an optional drive ("C:"), then parts separated by "\"
// or "/"; a leading separator roots the name. Empty parts ("C:\RA\\X",
// a trailing "\") are dropped. The host's names are UTF-8; a part is matched
// against a host directory's entries by comparing it with each entry's CP437
// form, letters a-z and A-Z alike, as DOS compares names.
//
// Everything here is a pure function: the host directory is read through the
// lister handed in, so the resolution rules can be tested without a disk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class Environment;

struct DosName {
  char drive = 0;                  // 'A'..'Z', or 0 when the name has no drive
  bool rooted = false;             // a separator came first (after the drive)
  std::vector<std::string> parts;  // CP437, never empty strings
};

DosName SplitDosName(std::string_view dos_name);

// The environment variable that names a drive's host folder,
// "KAVEDIT_DRIVE_C" for "c" or "C"; empty for a character that is no letter.
std::string DriveVariable(char drive_letter);

// The host folder of a drive, or nullopt when the variable is missing or empty.
std::optional<std::string> DriveFolder(char drive_letter, const Environment& environment);

// DOS equality of two CP437 names: a-z and A-Z alike, every other byte as is.
bool DosNamesEqual(std::string_view a, std::string_view b);

// DOS-style wildcard match of a CP437 name: "*" any run of characters
// (none too), "?" exactly one, letters compared as DosNamesEqual does. As
// in DOS, a pattern ending in ".*" also takes a name without an extension
// ("*.*" takes every name, "README.*" takes README).
bool MatchDosPattern(std::string_view pattern, std::string_view name);

// The CP437 form of a host (UTF-8) entry name, or nullopt when the name has
// no exact CP437 form (a character outside the code page, bytes that are not
// UTF-8): such an entry cannot be named from DOS and never matches.
std::optional<std::string> DosFormOfHostName(std::string_view host_name);

// The entry of `host_entries` that the CP437 part names: the entry whose
// CP437 form equals the part exactly when there is one, else the first (in
// byte order) equal without regard to case; nullopt when none matches.
// "." and ".." are never looked up.
std::optional<std::string> MatchDosPart(std::string_view part,
                                        const std::vector<std::string>& host_entries);

// Two host entries of one folder that one DOS name stands for alike: their
// names differ only in case ("USERS.BBS" beside "Users.Bbs"), so DOS would
// see one file where the host keeps two. Host paths: `chosen` is the entry
// the name resolves to (MatchDosPart's), `other` the first other one in
// byte order.
struct CaseTwins {
  std::string chosen;
  std::string other;
};

// The names in a host directory; empty when it cannot be read.
using HostDirectoryLister = std::function<std::vector<std::string>(const std::string& host_dir)>;

// The host path a DOS name stands for. A bare name starts in
// `working_directory`, a rooted one without a drive at "/", a name with a
// drive in the drive's host folder (rooted or not: a drive has no current
// directory of its own here). Each part takes the spelling of the entry it
// matches; the first part that matches nothing, and every part after it,
// keeps the spelling given (in UTF-8), which is the name a new file gets,
// with one exception: a folder that keeps its names in lower case gets new
// names in lower case. A board on a case-sensitive host looks only for the
// spelling it writes (EleBBS on Linux keeps "usersidx.bbs"), so a
// "USERSIDX.BBS" made beside its files would be a second file it never
// reads. The rule: when the folder of the first part that matches nothing
// holds a name with a letter and no name with a capital (A-Z) in it, that
// part's letters A-Z are lower-cased (other bytes, national letters among
// them, are kept); an empty folder, one of names without letters, and one
// with any capital (all upper case, mixed) keep the spelling given. Parts
// after it name folders that are not there and keep the spelling given.
// With NewNameCase::kAsGiven (a file its user names from the shell, which
// the board never looks for) the new part keeps the spelling given too.
// "." and ".." pass through unchanged. nullopt when the drive is not mapped.
// With `twins`, it also gets the first part (from the left) that matches more
// than one entry of its folder, or nullopt when none does; the folders are
// listed once either way.
enum class NewNameCase { kFolders, kAsGiven };
std::optional<std::string> ResolveDosName(std::string_view dos_name,
                                          const std::string& working_directory,
                                          const Environment& environment,
                                          const HostDirectoryLister& list_directory,
                                          std::optional<CaseTwins>* twins = nullptr,
                                          NewNameCase new_name_case = NewNameCase::kFolders);

// `directory` + "/" + `name`, without doubling a "/" already there.
std::string JoinHostPath(const std::string& directory, const std::string& name);

}  // namespace kav
