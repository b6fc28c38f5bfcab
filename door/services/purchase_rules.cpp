#include "door/services/purchase_rules.h"

#include <algorithm>
#include <cmath>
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
  // In tenths of a percent.  A rate is held a hair off its decimal (0.0125 as
  // 0.0125000000000028, 0.0035 as 0.0034999999999989): taken to 11 significant
  // digits it is the decimal it means, and a half tenth then rounds away from
  // zero (1.25 gives 1.3, 0.35 gives 0.4), never to the even neighbour.
  const double tenths = std::round(RoundToSignificant11(rate * 1000.0));
  char text[64];
  if (!(std::fabs(tenths) < 1e15)) {
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
  }
  const auto n = static_cast<std::int64_t>(tenths);
  const std::int64_t magnitude = n < 0 ? -n : n;
  std::snprintf(text, sizeof text, "%s%lld.%lld", n < 0 ? "-" : "", static_cast<long long>(magnitude / 10),
                static_cast<long long>(magnitude % 10));
  return text;
}
