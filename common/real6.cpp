/*
 * Converts between a double and the 6-byte real by splitting the value into sign, exponent and 39
 * mantissa bits.
 */
#include "common/real6.h"

#include <cmath>

namespace {
constexpr double kMantissaScale = 549755813888.0;  // 2^39
}

double DecodeReal6(std::span<const std::uint8_t> b) {
  const int exponent = b[0];
  if (exponent == 0) return 0.0;
  const std::uint64_t mantissa = (static_cast<std::uint64_t>(b[5] & 0x7F) << 32) |
                                 (static_cast<std::uint64_t>(b[4]) << 24) |
                                 (static_cast<std::uint64_t>(b[3]) << 16) |
                                 (static_cast<std::uint64_t>(b[2]) << 8) | b[1];
  // The bytes 81 00 00 00 00 00 have exponent 129 and mantissa 0, so they read as 1.0.
  const double magnitude =
      std::ldexp(1.0 + static_cast<double>(mantissa) / kMantissaScale, exponent - 129);
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

Real6Bytes EncodeReal6(double value) {
  Real6Bytes out{};
  if (std::isnan(value) || value == 0.0) return out;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::uint64_t mantissa = 0;
  int exponent = 0;
  if (std::isinf(magnitude)) {
    exponent = 256;  // forces the clamp below
  } else {
    int k = 0;
    const double f = std::frexp(magnitude, &k);  // magnitude = f * 2^k, 0.5 <= f < 1
    // frexp's fraction starts at 0.5 and the stored one at 1, hence 128 here and 2f - 1 below: 1.0
    // gives f = 0.5, k = 1, exponent 129, mantissa 0.
    exponent = k + 128;
    const double scaled = std::nearbyint((2.0 * f - 1.0) * kMantissaScale);
    mantissa = static_cast<std::uint64_t>(scaled);
    // Rounding can carry the mantissa up to 2^39; it then becomes 0 under the next exponent. That
    // may pass 255, so the range checks follow.
    if (mantissa >= (std::uint64_t{1} << 39)) {
      mantissa = 0;
      ++exponent;
    }
  }
  if (exponent < 1) return out;
  if (exponent > 255) {
    exponent = 255;
    mantissa = (std::uint64_t{1} << 39) - 1;
  }
  out[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>((mantissa >> (8 * i)) & 0xFF);
  out[5] = static_cast<std::uint8_t>(((mantissa >> 32) & 0x7F) | (negative ? 0x80 : 0x00));
  return out;
}
