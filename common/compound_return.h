#pragma once
#include <cstdint>
// value := value * rate + value, `days` times; then RealToLong.  days <= 0 gives
// the principal.
std::int32_t CompoundReturn(std::int32_t principal, std::int32_t days, double rate);
