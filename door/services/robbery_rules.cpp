/*
 * Works out what a theft yields and what insurance refunds, holding each result between 0 and its
 * cap.
 */
#include "door/services/robbery_rules.h"

#include <algorithm>

#include "common/real_convert.h"

std::int32_t RobberyShare(std::int64_t amount, double rate) {
  if (amount <= 0) return 0;
  const std::int32_t whole = ClampToLong(amount);
  // 55 at 0.1 gives 5.5, cut to 5; a rate above 1 gives the whole amount.
  return std::clamp(RealToLong(static_cast<double>(amount) * rate), 0, whole);
}

Reimbursement InsurancePayback(std::int32_t stolenMinutes, std::int32_t stolenKb, std::int32_t coverMinutes,
                               std::int32_t coverKb) {
  // std::clamp needs ordered bounds, hence the floor of 0 on the cover.
  return {std::clamp(stolenMinutes, 0, std::max(coverMinutes, 0)), std::clamp(stolenKb, 0, std::max(coverKb, 0))};
}
