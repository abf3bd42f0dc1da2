// The system information editor: the total number of calls and the last
// caller in SYSINFO.BBS, the board's system information file in MainPath.
//
// Data model. Record 0 of the file (168 bytes: total calls as a signed
// 32-bit number, the last caller and the last caller's handle as texts of
// 35, then 92 bytes nobody here reads) lives in memory from the entry to the
// save question, as loaded and as edited, with the decimal text of the total
// calls that the edit of "A" starts from. A is at most 7 digits, B at most
// 35 characters, taken as typed; the handle follows an edited caller (that
// user's Handle in USERS.BBS, else the name typed), as the board writes
// both at a log-off. Q asks "Save? (Y/N)"; N leaves the file as it was. Y
// reads the record the board has left meanwhile (it counts every call): a
// field the sysop did not change takes the board's value, a field both
// changed asks "<Field> changed on disk since it was loaded! Overwrite it?"
// (Y the sysop's, N the board's), the rest of the record is the board's;
// then the whole file is replaced with the one record (anything after its
// first 168 bytes goes) under a lock on the whole file, and a record the
// board wrote while the sysop answered is looked at again. A file gone by
// then is told (row 24 until a key, the log, the notes for standard error)
// and nothing is written. A chat or shell starts the editor over: the file
// is read afresh and unsaved changes are dropped.
//
// A missing file is reported and nothing else happens; a file shorter than
// one record, like every other file fault, ends the run with the run-time
// error report.
#pragma once

namespace kav {

struct ProgramContext;

void SysinfoEditor(ProgramContext& context);

}  // namespace kav
