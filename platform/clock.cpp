#include "platform/clock.h"

#include <ctime>
#include <sys/time.h>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  LocalTime Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return LocalTimeOf(tv.tv_sec, static_cast<int>(tv.tv_usec / 10000));
  }
};

SystemClock systemClock;
Clock* installed = nullptr;

}  // namespace

LocalTime LocalTimeOf(std::int64_t epochSeconds, int hundredths) {
  const std::time_t seconds = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.dayOfWeek = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
  t.hundredths = hundredths;
  return t;
}

Clock& CurrentClock() { return installed != nullptr ? *installed : systemClock; }
void SetClock(Clock* clock) { installed = clock; }

}  // namespace platform
