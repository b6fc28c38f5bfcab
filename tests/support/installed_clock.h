/*
 * Builds a local time from six plain numbers, to start or move a settable clock that code under
 * test reads through the platform.
 */
#pragma once
// A fake clock that is the program's clock while the object lives.
#include "platform/fake_clock.h"

namespace testsupport {

inline platform::LocalTime At(int year, int month, int day, int hour, int minute, int second) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

class InstalledClock {
 public:
  explicit InstalledClock(const platform::LocalTime& t) : clock_(t) { platform::SetClock(&clock_); }
  // Sets null, not the clock installed before, so two of these objects must not overlap; this runs
  // before clock_ is destroyed.
  ~InstalledClock() { platform::SetClock(nullptr); }
  InstalledClock(const InstalledClock&) = delete;
  InstalledClock& operator=(const InstalledClock&) = delete;
  void Set(const platform::LocalTime& t) { clock_.Set(t); }

 private:
  platform::FakeClock clock_;
};

}  // namespace testsupport
