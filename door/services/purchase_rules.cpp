/*
 * Does the sums behind purchases and insurance fees: what a balance buys, what an amount costs and
 * how a fee is divided. The functions work on their arguments alone, and integer sums run in 64
 * bits so that extreme values cannot overflow.
 */
#include "door/services/purchase_rules.h"

#include <algorithm>
#include <cstdio>

#include "common/real_convert.h"
#include "door/services/transaction_maxima.h"

std::int32_t PurchaseMaximum(std::int32_t banked, std::int32_t cost, std::int32_t unit, std::int32_t dailyLimit,
                             std::int32_t purchasedToday) {
  // Needs a cost above 0, as it divides by it. With 95 banked at 20 per 10, 47.5 truncates to 47;
  // a daily limit of 30 with 10 already bought then leaves 20.
  const std::int64_t affordable = RealToLong(LongToReal(banked) / LongToReal(cost) * LongToReal(unit));
  return ClampToLong(std::min<std::int64_t>(affordable, dailyLimit) - purchasedToday);
}

std::int32_t PurchasePrice(std::int32_t cost, std::int32_t amount, std::int32_t unit) {
  return RealToLong(LongToReal(cost) * (LongToReal(amount) / LongToReal(unit)));
}

bool InsuranceAffordable(std::int32_t timeBanked, std::int32_t minutesLeft, std::int32_t kbBanked,
                         std::int32_t kbLeft, std::int32_t feeTime, std::int32_t feeKb) {
  return std::int64_t{timeBanked} + minutesLeft - kMinutesKeptInCall >= feeTime &&
         std::int64_t{kbBanked} + kbLeft >= feeKb;
}

std::int32_t InsuranceDaysOffered(std::int32_t insuranceDays) {
  const std::int64_t room = std::int64_t{kMostInsuranceDays} - insuranceDays;
  return ClampToLong(room < 0 ? 0 : room);
}

FeeSplit SplitFee(std::int32_t banked, std::int32_t fee) {
  if (banked >= fee) return {ClampToLong(std::int64_t{banked} - fee), 0};
  // With 10 banked and a fee of 25, the balance empties and 15 comes from the call.
  return {0, ClampToLong(std::int64_t{fee} - banked)};
}

std::string PercentOneDecimal(double rate) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", RoundToSignificant11(rate * 100.0));
  return text;
}
