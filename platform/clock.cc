/*
 * Yields 1 to 60000 for seconds 0 to 59, never 0.
 */
#include "platform/clock.h"

namespace kav {

int MillisecondsToNextMinute(const WallTime& now) {
  return (59 - now.second) * 1000 + (1000 - now.millisecond);
}

}  // namespace kav
