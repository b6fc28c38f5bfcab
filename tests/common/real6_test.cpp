/*
 * Checks the conversion between a double and a six-byte real. The first byte is the exponent, the
 * next ones hold the fraction from low to high, and the top bit of the last is the sign. The form
 * has 40 significant bits, fewer than a double, so decimals are compared at 11 significant digits.
 */
#include "common/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string Significant11(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.11g", x);
  return text;
}

// 100 is 1.5625 * 2^6: the exponent byte is 0x81 + 6 = 0x87, and .5625 sets the bits 0x40 and 0x08
// of the last byte.
TEST(Real6, BytePatternsWrittenByHand) {
  const struct {
    double value;
    Real6Bytes bytes;
  } cases[] = {
      {1.5, {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {-2.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {0.75, {0x80, 0x00, 0x00, 0x00, 0x00, 0x40}},
      {100.0, {0x87, 0x00, 0x00, 0x00, 0x00, 0x48}},
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeReal6(c.value), c.bytes) << c.value;
    EXPECT_EQ(Significant11(DecodeReal6(c.bytes)), Significant11(c.value)) << c.value;
  }
  EXPECT_EQ(DecodeReal6(Real6Bytes{0x81, 0x00, 0x00, 0x00, 0x00, 0x40}), 1.5);
}

TEST(Real6, ExponentByteZeroIsZeroWhateverTheMantissa) {
  const Real6Bytes b = {0x00, 0x12, 0x34, 0x56, 0x78, 0xFF};
  EXPECT_EQ(DecodeReal6(b), 0.0);
}

TEST(Real6, OutOfRangeValues) {
  // The form has no pattern for NaN, so it is stored as zero, like values too small. Values too
  // large stop at the largest one.
  EXPECT_EQ(EncodeReal6(std::nan("")), Real6Bytes{});
  EXPECT_EQ(EncodeReal6(1e-60), Real6Bytes{});  // below the smallest, 2^-128
  const Real6Bytes largest = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(EncodeReal6(1e300), largest);
  EXPECT_EQ(EncodeReal6(std::numeric_limits<double>::infinity()), largest);
  Real6Bytes negativeLargest = largest;
  negativeLargest[5] = 0xFF;
  EXPECT_EQ(EncodeReal6(-1e300), negativeLargest);
}

// With 39 fraction bits stored, neighbours just above 1 are 2^-39 apart.
TEST(Real6, RoundsToTheNearestForm) {
  // 1 + 2^-40 lies halfway between 1 and the next value up: ties to even.
  EXPECT_EQ(EncodeReal6(1.0 + std::ldexp(1.0, -40)), EncodeReal6(1.0));
  // Just below 2 rounds up into the next exponent.
  EXPECT_EQ(EncodeReal6(2.0 - std::ldexp(1.0, -45)), EncodeReal6(2.0));
}

void ExpectExactBothWays(double x) {
  const Real6Bytes bytes = EncodeReal6(x);
  const double back = DecodeReal6(bytes);
  EXPECT_EQ(Significant11(back), Significant11(x)) << x;
  // Encoding again must give the same bytes, so a value does not drift when a record is read and
  // saved repeatedly.
  EXPECT_EQ(EncodeReal6(back), bytes) << x;
  EXPECT_EQ(EncodeReal6(-x), EncodeReal6(-back)) << x;
}

TEST(Real6, EveryRateAndPauseIsExactBothWays) {
  for (int k = 0; k <= 10000; ++k) ExpectExactBothWays(k / 1000.0);
  for (int k = 0; k <= 100000; ++k) ExpectExactBothWays(k / 100.0);
  for (int k = 0; k <= 100000; ++k) ExpectExactBothWays(k / 10000.0);
}

TEST(Real6, WholeAmountsAreExact) {
  // Whole numbers of this size fit in 40 bits, so they are compared exactly.
  for (double x : {1.0, 7.0, 1000.0, 65535.0, 2147483647.0, -2147483648.0}) EXPECT_EQ(DecodeReal6(EncodeReal6(x)), x);
}

}  // namespace
