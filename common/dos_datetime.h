#pragma once
// The DOS file-time layout: 32 bits, the time word first (bits 0-4 seconds / 2,
// 5-10 minutes, 11-15 hours), then the date word (bits 0-4 day, 5-8 month,
// 9-15 years since 1980).
#include <cstdint>

#include "platform/clock.h"

struct DosDateTime {
  std::uint32_t packed = 0;

  static DosDateTime From(const platform::LocalTime& t);
  // The date and time it holds (day of week computed; hundredths 0).
  platform::LocalTime ToLocalTime() const;

  std::uint16_t TimeWord() const { return static_cast<std::uint16_t>(packed & 0xFFFF); }
  std::uint16_t DateWord() const { return static_cast<std::uint16_t>(packed >> 16); }
  bool operator==(const DosDateTime&) const = default;
};
