/*
 * Turns a failed file operation into sentences that name the host file behind a DOS name and the
 * likely reason. ExplainFileFailure splits a report into error number, operation and DOS name,
 * resolves the name through the FileLayer and answers with the first reason that fits. Where the
 * file is missing it hands over to WhyMissing, which walks the name from the drive to the last
 * part and stops at the first piece that is absent or of the wrong kind. Both look at the disk
 * after the failure, so they describe what it holds now, and an empty text means there is nothing
 * to add.
 */
#include "platform/file_trouble.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/system_services.h"

namespace kav {
namespace {

enum class HostKind { kMissing, kFolder, kOther };

// stat follows symbolic links, so a link to a folder counts as a folder and a link whose target is
// gone counts as missing.
HostKind KindOf(const std::string& host_path) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0) return HostKind::kMissing;
  return S_ISDIR(info.st_mode) ? HostKind::kFolder : HostKind::kOther;
}

std::string Shown(const std::string& host_path) { return Utf8ToCp437(host_path); }

// The mask 0222 joins the write bits of owner, group and others: mode 0440 leaves 0 and is
// read-only, mode 0640 leaves 0200 and is not. The mode is tested rather than access(), which
// grants root writing whatever the bits say.
bool IsReadOnlyFile(const std::string& host_path) {
  struct stat info;
  return stat(host_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

}  // namespace

std::string WhyMissing(const FileLayer& files, const Environment& environment,
                       std::string_view dos_name) {
  const DosName name = SplitDosName(dos_name);
  std::string prefix;  // the DOS name up to the part looked at
  if (name.drive != 0) {
    prefix = std::string(1, name.drive) + ":";
    const std::string variable = DriveVariable(name.drive);
    const std::optional<std::string> folder = DriveFolder(name.drive, environment);
    if (!folder) {
      return "Drive " + prefix + " is not set up: " + variable +
             " is not set; set it to the host folder that is " + prefix + "\\.";
    }
    // A variable can be set and still point nowhere. Caught here, the blame falls on the variable
    // and not on the first folder of the name.
    if (KindOf(*folder) != HostKind::kFolder) {
      return variable + " names " + Shown(*folder) + " for drive " + prefix +
             ", which is no folder.";
    }
  }
  if (name.rooted || name.drive != 0) prefix += "\\";
  // This return also guarantees that parts.back() below has an element to give.
  if (name.parts.empty()) return "The name " + std::string(dos_name) + " names no file.";
  for (size_t i = 0; i + 1 < name.parts.size(); ++i) {
    prefix += name.parts[i] + "\\";
    const std::optional<std::string> host = files.Resolve(prefix);
    if (!host) return "";
    const HostKind kind = KindOf(*host);
    if (kind == HostKind::kMissing) {
      return "The folder " + prefix + " is " + Shown(*host) +
             " on this machine, which does not exist.";
    }
    if (kind == HostKind::kOther) {
      return "The folder " + prefix + " is " + Shown(*host) +
             " on this machine, which is a file, not a folder.";
    }
  }
  const std::optional<std::string> host = files.Resolve(dos_name);
  if (!host) return "";
  const std::string& file = name.parts.back();
  // Cuts the host path after its last slash: /srv/RA/X gives /srv/RA/, then /srv/RA. A lone "/"
  // keeps its slash. Without any slash npos + 1 wraps to 0, the folder is empty and the working
  // directory stands in.
  std::string folder = host->substr(0, host->find_last_of('/') + 1);
  if (folder.size() > 1) folder.pop_back();
  if (folder.empty()) folder = files.working_directory();
  switch (KindOf(*host)) {
    case HostKind::kMissing:
      return "The folder " + Shown(folder) + " holds no " + file + " (names match in any case).";
    case HostKind::kFolder:
      return Shown(*host) + " is a folder, not the file " + file + ".";
    case HostKind::kOther:
      break;
  }
  return "";
}

std::string ExplainFileFailure(const FileLayer& files, const Environment& environment,
                               std::string_view report) {
  static constexpr std::string_view kStart = "Runtime error ";
  if (report.substr(0, kStart.size()) != kStart) return "";
  report.remove_prefix(kStart.size());
  // The prefix is already gone, so "2 at open C:\X.DAT" gives the number 2 before this mark and
  // "open C:\X.DAT" after it.
  const size_t at = report.find(" at ");
  if (at == std::string_view::npos) return "";
  int error = 0;
  for (char c : report.substr(0, at)) {
    if (c < '0' || c > '9') return "";
    error = error * 10 + (c - '0');
  }
  std::string_view what = report.substr(at + 4);
  // Only the first space separates, so a DOS name that holds spaces stays whole.
  const size_t space = what.find(' ');
  if (space == std::string_view::npos) return "";
  const std::string_view operation = what.substr(0, space);
  const std::string_view dos_name = what.substr(space + 1);
  static constexpr std::string_view kFileOperations[] = {"open",  "create", "read", "write",
                                                         "close", "rename", "erase"};
  bool file_operation = false;
  for (std::string_view known : kFileOperations)
    file_operation = file_operation || known == operation;
  // Other run-time errors share the report's form, such as "22 at hash password"; the operation's
  // word tells them apart.
  if (!file_operation || dos_name.empty()) return "";

  if (error == kErrorBadNumber) return "";  // the report names the line already
  const std::optional<std::string> host = files.Resolve(dos_name);
  if (!host) return WhyMissing(files, environment, dos_name) + "\n";
  const std::string where = std::string(dos_name) + " is " + Shown(*host) + " on this machine";
  if (error == kErrorReadPastEnd) {
    const std::optional<int64_t> size = files.SizeOf(dos_name);
    return where +
           (size ? ", " + std::to_string(*size) + " bytes long: shorter than a whole record."
                 : ".") +
           "\n";
  }
  if (error == kErrorWriteFailed)
    return where + ": the disk took only part of a write (is it full?).\n";
  if (error == ENOENT) {
    const std::string why = WhyMissing(files, environment, dos_name);
    return why.empty() ? where + ": " + std::strerror(error) + ".\n" : why + "\n";
  }
  // The reasons in this block are refusals to write, so a read or a close must not be explained by
  // them.
  if (error == kErrorAccessDenied && operation != "read" && operation != "close") {
    if (const std::optional<CaseTwins> twins = files.CaseTwinsOf(dos_name)) {
      // When the file itself has the twin, the chosen path equals the resolved one. When a folder
      // above it has, the chosen path is that folder and differs.
      const bool folders = twins->chosen != *host;
      return std::string(dos_name) +
             (folders ? " is in a folder that stands for two folders on this machine, "
                      : " stands for two files on this machine, ") +
             Shown(twins->chosen) + " and " + Shown(twins->other) +
             ", whose names differ only in case: nothing is written to either. Rename or "
             "remove the one the board does not use.\n";
    }
    // lstat looks at the link itself; stat would report the target and hide that a link stands
    // here.
    struct stat info;
    if (lstat(host->c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return where +
             ": a symbolic link, which is not followed to write a file (whoever may write "
             "its folder could point it anywhere). Name the file itself.\n";
    }
    if (lstat(host->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return where + ": " + KindName(info.st_mode) +
             ", not a regular file, which is never replaced.\n";
    }
  }
  // Comes after the twins, links and special files, so the advice to change the permission bits is
  // given only when none of those applies.
  if (error == kErrorAccessDenied && IsReadOnlyFile(*host)) {
    const bool replace = operation == "create";
    return where + ": it is read-only (it has no write permission bit), and a read-only file " +
           "is not " + (replace ? "replaced" : "written") +
           ". Give it a write permission bit to let the program " +
           (replace ? "replace" : "write") + " it.\n";
  }
  std::string text = where + ": " + std::strerror(error) + ".";
  if (error == EACCES || error == EPERM || error == EROFS) {
    // An open the host refused on a file this user may read was an open
    // for writing.
    const bool reading =
        operation == "read" || (operation == "open" && access(host->c_str(), R_OK) != 0);
    // The sentence ends in "it" and a suffix: "." gives "write it.", "s folder." gives "write its
    // folder.", because creating, renaming and erasing change the folder's entries.
    text += " The user running the program must be able to " +
            std::string(reading ? "read" : "write") + " it" +
            (operation == "create" || operation == "rename" || operation == "erase" ? "s folder."
                                                                                    : ".");
  }
  return text + "\n";
}

}  // namespace kav
