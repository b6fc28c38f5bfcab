#pragma once
// The bank's net time and KB: the balances of every record of BANKINFO.DAT,
// the caller's own stored record included.
#include <cstdint>

// Summed in 64 bits: many accounts together can pass the 32-bit range.
struct BankTotals {
  std::int64_t time = 0;
  std::int64_t kb = 0;
};
BankTotals TotalBanked();
std::int64_t TotalBankedTime();
std::int64_t TotalBankedKb();
