#include "common/real_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Truncates toward zero after rounding to 11 significant digits, and clamps to
// [lo, hi]; NaN gives 0.
std::int64_t TruncateClamped(double value, std::int64_t lo, std::int64_t hi) {
  if (std::isnan(value)) return 0;
  // Rounding to 11 significant digits moves a value by at most half a unit
  // of its 11th digit, under |value| * 1e-10.  Farther than that from every
  // whole number, it cannot change the truncation, and the costly decimal
  // round trip is skipped.
  if (std::fabs(value) < 4e15) {
    const double distance = std::fabs(value - std::nearbyint(value));
    if (distance > std::fabs(value) * 1e-10) {
      const double t = std::trunc(value);
      if (t <= static_cast<double>(lo)) return lo;
      if (t >= static_cast<double>(hi)) return hi;
      return static_cast<std::int64_t>(t);
    }
  }
  const double t = std::trunc(RoundToSignificant11(value));
  if (t <= static_cast<double>(lo)) return lo;
  if (t >= static_cast<double>(hi)) return hi;
  return static_cast<std::int64_t>(t);
}

}  // namespace

double RoundToSignificant11(double value) {
  if (!std::isfinite(value) || value == 0.0) return value;
  // Through the decimal text: exact, and free of the locale's decimal point.
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 10);
  double rounded = value;
  std::from_chars(text, written.ptr, rounded, std::chars_format::scientific);
  return rounded;
}

double LongToReal(std::int32_t value) { return static_cast<double>(value); }

std::uint16_t RealToWord(double value) {
  return static_cast<std::uint16_t>(TruncateClamped(value, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::int16_t RealToInt(double value) {
  return static_cast<std::int16_t>(TruncateClamped(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

std::int32_t RealToLong(double value) {
  return static_cast<std::int32_t>(TruncateClamped(value, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

namespace {

template <class T>
T ClampTo(std::int64_t value) {
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace

std::int32_t ClampToLong(std::int64_t value) { return ClampTo<std::int32_t>(value); }
std::int32_t AddClamped(std::int32_t a, std::int64_t b) { return ClampToLong(std::int64_t{a} + b); }
std::uint16_t ClampToWord(std::int64_t value) { return ClampTo<std::uint16_t>(value); }
std::int16_t ClampToInt(std::int64_t value) { return ClampTo<std::int16_t>(value); }
