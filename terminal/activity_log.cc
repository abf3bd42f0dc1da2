/*
 * Writes the activity log as time-stamped DOS lines, with names and event texts passed through
 * SafeText first. Every public method calls CreateIfMissing before it appends, so a log deleted
 * during a run comes back with its header. Nothing is held between calls but the version line, so
 * LogLine works without OpenActivityLog before it.
 */
#include "terminal/activity_log.h"

#include "platform/clock.h"
#include "platform/file_layer.h"
#include "platform/safe_text.h"
#include "platform/text.h"

namespace kav {
namespace {
constexpr char kRule[] = "\xC4\xC4";  // two CP437 horizontal lines
}

ActivityLog::ActivityLog(FileLayer& files, Clock& clock, std::string version_line)
    : files_(files), clock_(clock), version_line_(std::move(version_line)) {}

void ActivityLog::CreateIfMissing() {
  if (files_.Exists(kActivityLogName)) return;
  WallTime now = clock_.Now();
  files_.ReplaceWhole(
      kActivityLogName,
      JoinDosLines({version_line_, "Log created " + DateString(now) + " at " + TimeString(now)}));
}

void ActivityLog::OpenActivityLog(std::string_view user_name) {
  CreateIfMissing();
  WallTime now = clock_.Now();
  std::string start = std::string(kRule) + " " + SafeText(user_name) + " " + kRule + " Online " +
                      DateString(now) + " At " + TimeString(now);
  // The empty first line sets this run apart from the one before.
  files_.Append(kActivityLogName, JoinDosLines({"", start}));
}

void ActivityLog::LogLine(std::string_view text) {
  CreateIfMissing();
  files_.Append(kActivityLogName,
                JoinDosLines({TimeString(clock_.Now()) + " : " + SafeText(text)}));
}

void ActivityLog::LogLines(const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  CreateIfMissing();
  // The clock is read once, so the whole block carries one time even if the minute turns
  // meanwhile.
  const std::string time = TimeString(clock_.Now()) + " : ";
  std::vector<std::string> lines;
  lines.reserve(texts.size());
  for (const std::string& text : texts) lines.push_back(time + SafeText(text));
  files_.Append(kActivityLogName, JoinDosLines(lines));
}

void ActivityLog::Prepare() {
  CreateIfMissing();
  files_.Append(kActivityLogName, "");
}

}  // namespace kav
