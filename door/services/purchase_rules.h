#pragma once
// The arithmetic of purchasing and theft insurance, apart from their screens.
#include <cstdint>
#include <string>

// Prices are quoted per 10 minutes (time bought with KB) and per 100 KB (KB
// bought with minutes).
inline constexpr std::int32_t kMinutesPerTimePrice = 10;
inline constexpr std::int32_t kKbPerKbPrice = 100;
// Insurance days a caller may hold at once.
inline constexpr std::int32_t kMostInsuranceDays = 31;

// A price of 0 (or below) in the caller's speed class: that purchase is closed.
inline bool PriceSet(std::int32_t cost) { return cost > 0; }

// The most that may be bought now: what the banked balance pays for at `cost`
// per `unit`, capped by the daily limit, less what was bought today.  0 or less
// means nothing (the balance buys less than one, or the day's limit is used).
// `cost` must be set (PriceSet).
std::int32_t PurchaseMaximum(std::int32_t banked, std::int32_t cost, std::int32_t unit, std::int32_t dailyLimit,
                             std::int32_t purchasedToday);
// What `amount` costs at `cost` per `unit`, truncated.
std::int32_t PurchasePrice(std::int32_t cost, std::int32_t amount, std::int32_t unit);

// The fee can be paid from the balance and the call together, leaving the call
// its five minutes.
bool InsuranceAffordable(std::int32_t timeBanked, std::int32_t minutesLeft, std::int32_t kbBanked,
                         std::int32_t kbLeft, std::int32_t feeTime, std::int32_t feeKb);
// Days that may still be bought; never below 0.
std::int32_t InsuranceDaysOffered(std::int32_t insuranceDays);

// A fee taken from the balance first; what the balance does not cover comes
// out of the call.
struct FeeSplit {
  std::int32_t banked = 0;    // the balance afterwards
  std::int32_t fromCall = 0;  // taken from the call's minutes or KB
};
FeeSplit SplitFee(std::int32_t banked, std::int32_t fee);

// A rate as a percentage with one decimal and no leading blanks (0.005 -> "0.5"),
// a half tenth rounded away from zero (0.0125 -> "1.3").
std::string PercentOneDecimal(double rate);
