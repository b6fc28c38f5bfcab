#pragma once
// Date and time texts of the screens and logs.
#include <string>

#include "platform/clock.h"

std::string LongDateText(const platform::LocalTime& t);   // Thu, Jun 22, 1995
std::string ShortDateText(const platform::LocalTime& t);  // 22/06/95, from 2000 on 22/06/101
std::string TimeText(const platform::LocalTime& t);       // 03:06pm
std::string MonthName(int month);                         // Jan..Dec
std::string DayName(int dayOfWeek);                       // Sun..Sat
