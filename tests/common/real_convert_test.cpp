/*
 * Checks how real results become 16-bit and 32-bit whole numbers. The value is rounded to 11
 * significant digits first, then truncated toward zero and held inside the target range. The
 * rounding matters because a rate read back from its six-byte form is slightly off, and a plain
 * cast could turn 27 percent of 100 into 26.
 */
#include "common/real_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/real6.h"

namespace {

// Gives a rate the small error it has after being saved in a record and loaded.
double AsStored(double x) { return DecodeReal6(EncodeReal6(x)); }

TEST(RealConvert, EveryWholePercentageOfAStoredRate) {
  for (int k = 0; k <= 100; ++k) {
    const double rate = AsStored(k / 100.0);
    EXPECT_EQ(RealToLong(rate * 100), k) << k;
    EXPECT_EQ(RealToLong(100 * rate), k) << k;
  }
}

TEST(RealConvert, SharesOfAmounts) {
  const struct {
    std::int32_t amount;
    double rate;
    std::int32_t share;
  } cases[] = {
      {100, 0.27, 27}, {1000, 0.005, 5}, {1020, 0.005, 5}, {100, 0.15, 15}, {6, 0.15, 0},
      {60, 0.75, 45},  {500, 0.5, 250},  {1000, 0.02, 20}, {30, 0.1, 3},    {7, 1.0, 7},
  };
  // Real fractions are still dropped: 1020 x 0.005 is 5.1 and gives 5, 6 x 0.15 is 0.9 and gives
  // 0.
  for (const auto& c : cases) {
    EXPECT_EQ(RealToLong(c.amount * AsStored(c.rate)), c.share) << c.amount << " x " << c.rate;
  }
}

TEST(RealConvert, TruncatesTowardZeroAndClamps) {
  EXPECT_EQ(RealToInt(40000.7), 32767);
  EXPECT_EQ(RealToInt(12.9), 12);
  EXPECT_EQ(RealToInt(-3.7), -3);
  EXPECT_EQ(RealToInt(-40000.0), -32768);
  EXPECT_EQ(RealToWord(65535.9), 65535);
  EXPECT_EQ(RealToWord(1e9), 65535);
  EXPECT_EQ(RealToWord(-5.0), 0);
  EXPECT_EQ(RealToLong(2147483647.0), 2147483647);
  EXPECT_EQ(RealToLong(2147483648.0), 2147483647);
  EXPECT_EQ(RealToLong(1e30), 2147483647);
  // Written as a difference because 2147483648 does not fit an int, so the minimum cannot be a
  // plain negated literal.
  EXPECT_EQ(RealToLong(-1e30), -2147483647 - 1);
  EXPECT_EQ(RealToLong(2147483646.0), 2147483646);
  EXPECT_EQ(RealToLong(-2.5), -2);
  EXPECT_EQ(RealToLong(std::numeric_limits<double>::infinity()), 2147483647);
  EXPECT_EQ(RealToLong(std::nan("")), 0);
  EXPECT_EQ(RealToInt(std::nan("")), 0);
  EXPECT_EQ(RealToWord(std::nan("")), 0);
}

TEST(RealConvert, RoundToSignificant11) {
  EXPECT_EQ(RoundToSignificant11(26.999999999999996), 27.0);
  EXPECT_EQ(RoundToSignificant11(0.0), 0.0);
  EXPECT_EQ(RoundToSignificant11(-26.999999999999996), -27.0);
  EXPECT_EQ(RoundToSignificant11(123.456), 123.456);
  // Of the 14 digits the last three become zeros.
  EXPECT_EQ(RoundToSignificant11(12345678901234.0), 12345678901000.0);
}

TEST(RealConvert, LongToRealAndClampToLong) {
  EXPECT_EQ(LongToReal(-2147483647 - 1), -2147483648.0);
  EXPECT_EQ(LongToReal(2147483647), 2147483647.0);
  EXPECT_EQ(ClampToLong(2147483647), 2147483647);
  EXPECT_EQ(ClampToLong(2147483648LL), 2147483647);
  EXPECT_EQ(ClampToLong(-2147483648LL), -2147483647 - 1);
  EXPECT_EQ(ClampToLong(-2147483649LL), -2147483647 - 1);
  // The sum is formed in 64 bits, reaching 4294967294 before it is clamped.
  EXPECT_EQ(ClampToLong(std::int64_t{2147483647} + 2147483647), 2147483647);
  EXPECT_EQ(ClampToLong(0), 0);
}

// The truncation always agrees with the one of the value rounded to 11
// significant digits, also for products that land a hair off a whole number
// and values just around one, at every magnitude.
TEST(RealConvert, TruncationFollowsTheRoundedValue) {
  // Spells out the rule step by step. The limits are tested before the cast, since casting a
  // double outside the target range is undefined.
  const auto expected = [](double v) -> std::int64_t {
    const double t = std::trunc(RoundToSignificant11(v));
    if (t <= -2147483648.0) return -2147483647 - 1;
    if (t >= 2147483647.0) return 2147483647;
    return static_cast<std::int64_t>(t);
  };
  std::uint64_t state = 88172645463325252ull;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    // Gives -2000000000 to 2000000000. The subtraction runs in 64 bits because the remainder can
    // reach 4000000000.
    const auto amount = static_cast<std::int32_t>(static_cast<std::int64_t>(next() % 4000000001ull) - 2000000000);
    const double rate = AsStored(static_cast<double>(next() % 100000) / 1000.0);
    const double product = LongToReal(amount) * rate;
    ASSERT_EQ(RealToLong(product), expected(product)) << amount << " x " << rate;
    // Dividing by 7 and truncating gives a whole number of varying size to probe around.
    const double whole = std::trunc(product / 7.0);
    // Half a unit of the eleventh digit is between 5e-12 and 5e-11 of the value. The neighbouring
    // doubles therefore round back to the whole number, 4e-11 may go either way, and 2e-10 lies
    // beyond the rounding.
    for (const double v : {whole, std::nextafter(whole, 0.0), std::nextafter(whole, 1e300),
                           std::nextafter(whole, -1e300), whole + whole * 4e-11, whole - whole * 4e-11,
                           whole + whole * 2e-10, whole - whole * 2e-10, whole + 0.5})
      ASSERT_EQ(RealToLong(v), expected(v)) << v;
  }
}

}  // namespace
