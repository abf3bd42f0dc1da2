// The board's files a run needs, required in one step by start-up and by
// every editor and viewer, and what the sysop reads on standard error when a
// run stops at one that is missing or wrong.
//
// The screens show the board's own messages ("Error: Users.BBS does not
// exist in specified path!"), each site its own; the note says what that
// means on this machine: which line of KAV-EDIT.CFG named the folder, which
// folder or drive is missing, what to do. The run then ends with exit code 0
// (the board's batch files expect it) and the reason "<NAME> missing" for the
// activity log. Texts are CP437; the note goes to standard error once the
// terminal is given back, never to either screen.
#pragma once

#include <functional>
#include <string>

#include "records/board_files.h"

namespace kav {

struct Platform;

// Ends the run for `file` missing from `folder`, the screens' texts written.
[[noreturn]] void EndForMissingBoardFile(const Platform& platform, const std::string& folder,
                                         const BoardFile& file);

// The one "require this board file" step: when `file` is not in `folder`
// (as loaded, ending in "\"), `show_missing` writes the screens' texts and
// the run ends as above.
void RequireBoardFile(const Platform& platform, const std::string& folder, const BoardFile& file,
                      const std::function<void()>& show_missing);

// The first `file.needed` bytes of `file` in `folder`; a file too short for
// them ends the run with the run-time error report and a note of the file's
// length.
std::string ReadFirstRecord(const Platform& platform, const std::string& folder,
                            const BoardFile& file);

// `file` was looked for in `folder` and is not there.
std::string MissingBoardFileNote(const Platform& platform, const std::string& folder,
                                 const BoardFile& file);

// A file an editor had open went (erased, renamed away) before a save, which
// wrote nothing: `lost` says what was not saved ("the user Bob Baker"; empty:
// nothing was, the editor found the file gone before a save). The
// run goes on; the note is one of the run's notes (platform/run_notes.h).
// For a board file: what went and was lost, then the lines of
// MissingBoardFileNote.
std::string VanishedBoardFileNote(const Platform& platform, const std::string& folder,
                                  const BoardFile& file, const std::string& lost);
// For a file no line of KAV-EDIT.CFG names (a menu file): `dos_name` as it
// was opened, `where` what named its folder ("the menu folder of the
// language English in C:\RA\LANGUAGE.RA").
std::string VanishedFileNote(const Platform& platform, const std::string& dos_name,
                             const std::string& where, const std::string& lost);

// `file` in `folder` was replaced while an editor had it open by one that
// no longer holds `part` ("user 42"), so `lost` was not saved.
std::string ReplacedBoardFileNote(const std::string& folder, const BoardFile& file,
                                  const std::string& part, const std::string& lost);

// The caller's COM port from DORINFO1.DEF did not open.
std::string MissingSerialPortNote(const Platform& platform, int port);

// `file` in `folder` is shorter than the `file.needed` bytes of its first record.
std::string ShortBoardFileNote(const Platform& platform, const std::string& folder,
                               const BoardFile& file);

}  // namespace kav
