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
    std::tm tm{};
    localtime_r(&tv.tv_sec, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.dayOfWeek = tm.tm_wday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.hundredths = static_cast<int>(tv.tv_usec / 10000);
    return t;
  }
};

SystemClock systemClock;
Clock* installed = nullptr;

}  // namespace

Clock& CurrentClock() { return installed != nullptr ? *installed : systemClock; }
void SetClock(Clock* clock) { installed = clock; }

}  // namespace platform
