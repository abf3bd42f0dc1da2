/*
 * Resolves a DOS name to a host path. The name is split into a drive and parts, a start folder is
 * chosen from the drive, the root or the working directory, and each part is then matched against
 * a listing of the folder reached so far. Matching works on the CP437 form of each host entry,
 * while the path is built from the host's own UTF-8 spelling. After the first part that matches
 * nothing no more folders are listed, and the remaining parts are joined as given. The one state
 * handed from part to part is the path and whether lookups go on.
 */
#include "platform/dos_path.h"

#include "platform/cp437.h"
#include "platform/system_services.h"

namespace kav {
namespace {

// Bytes from 80 up pass unchanged, so national letters do not fold.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Whether a folder's entries are all spelt in lower case: at least one name
// has a letter and no name has a capital. The host's bytes are looked at, so
// an entry without a CP437 form counts too (its letters a-z and A-Z are the
// same bytes in UTF-8); "." and ".." have no letters.
bool KeepsLowerCaseNames(const std::vector<std::string>& host_entries) {
  bool any_letter = false;
  for (const std::string& entry : host_entries) {
    for (char c : entry) {
      // A single capital in any entry settles the answer, wherever it stands in the list.
      if (IsUpper(c)) return false;
      if (IsLetter(c)) any_letter = true;
    }
  }
  return any_letter;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Plain "*"/"?" matching; iterative with one backtrack point, so a long
// name against many stars costs no more than their product.
bool MatchWildcards(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' ||
         (pattern[p] != '*' && UpperAscii(pattern[p]) == UpperAscii(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes no characters; where it stands and where its run ends are kept for a
      // retry.
      star = p++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching resumes after it. With
      // "*.MNU" and "A.B.MNU" the first dot fails at "B", so the star grows until it holds "A.B".
      // Earlier stars need no retry, since a longer run there leaves less of the name for the
      // rest.
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The first entry in byte order, other than `chosen`, that `part` names.
std::optional<std::string> OtherEntryNamed(std::string_view part,
                                           const std::vector<std::string>& host_entries,
                                           const std::string& chosen) {
  const std::string* other = nullptr;
  for (const std::string& entry : host_entries) {
    if (entry == chosen || entry == "." || entry == "..") continue;
    // The cheap comparison comes first, so an entry that could not replace the current one is not
    // converted.
    if (other != nullptr && !(entry < *other)) continue;
    std::optional<std::string> dos = DosFormOfHostName(entry);
    if (dos && DosNamesEqual(*dos, part)) other = &entry;
  }
  if (other == nullptr) return std::nullopt;
  return *other;
}

}  // namespace

DosName SplitDosName(std::string_view dos_name) {
  DosName result;
  if (dos_name.size() >= 2 && dos_name[1] == ':' && IsLetter(dos_name[0])) {
    result.drive = UpperAscii(dos_name[0]);
    dos_name.remove_prefix(2);
  }
  // Looked at after the drive is removed, so "C:\RA" is rooted and "C:RA" is not.
  result.rooted = !dos_name.empty() && IsSeparator(dos_name[0]);
  std::string part;
  for (char c : dos_name) {
    if (IsSeparator(c)) {
      if (!part.empty()) result.parts.push_back(std::move(part));
      // A moved-from string has unspecified contents, so it is cleared before the next part is
      // collected.
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) result.parts.push_back(std::move(part));
  return result;
}

std::string DriveVariable(char drive_letter) {
  if (!IsLetter(drive_letter)) return "";
  return std::string("KAVEDIT_DRIVE_") + UpperAscii(drive_letter);
}

std::optional<std::string> DriveFolder(char drive_letter, const Environment& environment) {
  std::string variable = DriveVariable(drive_letter);
  if (variable.empty()) return std::nullopt;
  std::optional<std::string> folder = environment.Get(variable);
  if (!folder || folder->empty()) return std::nullopt;
  return folder;
}

bool DosNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool MatchDosPattern(std::string_view pattern, std::string_view name) {
  if (MatchWildcards(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    // "README.*" is tried as "README" against a name without a dot. The rest of the pattern still
    // has to take the whole name, so "READ.*" does not match README.
    return MatchWildcards(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::optional<std::string> DosFormOfHostName(std::string_view host_name) {
  std::string dos = Utf8ToCp437(host_name);
  // The conversion drops what it cannot express, so converting back and comparing reveals a loss.
  // A raw control character fails too, since it comes back as its picture.
  if (Cp437ToUtf8(dos) != host_name) return std::nullopt;
  return dos;
}

std::optional<std::string> MatchDosPart(std::string_view part,
                                        const std::vector<std::string>& host_entries) {
  if (part == "." || part == "..") return std::nullopt;
  const std::string* best = nullptr;
  for (const std::string& entry : host_entries) {
    if (entry == "." || entry == "..") continue;
    std::optional<std::string> dos = DosFormOfHostName(entry);
    if (!dos || !DosNamesEqual(*dos, part)) continue;
    // An exact spelling ends the search at once; otherwise the smallest entry in byte order wins,
    // which makes the result independent of the order of the listing.
    if (*dos == part) return entry;
    if (best == nullptr || entry < *best) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::optional<std::string> ResolveDosName(std::string_view dos_name,
                                          const std::string& working_directory,
                                          const Environment& environment,
                                          const HostDirectoryLister& list_directory,
                                          std::optional<CaseTwins>* twins,
                                          NewNameCase new_name_case) {
  // Cleared before anything can return, so a caller's old value does not outlive an unmapped
  // drive.
  if (twins != nullptr) twins->reset();
  DosName name = SplitDosName(dos_name);
  std::string path;
  if (name.drive != 0) {
    std::optional<std::string> folder = DriveFolder(name.drive, environment);
    if (!folder) return std::nullopt;
    path = *folder;
  } else if (name.rooted) {
    path = "/";
  } else {
    path = working_directory.empty() ? "." : working_directory;
  }
  bool matching = true;  // until a part is missing there is nothing left to look up
  for (const std::string& part : name.parts) {
    if (part == "." || part == "..") {
      // Dot parts are joined without being collapsed and leave `matching` as it was, so a ".."
      // after a missing part does not start the lookups again.
      path = JoinHostPath(path, part);
      continue;
    }
    std::optional<std::string> entry;
    if (matching) {
      const std::vector<std::string> entries = list_directory(path);
      entry = MatchDosPart(part, entries);
      matching = entry.has_value();
      // The first pair found is kept; later parts do not overwrite it.
      if (matching && twins != nullptr && !twins->has_value()) {
        if (std::optional<std::string> other = OtherEntryNamed(part, entries, *entry)) {
          *twins = CaseTwins{JoinHostPath(path, *entry), JoinHostPath(path, *other)};
        }
      }
      if (!matching && new_name_case == NewNameCase::kFolders && KeepsLowerCaseNames(entries)) {
        // Lower-casing after the conversion is harmless to national letters, because bytes A-Z do
        // not occur inside a multi-byte UTF-8 character. `matching` is already false, so later
        // parts are not looked up.
        entry = LowerAscii(Cp437ToUtf8(part));
      }
    }
    path = JoinHostPath(path, entry ? *entry : Cp437ToUtf8(part));
  }
  return path;
}

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  // Adding a "/" to an empty directory would turn a relative name into one at the root.
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace kav
