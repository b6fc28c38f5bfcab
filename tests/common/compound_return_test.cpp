#include "common/compound_return.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/real6.h"

namespace {

double AsStored(double x) { return DecodeReal6(EncodeReal6(x)); }

TEST(CompoundReturn, DailyCompounding) {
  const struct {
    std::int32_t principal, days;
    double rate;
    std::int32_t result;
  } cases[] = {
      {100, 14, 0.10, 379},  // 379.749...
      {100, 14, 0.01, 114},
      {100, 1, 0.27, 127},   // 126.999... as a double; the decimals mean 127
      {120, 0, 0.10, 120},
      {120, -3, 0.10, 120},
      {0, 14, 0.10, 0},
      {100, 10, 0.0, 100},
      {2000, 14, 0.10, 7594},
      {100, 3, -0.5, 12},    // 12.5
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompoundReturn(c.principal, c.days, AsStored(c.rate)), c.result)
        << c.principal << " " << c.days << " " << c.rate;
}

TEST(CompoundReturn, ClampsAndEndsQuickly) {
  EXPECT_EQ(CompoundReturn(2000, 1000, AsStored(0.10)), 2147483647);
  EXPECT_EQ(CompoundReturn(2147483647, 2147483647, AsStored(0.10)), 2147483647);
  EXPECT_EQ(CompoundReturn(-100, 2147483647, AsStored(0.10)), -2147483647 - 1);
  EXPECT_EQ(CompoundReturn(1000, 2147483647, 0.0), 1000);
  EXPECT_EQ(CompoundReturn(1000, 2147483647, AsStored(-0.5)), 0);
}

// Every term a door or the datafile manager sets up is compounded day by day,
// exactly as the rule says; only a damaged term of millions of days with a rate
// too small to settle early is finished in one step.
TEST(CompoundReturn, DayByDayForEveryRealTermAndBoundedBeyond) {
  const double rates[] = {AsStored(0.10), AsStored(0.0001), 1e-9, AsStored(-0.01)};
  const std::int32_t terms[] = {14, 365, 999, 36500, 100000};
  for (const double rate : rates)
    for (const std::int32_t days : terms) {
      double value = 1000;
      for (std::int32_t d = 0; d < days; ++d) value = value * rate + value;
      const double clamped = value > 2147483647.0 ? 2147483647.0 : value;
      EXPECT_EQ(CompoundReturn(1000, days, rate), static_cast<std::int32_t>(clamped)) << rate << " " << days;
    }
  // 1000 * (1 + 1e-12)^2147483647 = 1002.15...
  EXPECT_EQ(CompoundReturn(1000, 2147483647, 1e-12), 1002);
  EXPECT_EQ(CompoundReturn(-1000, 2147483647, 1e-12), -1002);
}

}  // namespace
