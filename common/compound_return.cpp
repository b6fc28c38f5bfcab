#include "common/compound_return.h"

#include <cmath>

#include "common/real_convert.h"

namespace {

// Terms up to this many days are compounded day by day, the rule itself (the
// door's terms are a few weeks, the datafile manager's at most 999 days).  A
// longer term, which only a damaged record holds, takes the rest of its days
// in one power, so that no record costs more than this many steps.
constexpr std::int32_t kDaysStepByStep = 100000;

}  // namespace

std::int32_t CompoundReturn(std::int32_t principal, std::int32_t days, double rate) {
  double value = LongToReal(principal);
  // It stops early once further days cannot change the result.
  constexpr double kBeyondLong = 4294967296.0;
  const std::int32_t stepped = days < kDaysStepByStep ? days : kDaysStepByStep;
  std::int32_t day = 0;
  for (; day < stepped; ++day) {
    const double next = value * rate + value;
    if (std::isnan(next) || next == value) return RealToLong(next);
    value = next;
    if (std::isinf(value) || (rate >= 0 && std::fabs(value) > kBeyondLong)) return RealToLong(value);
    if (rate >= -1 && rate < 0 && std::fabs(value) < 0.5) return 0;  // shrinks from here on: the result is 0
  }
  if (day < days) value *= std::pow(1.0 + rate, static_cast<double>(days - day));
  return RealToLong(value);
}
