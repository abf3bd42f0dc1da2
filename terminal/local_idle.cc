/*
 * Reads the setting as a number of minutes and turns that into the count of minute changes that
 * ends a run.
 */
#include "terminal/local_idle.h"

#include <string>

#include "platform/system_services.h"

namespace kav {

std::optional<int> LocalIdleMinutesFrom(const Environment& environment) {
  const std::optional<std::string> value = environment.Get(kLocalIdleVariable);
  // Five digits at most keep the sum at 99999, well inside an int.
  if (!value || value->empty() || value->size() > 5) return std::nullopt;
  int minutes = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    minutes = minutes * 10 + (c - '0');
  }
  return minutes;
}

int IdleMinuteChanges(std::optional<int> local_minutes) {
  if (!local_minutes || *local_minutes == 0) return 0;
  return *local_minutes + 1;
}

}  // namespace kav
