#include "datafile-manager/projection.h"

#include "common/real_convert.h"

namespace dfm {

std::int32_t ProjectedReturn(std::int32_t principal, std::int32_t termDays, double percent) {
  const double rate = percent / 100.0;
  double value = principal;
  for (std::int32_t day = 0; day < termDays; ++day) {
    value = value * rate + value;
    if (value > kProjectionCap) {
      value = kProjectionCap;
      break;
    }
  }
  return RealToLong(value);
}

std::int32_t ProjectedReturn(const Investment& inv, double percent) {
  if (inv.minutesAmount > 0) return ProjectedReturn(inv.minutesAmount, inv.minutesTermDays, percent);
  return ProjectedReturn(inv.kbAmount, inv.kbTermDays, percent);
}

}  // namespace dfm
