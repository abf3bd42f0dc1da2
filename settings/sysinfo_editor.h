// The system information editor: the total number of calls and the last
// caller in SYSINFO.BBS, the board's system information file in MainPath.
//
// Data model. Record 0 of the file (168 bytes: total calls as a signed
// 32-bit number, the last caller as a text of 35, then 128 bytes that are
// written back exactly as read) lives in memory from the entry to the save
// question, with the decimal text of the total calls that the edit of "A"
// starts from. A is at most 7 digits, B at most 35 characters, taken as
// typed. Q asks "Save? (Y/N)"; Y replaces the whole file with the one
// record (anything after its first 168 bytes goes), N leaves it as it was.
// A chat or shell starts the editor over: the file is read afresh and
// unsaved changes are dropped.
//
// A missing file is reported and nothing else happens; a file shorter than
// one record, like every other file fault, ends the run with the run-time
// error report.
#pragma once

namespace kav {

struct ProgramContext;

void SysinfoEditor(ProgramContext& context);

}  // namespace kav
