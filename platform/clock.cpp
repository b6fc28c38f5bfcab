/*
 * Supplies local time and interruptible waits through one replaceable clock. Sleep reads the time
 * and waits through whichever clock is installed, so a fake one that advances in Wait also ends
 * its loop. Calendar dates become day numbers, which lets times on either side of midnight be
 * subtracted.
 */
#include "platform/clock.h"

#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/signals.h"

// A date after 2038 must not wrap to 1901: 32-bit targets build with
// _TIME_BITS=64 (CMakeLists.txt).
static_assert(sizeof(std::time_t) >= 8, "time_t must hold dates after 2038");

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  LocalTime Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // The calendar of a second is worked out once: a night stamps a hundred
    // thousand entries, and each localtime_r looks at the time zone again.
    if (!known_ || tv.tv_sec != second_) {
      last_ = LocalTimeOf(tv.tv_sec, 0);
      second_ = tv.tv_sec;
      known_ = true;
    }
    LocalTime t = last_;
    // Set on the copy, since the cached calendar is shared by all calls within the same second:
    // 987654 microseconds give 98.
    t.hundredths = static_cast<int>(tv.tv_usec / 10000);
    return t;
  }

 private:
  bool known_ = false;
  std::int64_t second_ = 0;
  LocalTime last_;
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

// Years are counted from March, so a leap day falls at the end and January and February belong to
// the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 +
// 135080 - 719468 gives 0.
std::int64_t DayNumber(const LocalTime& t) {
  // Days from civil date (proleptic Gregorian).
  const int y = t.month <= 2 ? t.year - 1 : t.year;
  // Rounds down for negative years too: -1 belongs to era -1, where plain division would give 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (t.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

double AbsoluteSeconds(const LocalTime& t) {
  return static_cast<double>(DayNumber(t)) * 86400.0 + t.SecondsSinceMidnight();
}

bool Clock::Wait(std::span<const int> descriptors, double seconds) {
  std::vector<pollfd> fds;
  for (int fd : descriptors)
    if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  if (SignalDescriptor() >= 0) fds.push_back(pollfd{SignalDescriptor(), POLLIN, 0});
  const auto start = std::chrono::steady_clock::now();
  double rest = seconds > 0 ? seconds : 0;
  for (;;) {
    // Rounded up, so a rest of 0.0004 s polls for 1 ms instead of returning at once and making
    // Sleep spin.
    const int ms = static_cast<int>(std::ceil(rest * 1000.0));
    const int n = poll(fds.data(), fds.size(), ms);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
    // Other signals only interrupt the poll; the wait resumes with what is left by the steady
    // clock, which changes to the system time do not affect.
    if (TerminationSignal() != 0) return true;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rest = seconds - elapsed;
    if (rest <= 0) return false;
  }
}

Clock& CurrentClock() { return installed != nullptr ? *installed : systemClock; }
void SetClock(Clock* clock) { installed = clock; }

void Sleep(double seconds) {
  Clock& clock = CurrentClock();
  const double end = AbsoluteSeconds(clock.Now()) + seconds;
  for (;;) {
    // Measured afresh each round, because Wait may return before the time is up.
    const double rest = end - AbsoluteSeconds(clock.Now());
    if (rest <= 0 || TerminationSignal() != 0) return;
    clock.Wait({}, rest);
  }
}

}  // namespace platform
