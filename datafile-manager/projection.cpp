#include "datafile-manager/projection.h"

#include "common/compound_return.h"

namespace dfm {

std::int32_t ProjectedReturn(std::int32_t principal, std::int32_t termDays, double percent) {
  const std::int32_t value = CompoundReturn(principal, termDays, percent / 100.0);
  // The door's daily compounding; the form's figure stops at the cap once the
  // value has grown past it.
  return termDays > 0 && value > kProjectionCap ? kProjectionCap : value;
}

std::int32_t ProjectedReturn(const Investment& inv, double percent) {
  if (inv.minutesAmount > 0) return ProjectedReturn(inv.minutesAmount, inv.minutesTermDays, percent);
  return ProjectedReturn(inv.kbAmount, inv.kbTermDays, percent);
}

}  // namespace dfm
