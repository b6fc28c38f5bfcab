#pragma once
// What the bank holds about the caller from the BBS's drop file.
#include <cstdint>
#include <string>

struct BbsCaller {
  std::string name;
  std::string location;
  std::int32_t securityLevel = 0;
  std::int32_t minutesLeft = 0;
  std::int32_t kbLeft = 0;
  // The allowance as the drop file gave it.
  std::int32_t minutesAtStart = 0;
  std::int32_t kbAtStart = 0;
  // First family only: the drop file's counters of the day as the BBS wrote
  // them, so that writing the drop file again in the same call counts once.
  std::int32_t kbTodayAtStart = 0;
  std::int32_t minutesTodayAtStart = 0;
  // The host wrote its figure for "no limit": no count of minutes the bank
  // may take from the call.
  bool minutesUnlimited = false;
  // The caller's record number in the host's user base (0: not given).
  std::int32_t userNumber = 0;
  // Net minutes the bank's operations moved into the call (negative: out of
  // it), for hosts whose way back carries the change rather than the rest.
  std::int64_t minutesIntoCall = 0;
};

extern BbsCaller gCaller;
