// kavsetup: puts the file name of the board's RemoteAccess log into
// KAV-EDIT.CFG, on line 29, where kav-edit reads it. Local console only (the
// text window, no ANSI, no serial link): "What is the name of your Log File
// For RA? ->" takes one line of up to 255 characters, kept exactly as typed
// (no case change, no trimming; an empty entry gives an empty line). A
// missing KAV-EDIT.CFG is reported ("Kav-Edit.CFG Missing...") and nothing
// is written: kav-edit makes the file.
//
// The file is replaced whole (a finished temporary file renamed over it), so
// a failure leaves the old file as it was; it is read and written a block at
// a time, so a file of any size takes little memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_layer.h"

namespace kav {

struct Platform;

// The whole run; the exit code (0, or the error number after a run-time
// error report, which is also shown on the console and left in `report`).
int RunKavsetup(Platform& platform, std::string* report = nullptr);

// The configuration text with `log_name` as line 29. Lines are counted the
// way kav-edit reads them (CR LF, a lone CR or a lone LF ends one; Ctrl-Z
// ends the text). Every other line, its line end and whatever follows a
// Ctrl-Z stay as they were. A text of fewer than 28 lines is first filled
// with the lines a new file holds there (line 3 the no-password line, the
// rest empty); a last line without a line end gets one. The new line 29
// ends in CR LF.
std::string WithLogNameLine(std::string_view config_text, std::string_view log_name);

// The same piece by piece: `read` hands the configuration text, in order
// and in pieces of any size, to the function it is given, and the new text
// goes to `sink` as it is made. What is held is the piece at hand, whatever
// the size of the file or of its lines.
using TextPieces = std::function<void(const std::function<void(std::string_view)>& take)>;
void WriteWithLogNameLine(const TextPieces& read, std::string_view log_name, ReplaceSink& sink);

}  // namespace kav
