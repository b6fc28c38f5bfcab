#pragma once
// Reals to whole numbers.  A rate is held as the nearest binary value, not its
// decimal, so a product truncated directly can fall one short (100 x 0.27 gives
// 26.999...).  Every conversion that truncates first rounds to 11 significant
// digits, which gives what the decimal numbers mean; then it truncates toward
// zero and clamps to the target's range.
#include <cstdint>

double RoundToSignificant11(double value);
double LongToReal(std::int32_t value);
std::uint16_t RealToWord(double value);   // 0..65535
std::int16_t RealToInt(double value);     // -32768..32767
std::int32_t RealToLong(double value);    // INT32_MIN..INT32_MAX
// Sums and products of amounts that may pass the 32-bit range are computed in
// 64 bits and clamped here; the 16-bit fields of the BBS's files likewise.
std::int32_t ClampToLong(std::int64_t value);
// a + b, clamped to the 32-bit range.
std::int32_t AddClamped(std::int32_t a, std::int64_t b);
std::uint16_t ClampToWord(std::int64_t value);  // 0..65535
std::int16_t ClampToInt(std::int64_t value);    // -32768..32767
