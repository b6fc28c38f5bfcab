#pragma once
// The one clock of a program run: local date and time of day, and the waits
// measured against it.  Tests replace it with a fake (platform/fake_clock.h)
// whose waits advance its time, so that time limits, midnight, pauses and the
// inactivity timer need no real waiting.
#include <cstdint>
#include <span>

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

// Days since 1970-01-01 of the date part (for comparing dates and spans that
// cross midnight).
std::int64_t DayNumber(const LocalTime& t);
// DayNumber * 86400 + seconds since midnight.
double AbsoluteSeconds(const LocalTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Blocks for at most `seconds` until one of `descriptors` is readable or a
  // terminating signal arrives (platform/signals.h).  True when it returned
  // early for one of those reasons, false when the time ran out.  The base
  // waits for real (poll); a fake clock advances its own time instead.
  virtual bool Wait(std::span<const int> descriptors, double seconds);
};

// The clock in use: the system's local time unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned); nullptr goes back to the system clock.
void SetClock(Clock* clock);

inline LocalTime Now() { return CurrentClock().Now(); }
// Sleeps `seconds` on the current clock; ends early only on a terminating signal.
void Sleep(double seconds);

// A moment in seconds since 1970 as local date and time.
LocalTime LocalTimeOf(std::int64_t epochSeconds, int hundredths = 0);

}  // namespace platform
