#pragma once
// The one clock of a program run: local date and time of day.  Tests replace it
// with a fake so that time limits, midnight and pauses need no real waiting.
#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 1980;     // four digits
  int month = 1;       // 1..12
  int day = 1;         // 1..31
  int dayOfWeek = 2;   // 0 = Sunday .. 6 = Saturday
  int hour = 0;        // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;  // 0..99

  // Seconds since midnight, with hundredths.
  double SecondsSinceMidnight() const {
    return hour * 3600.0 + minute * 60.0 + second + hundredths / 100.0;
  }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

// The clock in use: the system's local time unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned); nullptr goes back to the system clock.
void SetClock(Clock* clock);

inline LocalTime Now() { return CurrentClock().Now(); }

// A moment in seconds since 1970 as local date and time.
LocalTime LocalTimeOf(std::int64_t epochSeconds, int hundredths = 0);

}  // namespace platform
