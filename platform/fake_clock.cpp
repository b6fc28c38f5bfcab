/*
 * Keeps the time as one count of hundredths of a second and turns it into calendar fields only on
 * reading, so that advancing is a plain addition and the ends of days, months and years follow
 * from the conversion.
 */
#include "platform/fake_clock.h"

#include <cmath>

namespace platform {
namespace {

constexpr std::int64_t kCentisPerDay = 8640000;

LocalTime FromCentis(std::int64_t centis) {
  std::int64_t days = centis / kCentisPerDay;
  std::int64_t rest = centis % kCentisPerDay;
  // Division truncates toward zero, so a time before 1970 borrows a day: -1 gives days 0 and rest
  // -1, which become -1 and 8639999.
  if (rest < 0) rest += kCentisPerDay, --days;
  // Civil date from days (proleptic Gregorian).
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day last in the year: doy 0 gives mp 0, so month
  // 3, day 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  // The remainder lies in -6..6, so adding 11 keeps the sum positive; day 0 gives 11 % 7 = 4.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.hour = static_cast<int>(rest / 360000);
  t.minute = static_cast<int>(rest / 6000 % 60);
  t.second = static_cast<int>(rest / 100 % 60);
  t.hundredths = static_cast<int>(rest % 100);
  return t;
}

std::int64_t ToCentis(const LocalTime& t) {
  return DayNumber(t) * kCentisPerDay + t.hour * 360000LL + t.minute * 6000LL + t.second * 100LL +
         t.hundredths;
}

}  // namespace

FakeClock::FakeClock() {
  LocalTime t;
  t.year = 1995, t.month = 6, t.day = 22, t.hour = 10;
  Set(t);
}

FakeClock::FakeClock(const LocalTime& start) { Set(start); }

LocalTime FakeClock::Now() { return FromCentis(centiseconds_); }

bool FakeClock::Wait(std::span<const int>, double seconds) {
  // At least a hundredth, so that a loop waiting for a time always gets there.
  const double step = seconds > 0.01 ? seconds : 0.01;
  Advance(step);
  waited_ += step;
  return onWait ? onWait() : false;
}

void FakeClock::Set(const LocalTime& t) { centiseconds_ = ToCentis(t); }

void FakeClock::SetTimeOfDay(int hour, int minute, int second, int hundredths) {
  LocalTime t = Now();
  t.hour = hour, t.minute = minute, t.second = second, t.hundredths = hundredths;
  Set(t);
}

void FakeClock::Advance(double seconds) {
  // Rounds because 0.29 * 100.0 comes out just under 29 and truncation would lose a hundredth.
  centiseconds_ += static_cast<std::int64_t>(std::llround(seconds * 100.0));
}

}  // namespace platform
