#pragma once
// A clock for tests: time stands still until it is advanced, and every wait
// advances it by the time waited.  Install it with platform::SetClock.
#include <functional>

#include "platform/clock.h"

namespace platform {

class FakeClock final : public Clock {
 public:
  // Starts at 1995-06-22 10:00:00.00 unless told otherwise.
  FakeClock();
  explicit FakeClock(const LocalTime& start);

  LocalTime Now() override;
  // Advances the time by `seconds` (a real wait never happens).  Returns true
  // when onWait reported that input became ready.
  bool Wait(std::span<const int> descriptors, double seconds) override;

  void Set(const LocalTime& t);
  void SetTimeOfDay(int hour, int minute, int second, int hundredths = 0);
  void Advance(double seconds);  // rolls the date over at midnight

  // Total seconds waited through Wait, for tests that check a pause's length.
  double WaitedSeconds() const { return waited_; }
  // Called after each wait has advanced the time; returning true ends the
  // wait as if a descriptor had become readable.
  std::function<bool()> onWait;

 private:
  std::int64_t centiseconds_ = 0;  // since 1970-01-01 00:00 local
  double waited_ = 0;
};

}  // namespace platform
