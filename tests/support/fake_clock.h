#pragma once
// A clock that stands still at a set time, installed for the life of the object.
#include "platform/clock.h"

namespace testsupport {

class FakeClock final : public platform::Clock {
 public:
  explicit FakeClock(platform::LocalTime t = {}) : now_(t) { platform::SetClock(this); }
  ~FakeClock() override { platform::SetClock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  platform::LocalTime Now() override { return now_; }
  void Set(platform::LocalTime t) { now_ = t; }

 private:
  platform::LocalTime now_;
};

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

}  // namespace testsupport
