/*
 * Pins the exact texts made from a local date and time. The weekday is supplied by the caller and
 * printed as given, not worked out from the date. Months count from 1 and weekdays from 0, which
 * is Sunday.
 */
#include "common/date_text.h"

#include <gtest/gtest.h>

namespace {

platform::LocalTime At(int year, int month, int day, int dayOfWeek, int hour = 0, int minute = 0) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.dayOfWeek = dayOfWeek;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(DateText, LongDate) {
  EXPECT_EQ(LongDateText(At(1995, 6, 22, 4)), "Thu, Jun 22, 1995");
  EXPECT_EQ(LongDateText(At(2026, 1, 4, 0)), "Sun, Jan 04, 2026");
  EXPECT_EQ(LongDateText(At(1999, 12, 31, 5)), "Fri, Dec 31, 1999");
}

TEST(DateText, ShortDateShowsTheYearsLastTwoDigits) {
  EXPECT_EQ(ShortDateText(At(1995, 6, 22, 4)), "22/06/95");
  // The year is cut to two padded digits, so 1905 gives 05 and 2000 gives 00.
  EXPECT_EQ(ShortDateText(At(1905, 1, 2, 1)), "02/01/05");
  EXPECT_EQ(ShortDateText(At(2000, 1, 1, 6)), "01/01/00");
  EXPECT_EQ(ShortDateText(At(2001, 3, 9, 5)), "09/03/01");
  EXPECT_EQ(ShortDateText(At(2026, 12, 24, 4)), "24/12/26");
}

// Twelve is taken off from 13 onwards, so 15:06 becomes 03:06pm, while midnight stays 00 and noon
// stays 12 with am.
TEST(DateText, TimeKeepsAmUpToTwelve) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {
      {0, 15, "00:15am"}, {9, 5, "09:05am"}, {12, 30, "12:30am"},
      {13, 0, "01:00pm"}, {15, 6, "03:06pm"}, {23, 59, "11:59pm"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeText(At(1995, 6, 22, 4, c.hour, c.minute)), c.text) << c.hour;
}

TEST(DateText, Names) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthName(m), months[m - 1]);
  const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int d = 0; d <= 6; ++d) EXPECT_EQ(DayName(d), days[d]);
  // Numbers just outside the range give an empty text.
  EXPECT_EQ(MonthName(0), "");
  EXPECT_EQ(MonthName(13), "");
  EXPECT_EQ(DayName(7), "");
}

}  // namespace
