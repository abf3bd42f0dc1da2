// Time of day and pauses, behind an interface so that tests run on a fake
// clock and a pause costs them nothing.
#pragma once

#include <cstdint>

namespace kav {

struct WallTime {
  int year = 1994;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time of day.
  virtual WallTime Now() = 0;
  // Milliseconds on a clock that never goes back; for deadlines.
  virtual int64_t MonotonicMs() = 0;
  // Blocks for the given time.
  virtual void Sleep(int milliseconds) = 0;
};

// Milliseconds from `now` until the minute shown by the clock changes.
int MillisecondsToNextMinute(const WallTime& now);

}  // namespace kav
