// The activity log KAVED.LOG: DOS text in the working directory, only ever
// appended to, opened and closed for every line so it is complete on disk
// whenever the program stops.
//
//   <version line>                      } written when the file is made
//   Log created MM-DD-YYYY at HH:MM     }
//   (empty line)                        } every run that reaches its main flow
//   ── NAME ── Online MM-DD-YYYY At HH:MM }
//   HH:MM : <event>                     one a notable event
// Passwords are never written to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav {

class Clock;
class FileLayer;

inline constexpr char kActivityLogName[] = "KAVED.LOG";

class ActivityLog {
 public:
  // `version_line` heads a new file.
  ActivityLog(FileLayer& files, Clock& clock, std::string version_line);

  // Creates the file with its header when missing, then appends an empty line
  // and the start line naming `user_name`.
  void OpenActivityLog(std::string_view user_name);
  // Appends "HH:MM : text"; a missing file is created with its header first.
  void LogLine(std::string_view text);
  // The same for several lines in one append (a program that logs each of
  // many changes as it goes, a block at a time).
  void LogLines(const std::vector<std::string>& texts);
  // Creates the file with its header when missing and opens it for
  // appending, writing nothing: a program that logs each change it makes
  // calls it before its first change, so that a log it cannot write stops
  // it (a run-time error) before anything is changed.
  void Prepare();

 private:
  void CreateIfMissing();

  FileLayer& files_;
  Clock& clock_;
  std::string version_line_;
};

}  // namespace kav
