#pragma once
// The projected return shown in the investment form.
#include <cstdint>

#include "common/records/investment.h"

namespace dfm {

inline constexpr std::int32_t kProjectionCap = 999999999;

// Compounds `principal` daily at `percent` over `termDays`, stopping at
// 999,999,999; truncated to a whole number.  A term of 0 or less gives the
// principal.
std::int32_t ProjectedReturn(std::int32_t principal, std::int32_t termDays, double percent);

// The principal and term of the form: the time investment's when it holds
// minutes, else the KB investment's.
std::int32_t ProjectedReturn(const Investment& investment, double percent);

}  // namespace dfm
