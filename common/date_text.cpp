/*
 * Builds date and time texts from a platform::LocalTime. The public functions join names and
 * numbers, with Digits2 formatting the days, hours and minutes.
 */
#include "common/date_text.h"

#include <array>

#include "common/text.h"

namespace {

// The range check guards the 16-bit cast, which would turn -1 into 65535.
std::string Digits2(int value) {
  if (value >= 0 && value <= 65535) return TwoDigits(static_cast<std::uint16_t>(value));
  return LongToStr(value);
}

}  // namespace

// Months count from 1 but the table from 0; a number outside 1..12 gives an empty text.
std::string MonthName(int month) {
  static constexpr std::array<const char*, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kNames[static_cast<std::size_t>(month - 1)] : "";
}

std::string DayName(int dayOfWeek) {
  static constexpr std::array<const char*, 7> kNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return dayOfWeek >= 0 && dayOfWeek <= 6 ? kNames[static_cast<std::size_t>(dayOfWeek)] : "";
}

// A weekday or month out of range leaves its place empty, while the commas and spaces remain.
std::string LongDateText(const platform::LocalTime& t) {
  return DayName(t.dayOfWeek) + ", " + MonthName(t.month) + " " + Digits2(t.day) + ", " + LongToStr(t.year);
}

std::string ShortDateText(const platform::LocalTime& t) {
  // The year's last two digits, as in 22/06/95.
  return Digits2(t.day) + "/" + Digits2(t.month) + "/" + Digits2(t.year % 100);
}

std::string TimeText(const platform::LocalTime& t) {
  // Noon keeps "am": hours 0..12 are shown as they are.
  const bool pm = t.hour >= 13;
  // Hour 13 becomes 1 with "pm"; hour 0 stays 0 with "am".
  return Digits2(pm ? t.hour - 12 : t.hour) + ":" + Digits2(t.minute) + (pm ? "pm" : "am");
}
