#include "common/compound_return.h"

#include <cmath>

#include "common/real_convert.h"

std::int32_t CompoundReturn(std::int32_t principal, std::int32_t days, double rate) {
  double value = LongToReal(principal);
  // The iteration is the rule (not a power); it stops early once further days
  // cannot change the result, so a damaged term of millions of days costs nothing.
  constexpr double kBeyondLong = 4294967296.0;
  for (std::int32_t day = 0; day < days; ++day) {
    const double next = value * rate + value;
    if (std::isnan(next) || next == value) {
      value = next;
      break;
    }
    value = next;
    if (std::isinf(value) || (rate >= 0 && std::fabs(value) > kBeyondLong)) break;
    if (rate >= -1 && rate < 0 && std::fabs(value) < 0.5) {
      value = 0;  // shrinks from here on and stays far from 1: the result is 0
      break;
    }
  }
  return RealToLong(value);
}
