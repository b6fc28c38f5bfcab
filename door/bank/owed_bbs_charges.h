#pragma once
// What the nightly run charged to the caller's BBS allowance on a host that
// takes changes back only during a call (Synchronet): kept in the account
// (bbsTimeOwed, bbsKbOwed) and taken from the call at the next visit, as far
// as the host takes it back; the rest waits for a later visit.
#include <cstdint>

struct OwedTaken {
  std::int32_t minutes = 0;
  std::int32_t kb = 0;
};

// The share of the owed amounts the call pays now: each at most what the
// host takes back from the call (`minutesRoom`, `kbRoom`), never below 0.
OwedTaken OwedPayable(std::int32_t minutesOwed, std::int32_t kbOwed, std::int64_t minutesRoom, std::int64_t kbRoom);

// At entry: takes what is owed from the call and the account in memory (both
// reach the files together at the next save of the call) and tells the caller.
void CollectOwedBbsCharges();
