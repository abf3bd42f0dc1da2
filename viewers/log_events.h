// The six kinds of events the log viewer counts over the whole board log.
// A line adds one to each counter whose keyword it holds (ignoring case,
// within the 255 characters a line gives) and at most one to each, so one
// line may add to several. Counts are 64-bit: a log of years counts right.
#pragma once

#include <cstdint>

#include "platform/file_layer.h"
#include "viewers/dos_text_reader.h"

namespace kav {

struct LogEventCounts {
  int64_t dos_shells = 0;      // "DOS SHELL"
  int64_t hang_ups = 0;        // "LOST CARRIER"
  int64_t downloads = 0;       // "DOWNLOAD"
  int64_t uploads = 0;         // "UPLOAD"
  int64_t questionnaires = 0;  // "QUESTIONNAIRE"
  int64_t iemsi_sessions = 0;  // "EMSI SESSION"
  bool operator==(const LogEventCounts&) const = default;
};

// Every line of the file from its top, read in blocks (one pass of the
// block per keyword, no pass per line).
LogEventCounts CountLogEvents(RecordFile& file, size_t block_size = kDefaultBlockSize);

}  // namespace kav
