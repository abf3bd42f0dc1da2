// The files the board leaves for a door in its configuration directory:
//  - DORINFO1.DEF, DOS text: line 4 the port ("COM2": its 4th character),
//    line 5 the connect rate (the leading digits of its first four
//    characters), lines 7 and 8 the caller's first and last name, line 10
//    the graphics mode ("0" or "2": no ANSI);
//  - EXITINFO.BBS, one 2363-byte record, held as read for the user editor;
//  - CONFIG.RA, the board's configuration: its first 6331-byte record must
//    be there; only the directory text at offset 812 is looked at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/board_records.h"

namespace kav {

class Terminal;
class ActivityLog;
struct RunState;

// Reads the door file, opens the caller's line and sets the terminal state,
// the user's name and the line rate; asks a caller without ANSI to turn it
// on. Ends the run when the file or the serial driver is missing or the
// caller declines.
void ReadDoorFile(Terminal& terminal, ActivityLog& log, RunState& run,
                  const std::string& config_path);

// Ends the run with a message when CONFIG.RA is not in `config_path`;
// otherwise reads its first record (a short file is a run-time error) and
// returns its directory text, ended by "\". Nothing is written back.
std::string CheckBbsConfig(Terminal& terminal, const std::string& config_path);

// The exchange record of EXITINFO.BBS in `config_path`, as read (the caller
// checked that the file exists; a short file is a run-time error).
std::string ReadExitInfo(Terminal& terminal, const std::string& config_path);

}  // namespace kav
