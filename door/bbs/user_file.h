#pragma once
// The BBS's user file, used by the nightly maintenance.  Names match upper-cased.
#include <cstdint>
#include <string>

struct BbsUsage {
  std::int32_t kbToday = -1;       // KB downloaded today
  std::int32_t minutesToday = -1;  // minutes used today
};

bool BbsUserExists(const std::string& name);
// The first matching record's counters; -1, -1 when there is none.
BbsUsage GetBbsUsage(const std::string& name);
void SetBbsKbToday(const std::string& name, std::int32_t value);
void SetBbsMinutesToday(const std::string& name, std::int32_t value);
