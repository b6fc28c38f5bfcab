// The arithmetic of purchasing and insurance: what the balance affords under
// the daily cap, prices with truncation, the insurance fee split between the
// account and the call, the days still for sale and the shown percentages.
#include "door/services/purchase_rules.h"

#include "common/real6.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(PurchaseRules, MaximumIsWhatTheBalanceAffordsUnderTheDailyCap) {
  struct Case {
    std::int32_t banked, cost, unit, limit, today, expected;
  };
  const Case cases[] = {
      {1000, 100, 10, 1000, 0, 100},  // 1,000 KB buy 100 minutes
      {1000, 100, 10, 60, 0, 60},     // capped by the daily limit
      {1000, 100, 10, 60, 45, 15},    // less what was bought today
      {1000, 100, 10, 60, 60, 0},     // the day's limit is used
      {1000, 100, 10, 60, 70, -10},   // bought beyond it (a lowered limit): nothing
      {5, 100, 10, 60, 0, 0},         // 5 KB buy less than one minute
      {99, 100, 10, 60, 0, 9},        // 9.9 minutes: truncated
      {100, 10, 100, 1000, 0, 1000},  // 100 minutes buy 1,000 KB
      {100, 10, 100, 1000, 400, 600},
      {7, 3, 100, 1000, 0, 233},      // 233.33 KB
      {kMax, 1, 100, kMax, 0, kMax},  // far past the 32-bit range: held at its top
      {kMax, 1, 100, kMax, -10, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PurchaseMaximum(c.banked, c.cost, c.unit, c.limit, c.today), c.expected)
        << c.banked << " at " << c.cost << " per " << c.unit << ", limit " << c.limit << ", today " << c.today;
}

TEST(PurchaseRules, PriceIsTruncated) {
  struct Case {
    std::int32_t cost, amount, unit, expected;
  };
  const Case cases[] = {
      {100, 15, 10, 150},   // 15 minutes at 100 KB per 10
      {100, 1, 10, 10},
      {15, 3, 10, 4},       // 4.5 KB
      {10, 155, 100, 15},   // 15.5 minutes
      {10, 9, 100, 0},      // 0.9 minutes: nothing
      {7, 30, 10, 21},      // 3 x 7 exactly, not 20.999...
      {kMax, 100, 10, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PurchasePrice(c.cost, c.amount, c.unit), c.expected) << c.amount << " at " << c.cost << "/" << c.unit;
}

TEST(PurchaseRules, OnlyAPositivePriceIsSet) {
  EXPECT_FALSE(PriceSet(0));
  EXPECT_FALSE(PriceSet(-5));
  EXPECT_TRUE(PriceSet(1));
}

TEST(PurchaseRules, InsuranceFeeMayReachIntoTheCallButLeavesItFiveMinutes) {
  struct Case {
    std::int32_t timeBanked, minutesLeft, kbBanked, kbLeft;
    bool affordable;
  };
  // Fee 15 minutes and 250 KB.
  const Case cases[] = {
      {15, 5, 250, 0, true},     // the account alone
      {0, 20, 0, 250, true},     // the call alone, keeping five minutes
      {0, 19, 0, 250, false},    // one minute short
      {10, 10, 100, 150, true},  // both together
      {10, 10, 100, 149, false}, // one KB short
      {kMax, kMax, kMax, kMax, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsuranceAffordable(c.timeBanked, c.minutesLeft, c.kbBanked, c.kbLeft, 15, 250), c.affordable)
        << c.timeBanked << "+" << c.minutesLeft << " min, " << c.kbBanked << "+" << c.kbLeft << " KB";
}

TEST(PurchaseRules, FeeComesFromTheAccountFirstThenFromTheCall) {
  struct Case {
    std::int32_t banked, fee, bankedAfter, fromCall;
  };
  const Case cases[] = {
      {100, 15, 85, 0},
      {15, 15, 0, 0},
      {10, 15, 0, 5},
      {0, 250, 0, 250},
      {100, 0, 100, 0},
  };
  for (const Case& c : cases) {
    const FeeSplit split = SplitFee(c.banked, c.fee);
    EXPECT_EQ(split.banked, c.bankedAfter) << c.banked << " paying " << c.fee;
    EXPECT_EQ(split.fromCall, c.fromCall) << c.banked << " paying " << c.fee;
  }
}

TEST(PurchaseRules, InsuranceDaysUpToThirtyOneInHand) {
  EXPECT_EQ(InsuranceDaysOffered(0), 31);
  EXPECT_EQ(InsuranceDaysOffered(25), 6);
  EXPECT_EQ(InsuranceDaysOffered(31), 0);
  EXPECT_EQ(InsuranceDaysOffered(40), 0);  // more than the bank sells (set by hand): nothing, not a negative maximum
  EXPECT_EQ(InsuranceDaysOffered(std::numeric_limits<std::int32_t>::min()), kMax);
}

TEST(PurchaseRules, PremiumPercentagesHaveOneDecimal) {
  EXPECT_EQ(PercentOneDecimal(0.005), "0.5");
  EXPECT_EQ(PercentOneDecimal(0.02), "2.0");
  EXPECT_EQ(PercentOneDecimal(0.125), "12.5");
  EXPECT_EQ(PercentOneDecimal(1.0), "100.0");
  EXPECT_EQ(PercentOneDecimal(0), "0.0");
}

// A second decimal of 5 rounds up, whether the rate comes as typed or as
// VLTRN.CFG holds it (the six-byte real lies a hair above or below it).
TEST(PurchaseRules, PercentagesRoundAHalfTenthAwayFromZero) {
  const struct {
    double rate;
    const char* shown;
  } cases[] = {
      {0.0125, "1.3"}, {0.0225, "2.3"}, {0.0035, "0.4"},  {0.0005, "0.1"},   {0.0115, "1.2"},
      {0.0085, "0.9"}, {0.9995, "100.0"}, {0.01249, "1.2"}, {0.01251, "1.3"}, {0.00049, "0.0"},
      {0.0015, "0.2"}, {-0.0125, "-1.3"}, {2.5, "250.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(PercentOneDecimal(c.rate), c.shown);
    EXPECT_EQ(PercentOneDecimal(DecodeReal6(EncodeReal6(c.rate))), c.shown) << "as stored";
  }
}

}  // namespace
