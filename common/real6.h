#pragma once
// The 6-byte real of the configuration and investment records: byte 0 the
// exponent biased by 129 (0 means the value 0), bytes 1..5 the mantissa, least
// significant byte first, with an implicit leading 1, and the top bit of byte 5
// the sign.  Every value of this form fits a double exactly, so decoding is
// exact and encoding a decoded value gives back the same bytes.
#include <array>
#include <cstdint>
#include <span>

using Real6Bytes = std::array<std::uint8_t, 6>;

double DecodeReal6(std::span<const std::uint8_t> bytes);
// Rounds to the nearest value of the form (ties to even).  NaN and values too
// small for the form give 0; values too large give the largest value of that sign.
Real6Bytes EncodeReal6(double value);
