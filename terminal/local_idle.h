// How long a run at the sysop's own console (/L) waits for a key before it
// ends as inactive.
//
// The board's rule (Terminal's idle watch) ends a run at the second change of
// the clock's minute without a key: after one to two minutes, made for a
// caller who left the line open. At his own console nobody else waits for
// the line, and an ending there loses the sysop's unsaved edit: a local run
// never ends for inactivity unless the sysop sets KAVEDIT_LOCAL_IDLE_MINUTES
// to N from 1 to 99999: it then ends at the (N+1)th minute change without a
// key, after N to N+1 minutes (1 is the board's rule). 0, unset, or not a
// whole number from 0 to 99999: never. A door run keeps the board's rule
// whatever the setting. Looked at once, in the platform's environment, when
// the terminal is made.
#pragma once

#include <optional>

namespace kav {

class Environment;

inline constexpr char kLocalIdleVariable[] = "KAVEDIT_LOCAL_IDLE_MINUTES";

// The minutes the setting names, or nullopt when it names none.
std::optional<int> LocalIdleMinutesFrom(const Environment& environment);

// The number of minute changes without a key that end a local run; 0: never.
inline constexpr int kBoardIdleMinuteChanges = 2;
int IdleMinuteChanges(std::optional<int> local_minutes);

}  // namespace kav
