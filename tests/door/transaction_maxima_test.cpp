// The maxima of the four amount dialogues, the loan payment and the netting
// of the daily counters, as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "door/bank/net_off_pairs.h"
#include "door/services/transaction_maxima.h"

namespace {

// The two ends of the 32-bit range feed the rows where a plain sum or difference would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Shared by the time and KB tables; `left` is what the caller still has in this call, in minutes
// or KB.
struct DepositCase {
  const char* what;
  std::int32_t left, limit, depositedToday, withdrawnToday;
  std::int32_t expected;
};

TEST(DepositTimeMaximum, Table) {
  // Five minutes are held back, and the limit less today's deposits caps the rest, never below 0.
  // Today's withdrawals raise the cap only if the whole sum fits: with 155 left, 120 + 30 = 150
  // just fits, but with 140 left only 135 are free and the maximum falls back to 120. Below five
  // minutes the result goes negative and is not raised to 0.
  const DepositCase cases[] = {
      {"five minutes stay in the call", 60, 120, 0, 0, 55},
      {"daily limit caps", 200, 120, 0, 0, 120},
      {"limit partly used", 200, 120, 100, 0, 20},
      {"limit used up", 200, 120, 120, 0, 0},
      {"limit overspent gives 0", 200, 120, 150, 0, 0},
      {"withdrawn today adds on top of the limit", 200, 120, 0, 30, 150},
      {"bonus only when all of it fits", 140, 120, 0, 30, 120},
      {"bonus that fits exactly", 155, 120, 0, 30, 150},
      {"exactly five left", 5, 120, 0, 0, 0},
      {"fewer than five left shows a negative maximum", 3, 120, 0, 0, -2},
      {"nothing left", 0, 120, 0, 0, -5},
      {"huge allowance stays in range", kMax, kMax, kMin, kMax, kMax - 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DepositTimeMaximum(c.left, c.limit, c.depositedToday, c.withdrawnToday), c.expected) << c.what;
}

TEST(DepositKbMaximum, Table) {
  // The same rule without the reserve, and here a negative allowance gives 0. The bonus is again
  // taken whole or not at all: 2100 left does not cover 2300, so the maximum is 2000 and not 2100.
  const DepositCase cases[] = {
      {"all KB left, no reserve", 1000, 2000, 0, 0, 1000},
      {"daily limit caps", 5000, 2000, 0, 0, 2000},
      {"limit partly used", 5000, 2000, 1500, 0, 500},
      {"limit overspent gives 0", 5000, 2000, 2500, 0, 0},
      {"withdrawn today on top", 5000, 2000, 0, 300, 2300},
      {"bonus must fit in KB left", 2100, 2000, 0, 300, 2000},
      {"no KB left", 0, 2000, 0, 0, 0},
      {"negative KB left gives 0", -50, 2000, 0, 0, 0},
      {"sums past 32 bits are clamped", kMax, kMax, kMin, 0, kMax},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DepositKbMaximum(c.left, c.limit, c.depositedToday, c.withdrawnToday), c.expected) << c.what;
}

TEST(WithdrawOfferFor, Table) {
  struct Case {
    const char* what;
    std::int32_t banked, limit, withdrawnToday, depositedToday, loanLimit, loan;
    bool loanExpected;
    std::int32_t expected;
  };
  // A positive balance is offered under the daily limit, with today's deposits added if the
  // balance covers the sum: 120 + 50 = 170 out of 500, but only 120 out of 150. A balance of 0 or
  // less turns the offer into a loan, where only the loan limit less the present loan counts: 60 -
  // 20 = 40.
  const Case cases[] = {
      {"whole balance", 100, 120, 0, 0, 60, 0, false, 100},
      {"daily limit caps", 500, 120, 0, 0, 60, 0, false, 120},
      {"limit partly used", 500, 120, 100, 0, 60, 0, false, 20},
      {"deposited today adds when it fits", 500, 120, 0, 50, 60, 0, false, 170},
      {"deposited today skipped when it does not fit", 150, 120, 0, 50, 60, 0, false, 120},
      {"limit overspent gives 0", 500, 120, 200, 0, 60, 0, false, 0},
      {"nothing banked: a loan up to the limit", 0, 120, 0, 0, 60, 0, true, 60},
      {"a loan ignores the daily limit and deposits", 0, 0, 500, 30, 60, 20, true, 40},
      {"loan limit reached", 0, 120, 0, 0, 60, 60, true, 0},
      {"owing more than the limit gives 0", 0, 120, 0, 0, 60, 90, true, 0},
      {"negative balance is a loan", -5, 120, 0, 0, 60, 0, true, 60},
      {"negative loan stays in range", 0, 120, 0, 0, kMax, kMin, true, kMax},
  };
  for (const auto& c : cases) {
    const WithdrawOffer offer =
        WithdrawOfferFor(c.banked, c.limit, c.withdrawnToday, c.depositedToday, c.loanLimit, c.loan);
    EXPECT_EQ(offer.loan, c.loanExpected) << c.what;
    EXPECT_EQ(offer.maximum, c.expected) << c.what;
  }
}

TEST(PayIntoLoan, Table) {
  struct Case {
    const char* what;
    std::int32_t loan, banked, depositedToday, amount;
    LoanPaymentResult expected;
  };
  // The loan is served first, and only the excess reaches the balance and today's counter: 80
  // against a loan of 50 leaves 30, so 10 becomes 40 and 5 becomes 35. A negative loan is set to 0
  // and adds to the excess, 5 + 10 = 15. In the last row the balance stays at the top while the
  // counter still takes the full 9.
  const Case cases[] = {
      {"part of the loan", 50, 10, 0, 20, {30, 10, 0}},
      {"exactly the loan", 50, 10, 0, 50, {0, 10, 0}},
      {"excess goes to the balance and counts today", 50, 10, 5, 80, {0, 40, 35}},
      {"a payment of 0", 50, 10, 0, 0, {50, 10, 0}},
      {"no loan: a plain deposit", 0, 10, 5, 20, {0, 30, 25}},
      {"negative loan: all of it is excess", -10, 0, 0, 5, {0, 15, 15}},
      {"balance clamped at the top", 1, kMax, 0, 10, {0, kMax, 9}},
  };
  for (const auto& c : cases) {
    const LoanPaymentResult r = PayIntoLoan(c.loan, c.banked, c.depositedToday, c.amount);
    EXPECT_EQ(r.loan, c.expected.loan) << c.what;
    EXPECT_EQ(r.banked, c.expected.banked) << c.what;
    EXPECT_EQ(r.depositedToday, c.expected.depositedToday) << c.what;
  }
}

}  // namespace

namespace {

TEST(NetOffPair, Table) {
  struct Case {
    std::int32_t deposited, withdrawn, depositedAfter, withdrawnAfter;
  };
  // The smaller counter is taken off both, so at least one ends at 0: 30 and 10 become 20 and 0.
  const Case cases[] = {
      {30, 10, 20, 0}, {10, 30, 0, 20}, {25, 25, 0, 0}, {0, 0, 0, 0}, {40, 0, 40, 0}, {0, 40, 0, 40},
      {kMax, kMin + 1, kMax, 0},  // a damaged record: the difference is clamped
  };
  for (const auto& c : cases) {
    // NetOffPair changes its arguments in place, so it works on copies and the messages can still
    // show the input.
    std::int32_t d = c.deposited, w = c.withdrawn;
    NetOffPair(d, w);
    EXPECT_EQ(d, c.depositedAfter) << c.deposited << " / " << c.withdrawn;
    EXPECT_EQ(w, c.withdrawnAfter) << c.deposited << " / " << c.withdrawn;
  }
}

}  // namespace
