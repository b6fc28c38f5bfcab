/*
 * Converts between a broken-down local time and the packed 32-bit DOS form. From clamps each field
 * before shifting it, so an odd value cannot spill into its neighbour's bits.
 */
#include "common/dos_datetime.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// 0 = Sunday; Sakamoto's method.
int DayOfWeek(int y, int m, int d) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day shifts only the dates after it.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + offsets[Clamp(m, 1, 12) - 1] + d) % 7;
}

}  // namespace

DosDateTime DosDateTime::From(const platform::LocalTime& t) {
  const auto years = static_cast<std::uint32_t>(Clamp(t.year - 1980, 0, 127));
  const auto date = (years << 9) | (static_cast<std::uint32_t>(Clamp(t.month, 1, 12)) << 5) |
                    static_cast<std::uint32_t>(Clamp(t.day, 1, 31));
  const auto time = (static_cast<std::uint32_t>(Clamp(t.hour, 0, 23)) << 11) |
                    (static_cast<std::uint32_t>(Clamp(t.minute, 0, 59)) << 5) |
                    static_cast<std::uint32_t>(Clamp(t.second, 0, 59) / 2);
  return DosDateTime{(date << 16) | time};
}

platform::LocalTime DosDateTime::ToLocalTime() const {
  platform::LocalTime t;
  const std::uint16_t date = DateWord();
  const std::uint16_t time = TimeWord();
  t.year = 1980 + (date >> 9);
  t.month = (date >> 5) & 0x0F;
  t.day = date & 0x1F;
  t.hour = time >> 11;
  t.minute = (time >> 5) & 0x3F;
  // Seconds come back even: 59 is stored as 29 and returns as 58.
  t.second = (time & 0x1F) * 2;
  t.hundredths = 0;
  // DayOfWeek needs a day of at least 1; t.day itself keeps a stored 0.
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day < 1 ? 1 : t.day);
  return t;
}
